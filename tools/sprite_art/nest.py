"""Placing one finished picture inside another (for icons built from game pieces)."""
import re

_counter = [0]


def nest(doc, x, y, w, h, rotate=0.0):
    """The SVG document `doc` as an element drawn into the box (x, y, w, h); ids are renamed
    so several nested pictures can share one file."""
    _counter[0] += 1
    p = f"n{_counter[0]}_"
    doc = re.sub(r'id="([^"]+)"', lambda m: f'id="{p}{m.group(1)}"', doc)
    doc = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{p}{m.group(1)})", doc)
    doc = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{p}{m.group(1)}"', doc)
    m = re.match(r'\s*<svg[^>]*viewBox="([^"]+)"[^>]*>', doc)
    vb = m.group(1)
    inner = doc[m.end():doc.rindex("</svg>")]
    el = (f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="{vb}" overflow="visible">'
          f'{inner}</svg>')
    if rotate:
        cx, cy = x + w / 2, y + h / 2
        el = f'<g transform="rotate({rotate} {cx} {cy})">{el}</g>'
    return el

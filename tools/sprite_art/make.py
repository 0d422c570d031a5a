#!/usr/bin/env python3
"""Writes the game's sprites: every SVG under assets/sprites/ and the index that gives each
sprite its file, world size, pivot and nine-slice borders.

The pictures are drawn here in code so that shared parts (the chip bodies, their gloss, the
palette) stay consistent across the many colour and kind variants. Run it after changing the
art, then look at the result with tools/sprite_sheet.

    tools/sprite_art/make.py            # rewrite assets/sprites/
"""
import json
import re
import os
import sys

sys.dont_write_bytecode = True  # keep the tools folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import board  # noqa: E402
import chips  # noqa: E402
import hearts  # noqa: E402
import ui  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "sprites")


_SHAPE = re.compile(r"<(path|circle|ellipse|rect)\b([^>]*?)(/?)>")


def cheap_opacity(doc):
    """Element opacity makes the renderer paint the shape into a picture-sized layer first,
    which is slow on big pictures; on a shape with only a fill (or only a stroke) the same
    look comes from fill-opacity (stroke-opacity)."""
    def fix(m):
        tag, attrs, close = m.groups()
        op = re.search(r'\sopacity="([^"]+)"', attrs)
        if not op or "filter=" in attrs:
            return m.group(0)
        fill = re.search(r'\sfill="([^"]+)"', attrs)
        stroke = re.search(r'\sstroke="([^"]+)"', attrs)
        has_fill = not fill or fill.group(1) != "none"
        has_stroke = bool(stroke) and stroke.group(1) != "none"
        if has_fill and has_stroke:
            return m.group(0)
        kind = "stroke-opacity" if has_stroke else "fill-opacity"
        attrs = attrs[:op.start()] + f' {kind}="{op.group(1)}"' + attrs[op.end():]
        return f"<{tag}{attrs}{close}>"
    return _SHAPE.sub(fix, doc)


def main():
    sprites = {}
    for module in (chips, hearts, board, ui):
        for name, entry in module.sprites().items():
            if name in sprites:
                raise SystemExit(f"sprite {name} is defined twice")
            sprites[name] = entry
    written = set()
    index = {}
    for name in sorted(sprites):
        file, text, size, pivot, border = sprites[name]
        path = os.path.join(OUT, file)
        if file not in written:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as fh:
                fh.write(cheap_opacity(text))
            written.add(file)
        e = {"file": file, "size": [round(size[0], 4), round(size[1], 4)]}
        if tuple(pivot) != (0.5, 0.5):
            e["pivot"] = [round(pivot[0], 4), round(pivot[1], 4)]
        if border:
            e["border"] = list(border)
        index[name] = e
    # drop pictures that are no longer drawn
    for dirpath, _, files in os.walk(OUT):
        for fn in files:
            rel = os.path.relpath(os.path.join(dirpath, fn), OUT)
            if fn.endswith(".svg") and rel not in written:
                os.remove(os.path.join(dirpath, fn))
    lines = ",\n".join(f"    {json.dumps(n)}: {json.dumps(index[n])}" for n in sorted(index))
    with open(os.path.join(OUT, "index.json"), "w") as fh:
        fh.write('{\n  "sprites": {\n' + lines + "\n  }\n}\n")
    print(f"{len(index)} sprites, {len(written)} files -> {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()

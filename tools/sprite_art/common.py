"""Shared drawing helpers for the game's SVG art: document wrapper, shapes, gradients."""
import math


def svg(w, h, body, defs="", extra=""):
    """A standalone SVG document of w x h pixels."""
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"{extra}>{d}{body}</svg>\n')


def f(x):
    """Compact number formatting for path data."""
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts_path(pts, close=True):
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
    return d + (" Z" if close else "")


def rounded_polygon(pts, r):
    """Closed path through pts with every corner rounded by about r."""
    n = len(pts)
    out = []
    for i in range(n):
        p, v, q = pts[i - 1], pts[i], pts[(i + 1) % n]
        def toward(a, b):
            dx, dy = a[0] - b[0], a[1] - b[1]
            L = math.hypot(dx, dy)
            t = min(r / L, 0.5) if L else 0
            return (b[0] + dx * t, b[1] + dy * t)
        a, b = toward(p, v), toward(q, v)
        out.append((a, v, b))
    d = f"M{f(out[0][0][0])} {f(out[0][0][1])}"
    for i, (a, v, b) in enumerate(out):
        if i:
            d += f" L{f(a[0])} {f(a[1])}"
        d += f" Q{f(v[0])} {f(v[1])} {f(b[0])} {f(b[1])}"
    return d + " Z"


def star_points(cx, cy, R, r, n=5, rot=-90.0):
    pts = []
    for i in range(n * 2):
        ang = math.radians(rot + i * 180.0 / n)
        rad = R if i % 2 == 0 else r
        pts.append((cx + rad * math.cos(ang), cy + rad * math.sin(ang)))
    return pts


def ngon(cx, cy, R, n, rot=-90.0):
    return [(cx + R * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + R * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


def rrect(x, y, w, h, r):
    return (f"M{f(x + r)} {f(y)} H{f(x + w - r)} A{f(r)} {f(r)} 0 0 1 {f(x + w)} {f(y + r)} "
            f"V{f(y + h - r)} A{f(r)} {f(r)} 0 0 1 {f(x + w - r)} {f(y + h)} H{f(x + r)} "
            f"A{f(r)} {f(r)} 0 0 1 {f(x)} {f(y + h - r)} V{f(y + r)} A{f(r)} {f(r)} 0 0 1 "
            f"{f(x + r)} {f(y)} Z")


def circle_path(cx, cy, r):
    return (f"M{f(cx - r)} {f(cy)} A{f(r)} {f(r)} 0 1 0 {f(cx + r)} {f(cy)} "
            f"A{f(r)} {f(r)} 0 1 0 {f(cx - r)} {f(cy)} Z")


def heart_path(cx, cy, s):
    """A plump heart centred near (cx, cy), about 2s wide."""
    def P(x, y):
        return f"{f(cx + x * s)} {f(cy + y * s)}"
    return (f"M{P(0, 0.95)} C{P(-0.35, 0.68)} {P(-1.0, 0.25)} {P(-1.0, -0.28)} "
            f"C{P(-1.0, -0.72)} {P(-0.62, -0.98)} {P(-0.3, -0.98)} "
            f"C{P(-0.1, -0.98)} {P(0, -0.82)} {P(0, -0.62)} "
            f"C{P(0, -0.82)} {P(0.1, -0.98)} {P(0.3, -0.98)} "
            f"C{P(0.62, -0.98)} {P(1.0, -0.72)} {P(1.0, -0.28)} "
            f"C{P(1.0, 0.25)} {P(0.35, 0.68)} {P(0, 0.95)} Z")


def blur(id_, sd, extend=0.5):
    e = extend
    return (f'<filter id="{id_}" x="-{e}" y="-{e}" width="{1 + 2 * e}" height="{1 + 2 * e}">'
            f'<feGaussianBlur stdDeviation="{sd}"/></filter>')


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=""):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    u = f' gradientUnits="{units}"' if units else ""
    s = "".join(stop(o, c) for o, c in stops)
    return (f'<radialGradient id="{id_}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fx="{f(fx)}" '
            f'fy="{f(fy)}"{u}>{s}</radialGradient>')


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1, units=""):
    u = f' gradientUnits="{units}"' if units else ""
    s = "".join(stop(o, c) for o, c in stops)
    return (f'<linearGradient id="{id_}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"{u}>'
            f'{s}</linearGradient>')


def stop(offset, color):
    if isinstance(color, tuple):
        c, a = color
        return f'<stop offset="{f(offset)}" stop-color="{c}" stop-opacity="{f(a)}"/>'
    return f'<stop offset="{f(offset)}" stop-color="{color}"/>'


def sparkle(cx, cy, r, fill="#ffffff", opacity=1.0, thin=0.22):
    """A four-pointed glint."""
    t = r * thin
    d = (f"M{f(cx)} {f(cy - r)} Q{f(cx + t)} {f(cy - t)} {f(cx + r)} {f(cy)} "
         f"Q{f(cx + t)} {f(cy + t)} {f(cx)} {f(cy + r)} Q{f(cx - t)} {f(cy + t)} {f(cx - r)} {f(cy)} "
         f"Q{f(cx - t)} {f(cy - t)} {f(cx)} {f(cy - r)} Z")
    return f'<path d="{d}" fill="{fill}" opacity="{f(opacity)}"/>'


def mix(c1, c2, t):
    """Blend two #rrggbb colours."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))

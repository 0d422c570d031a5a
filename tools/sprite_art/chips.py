"""Chips: six glossy sweets, each colour its own silhouette, and the special chips."""
import math

from common import (svg, f, rounded_polygon, star_points, ngon, rrect, circle_path,
                    heart_path, blur, radial, linear, sparkle, mix, pts_path)

S = 128  # chip canvas, one board cell
CHIP_SCALE = 0.93  # leaves a little air between neighbouring chips

# light, base, dark (rim), deep (sign outline)
PALETTE = {
    "red":    ("#ff8f8a", "#ec3b45", "#a8162a", "#7d0e1e"),
    "green":  ("#b8f27a", "#56c23a", "#237a1f", "#175a15"),
    "blue":   ("#9ad8ff", "#2f90f0", "#1753ad", "#0f3b80"),
    "yellow": ("#fff3a0", "#ffc926", "#cc8a00", "#9a6300"),
    "purple": ("#e2b4ff", "#9a4fdc", "#5a1f92", "#41146c"),
    "orange": ("#ffd295", "#ff8a22", "#c4510c", "#933a06"),
}
COLORS = ["red", "green", "blue", "yellow", "purple", "orange"]
RAINBOW = ["#ff4d5e", "#ff9a2e", "#ffd93a", "#5ccf4a", "#3aa0f5", "#9a5ae0"]


def _leaf_path():
    # A leaf drawn upright, then turned so its tip points to the top-right.
    pts = "M64 10 C92 26 104 62 64 118 C24 62 36 26 64 10 Z"
    return pts


SHAPES = {
    # name: (path, sign centre, sign scale, transform of the body)
    "red": (circle_path(64, 70, 47), (64, 72), 1.0, ""),
    "green": (_leaf_path(), (64, 66), 0.92, "rotate(40 64 64)"),
    "blue": ("M64 8 C74 26 106 54 106 80 A42 42 0 0 1 22 80 C22 54 54 26 64 8 Z", (64, 80), 0.9, ""),
    "yellow": (rounded_polygon(star_points(64, 68, 60, 29), 8), (64, 70), 0.8, ""),
    "purple": (rounded_polygon(ngon(64, 64, 57, 6), 7), (64, 64), 0.95, ""),
    "orange": (rrect(13, 13, 102, 102, 28), (64, 64), 1.0, ""),
}


def body(color, p="c", scale=1.0):
    """The plain sweet: shadow, glossy body, darker rim, top-left highlight. Returns (defs, body)."""
    light, base, dark, deep = PALETTE[color]
    path, (cx, cy), _, tr = SHAPES[color]
    defs = (radial(f"{p}b", [(0, light), (0.42, base), (0.85, mix(base, dark, 0.55)), (1, dark)],
                   cx=0.36, cy=0.3, r=0.78)
            + linear(f"{p}h", [(0, ("#ffffff", 0.95)), (1, ("#ffffff", 0.0))])
            + blur(f"{p}s", 2.6)
            + f'<clipPath id="{p}k"><path d="{path}" transform="{tr}"/></clipPath>')
    g = f'<g transform="{tr}">' if tr else "<g>"
    out = []
    out.append(f'<path d="{path}" transform="translate(2 5) {tr}" fill="#1c3310" opacity="0.3" filter="url(#{p}s)"/>')
    out.append(f'{g}<path d="{path}" fill="url(#{p}b)"/></g>')
    out.append(_details(color, p))
    # reflected light low on the right, highlight up on the left: light comes from the top-left
    out.append(f'<g clip-path="url(#{p}k)">'
               f'<ellipse cx="{cx + 26}" cy="{cy + 34}" rx="34" ry="20" fill="{light}" opacity="0.35" transform="rotate(-35 {cx + 26} {cy + 34})"/>'
               f'<ellipse cx="{cx - 16}" cy="{cy - 26}" rx="30" ry="17" fill="url(#{p}h)" transform="rotate(-32 {cx - 16} {cy - 26})"/>'
               f'</g>')
    out.append(f'{g}<path d="{path}" fill="none" stroke="{dark}" stroke-width="4" stroke-linejoin="round"/></g>')
    out.append(f'<circle cx="{cx - 27}" cy="{cy - 23}" r="5" fill="#ffffff" opacity="0.95"/>')
    if color == "red":
        out.append(_calyx())
    inner = "".join(out)
    if scale != 1.0:
        inner = f'<g transform="translate(64 64) scale({scale}) translate(-64 -64)">{inner}</g>'
    return defs, inner


def _details(color, p):
    """Per-colour touches inside the body (drawn before the highlight)."""
    light, base, dark, deep = PALETTE[color]
    if color == "green":
        # midrib and side veins, then turned with the leaf
        veins = ("M64 112 C62 80 62 50 64 20 "
                 "M63 88 L46 70 M63 88 L82 70 M63 64 L49 50 M63 64 L79 50 M64 42 L55 33 M64 42 L73 33")
        return (f'<g transform="rotate(40 64 64)"><path d="{veins}" fill="none" stroke="{dark}" '
                f'stroke-width="3.5" stroke-linecap="round" opacity="0.55"/>'
                f'<path d="M64 112 C62 80 62 50 64 20" fill="none" stroke="{light}" stroke-width="1.6" '
                f'stroke-linecap="round" opacity="0.7" transform="translate(-1.5 0)"/></g>')
    if color == "purple":
        outer = ngon(64, 64, 55, 6)
        inner = ngon(64, 58, 28, 6)
        facets = []
        shades = [0.32, 0.18, -0.12, -0.28, -0.14, 0.2]  # facet brightness by direction
        for i in range(6):
            a, b = outer[i], outer[(i + 1) % 6]
            c, d = inner[(i + 1) % 6], inner[i]
            s = shades[i]
            col = "#ffffff" if s > 0 else "#2a0a4a"
            facets.append(f'<path d="{pts_path([a, b, c, d])}" fill="{col}" opacity="{f(abs(s))}"/>')
        facets.append(f'<path d="{pts_path(inner)}" fill="{light}" opacity="0.45"/>')
        facets.append(f'<path d="{pts_path(inner)}" fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.5"/>')
        return f'<g clip-path="url(#{p}k)">' + "".join(facets) + "</g>"
    if color == "orange":
        # a soft caramel bevel
        return (f'<path d="{rrect(25, 23, 78, 78, 20)}" fill="none" stroke="{light}" stroke-width="3" opacity="0.45"/>'
                f'<path d="{rrect(25, 25, 78, 78, 20)}" fill="{base}" opacity="0.35"/>')
    if color == "yellow":
        return (f'<path d="{rounded_polygon(star_points(64, 69, 36, 17), 5)}" fill="{light}" opacity="0.35"/>')
    if color == "blue":
        return f'<ellipse cx="70" cy="88" rx="22" ry="14" fill="{light}" opacity="0.25"/>'
    if color == "red":
        # tiny seed flecks of a berry
        dots = [(46, 86), (60, 98), (78, 90), (84, 72), (52, 66), (70, 56), (40, 72), (92, 86), (66, 78)]
        return "".join(f'<ellipse cx="{x}" cy="{y}" rx="1.8" ry="2.6" fill="{light}" opacity="0.55"/>' for x, y in dots)
    return ""


def _calyx():
    # a short stem with one leaf on top of the berry
    leaf = "M67 16 C72 6 86 4 96 8 C90 18 78 22 67 16 Z"
    return ('<path d="M64 26 C63 18 64 12 68 6" fill="none" stroke="#5a3a14" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="{leaf}" fill="#5fb832" stroke="#2d6a18" stroke-width="2.2" stroke-linejoin="round"/>'
            '<path d="M69 15 C76 11 84 9 92 9" fill="none" stroke="#2d6a18" stroke-width="1.6" stroke-linecap="round" opacity="0.7"/>')


# --- signs of the special chips -------------------------------------------------------------
#
# Each kind reads by its outline at phone size, on every colour: the simple bomb is a dark
# round bomb with a lit fuse and a glowing ring, the cross bomb's four arrows (the line
# bomb's two) reach past the sweet to the cell's edges, and the colour bomb is a dark disc
# with a rainbow swirl. Every sign sits on dark ink, so it stands out on yellow and green.

INK = "#22152e"  # the dark of the signs


def _arrow(angle, r0, r1, hw=5.0, head=12.0, headw=12.0):
    """Arrow polygon in chip space pointing away from the origin at `angle` degrees."""
    pts = [(r0, -hw), (r1 - head, -hw), (r1 - head, -headw), (r1, 0), (r1 - head, headw),
           (r1 - head, hw), (r0, hw)]
    a = math.radians(angle)
    c, s = math.cos(a), math.sin(a)
    return [(x * c - y * s, x * s + y * c) for x, y in pts]


def _glow_ink_white(d, p, ink=INK, width=8):
    """A white shape with a thick dark outline and a soft light around it."""
    return (f'<path d="{d}" fill="#fffbe0" stroke="#fffbe0" stroke-width="{width + 7}" stroke-linejoin="round" opacity="0.7" filter="url(#{p}g)"/>'
            f'<path d="{d}" fill="{ink}" stroke="{ink}" stroke-width="{width}" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="#ffffff"/>')


def _simplebomb_sign(p):
    r = 24
    # the fuse leaves the bomb up and to the right and ends in a spark
    fuse = "M15 -18 C20 -27 26 -30 33 -30"
    spark = star_points(35, -31, 11, 4.5, n=8, rot=-90)
    return (f'<circle cx="0" cy="0" r="{r + 9}" fill="none" stroke="#fff3a0" stroke-width="9" opacity="0.85" filter="url(#{p}g)"/>'
            f'<circle cx="0" cy="0" r="{r + 4}" fill="none" stroke="#ffffff" stroke-width="4.5"/>'
            f'<path d="{fuse}" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
            f'<path d="{fuse}" fill="none" stroke="#8a5a2a" stroke-width="4.5" stroke-linecap="round"/>'
            f'<circle cx="0" cy="0" r="{r}" fill="{INK}"/>'
            f'<rect x="7" y="-24" width="14" height="10" rx="3" fill="{INK}" transform="rotate(40 14 -19)"/>'
            f'<ellipse cx="-8" cy="-9" rx="8" ry="5" fill="#ffffff" opacity="0.75" transform="rotate(-35 -8 -9)"/>'
            f'<circle cx="-12" cy="-3" r="2.2" fill="#ffffff" opacity="0.6"/>'
            f'<path d="{pts_path(spark)}" fill="#ffd23a" stroke="#ffffff" stroke-width="2" stroke-linejoin="round" filter="url(#{p}g)"/>'
            f'<path d="{pts_path(spark)}" fill="#ffd23a" stroke="#fff6c8" stroke-width="1.5" stroke-linejoin="round"/>'
            f'<circle cx="35" cy="-31" r="3.2" fill="#ffffff"/>')


def _colorbomb_sign(p):
    r = 27
    arms = []
    for i, col in enumerate(RAINBOW):
        pts = []
        for j in range(30):
            t = j / 29
            ang = math.radians(i * 60 + t * 170)
            rr = 3 + t * (r - 5)
            pts.append((rr * math.cos(ang), rr * math.sin(ang)))
        d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
        arms.append(f'<path d="{d}" fill="none" stroke="{col}" stroke-width="7" stroke-linecap="round"/>')
    return (f'<circle cx="0" cy="0" r="{r + 6}" fill="#fffbe0" opacity="0.7" filter="url(#{p}g)"/>'
            f'<circle cx="0" cy="0" r="{r + 3}" fill="#ffffff"/>'
            f'<circle cx="0" cy="0" r="{r}" fill="{INK}"/>'
            + "".join(arms) +
            f'<circle cx="0" cy="0" r="5" fill="#ffffff"/>'
            f'<ellipse cx="-10" cy="-14" rx="9" ry="4.5" fill="#ffffff" opacity="0.55" transform="rotate(-35 -10 -14)"/>')


def sign(kind, color, p="c"):
    """The mark of a special chip, centred on the chip's body. Returns (defs, body)."""
    _, (cx, cy), k, _ = SHAPES[color] if color else (None, (64, 64), 1.0, None)
    defs = blur(f"{p}g", 3.5, 0.8)
    if kind == "simplebomb":
        body, k = _simplebomb_sign(p), 1.0
    elif kind == "crossbomb":
        # centred on the cell, so the arrows reach its four edges whatever the sweet's shape
        d = " ".join(pts_path(_arrow(a, 30, 62, 4.5, 17, 13.5)) for a in (0, 90, 180, 270))
        body = _glow_ink_white(d + " " + circle_path(0, 0, 7), p, width=6.5)
        cx, cy, k = 64, 64, 1.0
    elif kind in ("linebomb_h", "linebomb_v"):
        base = 0 if kind == "linebomb_h" else 90
        d = " ".join(pts_path(_arrow(a, 26, 62, 5.5, 19, 15.5)) for a in (base, base + 180))
        body = _glow_ink_white(d + " " + circle_path(0, 0, 7), p, width=6.5)
        cx, cy, k = 64, 64, 1.0
    elif kind == "colorbomb":
        body, k = _colorbomb_sign(p), 1.0
    else:
        raise ValueError(kind)
    return defs, f'<g transform="translate({cx} {cy}) scale({k})">{body}</g>'


def chip(color):
    defs, b = body(color)
    return svg(S, S, b, defs)


# Under a sign that reaches the cell's edges the sweet is drawn a little smaller.
BODY_SCALE = {"crossbomb": 0.88, "linebomb_h": 0.9, "linebomb_v": 0.9}


def special(color, kind):
    d1, b = body(color, scale=BODY_SCALE.get(kind, 1.0))
    d2, s = sign(kind, color)
    return svg(S, S, b + s, d1 + d2)


# --- colourless specials -----------------------------------------------------------------------

def colorbomb_neutral():
    """A round candy with a rainbow swirl: the colour bomb when it has no colour of its own."""
    defs = (radial("b", [(0, "#ffffff"), (0.6, "#fdf3ff"), (1, "#d8c4e8")], cx=0.38, cy=0.32, r=0.75)
            + linear("h", [(0, ("#ffffff", 0.9)), (1, ("#ffffff", 0))]) + blur("s", 2.6)
            + '<clipPath id="k"><circle cx="64" cy="66" r="48"/></clipPath>')
    arms = []
    for i, col in enumerate(RAINBOW):
        a0 = i * 60
        pts = []
        for j in range(40):
            t = j / 39
            ang = math.radians(a0 + t * 150)
            rr = 4 + t * 50
            pts.append((64 + rr * math.cos(ang), 66 + rr * math.sin(ang)))
        d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
        arms.append(f'<path d="{d}" fill="none" stroke="{col}" stroke-width="13" stroke-linecap="round"/>')
    b = (f'<circle cx="66" cy="71" r="48" fill="#1c3310" opacity="0.3" filter="url(#s)"/>'
         f'<circle cx="64" cy="66" r="48" fill="url(#b)"/>'
         f'<g clip-path="url(#k)">{"".join(arms)}'
         f'<ellipse cx="48" cy="40" rx="30" ry="17" fill="url(#h)" transform="rotate(-32 48 40)"/></g>'
         f'<circle cx="64" cy="66" r="9" fill="#ffffff"/>'
         f'<circle cx="64" cy="66" r="48" fill="none" stroke="#7a4a98" stroke-width="4"/>'
         f'<circle cx="37" cy="43" r="5" fill="#ffffff"/>')
    return svg(S, S, b, defs)


def ultracolorbomb():
    """A rainbow orb: every colour at once, glowing."""
    wedges = []
    n = 12
    for i in range(n):
        a0, a1 = math.radians(i * 360 / n - 90), math.radians((i + 1) * 360 / n - 90 + 1)
        x0, y0 = 64 + 60 * math.cos(a0), 66 + 60 * math.sin(a0)
        x1, y1 = 64 + 60 * math.cos(a1), 66 + 60 * math.sin(a1)
        col = RAINBOW[i % 6] if i % 2 == 0 else mix(RAINBOW[i // 2 % 6], RAINBOW[(i // 2 + 1) % 6], 0.5)
        wedges.append(f'<path d="M64 66 L{f(x0)} {f(y0)} A60 60 0 0 1 {f(x1)} {f(y1)} Z" fill="{col}"/>')
    defs = (blur("w", 5, 0.3) + blur("g", 5, 0.6) + blur("s", 2.6)
            + radial("c", [(0, ("#ffffff", 1)), (0.35, ("#ffffff", 0.75)), (1, ("#ffffff", 0))], r=0.5)
            + radial("d", [(0.55, ("#000000", 0)), (1, ("#2a0e4a", 0.55))], r=0.5)
            + linear("h", [(0, ("#ffffff", 0.95)), (1, ("#ffffff", 0))])
            + '<clipPath id="k"><circle cx="64" cy="66" r="47"/></clipPath>')
    b = (f'<circle cx="64" cy="66" r="54" fill="#fff4b0" opacity="0.6" filter="url(#g)"/>'
         f'<circle cx="66" cy="71" r="47" fill="#1c3310" opacity="0.3" filter="url(#s)"/>'
         f'<g clip-path="url(#k)"><g filter="url(#w)">{"".join(wedges)}</g>'
         f'<circle cx="64" cy="66" r="47" fill="url(#d)"/>'
         f'<circle cx="64" cy="66" r="30" fill="url(#c)"/>'
         f'<ellipse cx="46" cy="40" rx="28" ry="15" fill="url(#h)" transform="rotate(-32 46 40)"/></g>'
         f'<circle cx="64" cy="66" r="47" fill="none" stroke="#4a2a7a" stroke-width="4"/>'
         + sparkle(64, 66, 17) + sparkle(94, 38, 8, opacity=0.9) + sparkle(36, 92, 6, opacity=0.8)
         + f'<circle cx="37" cy="44" r="4.5" fill="#ffffff"/>')
    return svg(S, S, b, defs)


def rainbowheart():
    path = heart_path(64, 62, 54)
    defs = (linear("r", [(i / 5, c) for i, c in enumerate(RAINBOW)], x1=0.1, y1=0.05, x2=0.85, y2=0.95)
            + radial("d", [(0.5, ("#000000", 0)), (1, ("#3a0a3a", 0.35))], cx=0.4, cy=0.35, r=0.75)
            + linear("h", [(0, ("#ffffff", 0.95)), (1, ("#ffffff", 0))]) + blur("s", 2.6)
            + f'<clipPath id="k"><path d="{path}"/></clipPath>')
    b = (f'<path d="{path}" transform="translate(2 5)" fill="#1c3310" opacity="0.3" filter="url(#s)"/>'
         f'<path d="{path}" fill="url(#r)"/>'
         f'<path d="{path}" fill="url(#d)"/>'
         f'<g clip-path="url(#k)"><ellipse cx="40" cy="34" rx="22" ry="13" fill="url(#h)" transform="rotate(-38 40 34)"/>'
         f'<ellipse cx="84" cy="30" rx="12" ry="7" fill="url(#h)" opacity="0.7" transform="rotate(-20 84 30)"/></g>'
         f'<path d="{path}" fill="none" stroke="#8e2a6e" stroke-width="4" stroke-linejoin="round"/>'
         f'<circle cx="30" cy="40" r="4.5" fill="#ffffff"/>' + sparkle(98, 86, 9, opacity=0.9))
    return svg(S, S, b, defs)


# --- the ladybird ----------------------------------------------------------------------------

def _spot(color, x, y, r):
    """A shell spot shaped like the colour's own silhouette, so the ladybird reads without colour."""
    ink = "#2a1719"
    if color == "red":
        return f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{ink}"/>'
    if color == "green":
        d = f"M{f(x)} {f(y - r * 1.25)} C{f(x + r)} {f(y - r * 0.5)} {f(x + r)} {f(y + r * 0.5)} {f(x)} {f(y + r * 1.25)} C{f(x - r)} {f(y + r * 0.5)} {f(x - r)} {f(y - r * 0.5)} {f(x)} {f(y - r * 1.25)} Z"
        return f'<path d="{d}" fill="{ink}" transform="rotate(40 {f(x)} {f(y)})"/>'
    if color == "blue":
        d = (f"M{f(x)} {f(y - r * 1.4)} C{f(x + r * 0.3)} {f(y - r * 0.9)} {f(x + r)} {f(y - r * 0.2)} "
             f"{f(x + r)} {f(y + r * 0.3)} A{f(r)} {f(r)} 0 0 1 {f(x - r)} {f(y + r * 0.3)} "
             f"C{f(x - r)} {f(y - r * 0.2)} {f(x - r * 0.3)} {f(y - r * 0.9)} {f(x)} {f(y - r * 1.4)} Z")
        return f'<path d="{d}" fill="{ink}"/>'
    if color == "yellow":
        return f'<path d="{rounded_polygon(star_points(x, y, r * 1.45, r * 0.7), 1.2)}" fill="{ink}"/>'
    if color == "purple":
        return f'<path d="{rounded_polygon(ngon(x, y, r * 1.15, 6), 1.2)}" fill="{ink}"/>'
    return f'<path d="{rrect(x - r, y - r, 2 * r, 2 * r, r * 0.45)}" fill="{ink}"/>'


def ladybird(color, p="l"):
    light, base, dark, deep = PALETTE[color]
    ink = "#2a1719"
    shell = "M64 34 C96 34 110 60 108 84 C106 108 88 122 64 122 C40 122 22 108 20 84 C18 60 32 34 64 34 Z"
    defs = (radial(f"{p}b", [(0, light), (0.45, base), (1, dark)], cx=0.35, cy=0.3, r=0.8)
            + linear(f"{p}h", [(0, ("#ffffff", 0.9)), (1, ("#ffffff", 0))]) + blur(f"{p}s", 2.6)
            + f'<clipPath id="{p}k"><path d="{shell}"/></clipPath>')
    legs = ""
    for side in (-1, 1):
        for y, dx, dy in ((58, 16, -8), (80, 18, 0), (102, 14, 10)):
            x0 = 64 + side * 36
            legs += (f'<path d="M{x0} {y} L{x0 + side * dx} {y + dy}" stroke="{ink}" stroke-width="5" '
                     f'stroke-linecap="round" fill="none"/>')
    spots = "".join(_spot(color, x, y, 7.5) for x, y in
                    ((44, 64), (84, 64), (38, 90), (90, 90), (54, 108), (74, 108)))
    b = (f'<path d="{shell}" transform="translate(2 5)" fill="#1c3310" opacity="0.3" filter="url(#{p}s)"/>'
         + legs +
         # antennae and head
         f'<path d="M56 22 C52 14 46 10 40 9 M72 22 C76 14 82 10 88 9" stroke="{ink}" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
         f'<circle cx="40" cy="9" r="4.5" fill="{ink}"/><circle cx="88" cy="9" r="4.5" fill="{ink}"/>'
         f'<ellipse cx="64" cy="34" rx="25" ry="19" fill="{ink}"/>'
         f'<circle cx="53" cy="28" r="6" fill="#ffffff"/><circle cx="75" cy="28" r="6" fill="#ffffff"/>'
         f'<circle cx="54.5" cy="27" r="3" fill="{ink}"/><circle cx="76.5" cy="27" r="3" fill="{ink}"/>'
         f'<circle cx="53.5" cy="25.5" r="1.2" fill="#ffffff"/><circle cx="75.5" cy="25.5" r="1.2" fill="#ffffff"/>'
         # shell
         f'<path d="{shell}" fill="url(#{p}b)"/>'
         f'<g clip-path="url(#{p}k)">{spots}'
         f'<path d="M64 34 L64 124" stroke="{ink}" stroke-width="4"/>'
         f'<ellipse cx="42" cy="52" rx="16" ry="9" fill="url(#{p}h)" transform="rotate(-35 42 52)"/>'
         f'<ellipse cx="82" cy="50" rx="10" ry="6" fill="url(#{p}h)" opacity="0.7" transform="rotate(30 82 50)"/></g>'
         f'<path d="{shell}" fill="none" stroke="{dark}" stroke-width="4"/>'
         f'<path d="M64 36 C60 38 56 38 52 37" stroke="#ffffff" stroke-width="0" fill="none"/>'
         f'<circle cx="34" cy="52" r="3.5" fill="#ffffff" opacity="0.95"/>')
    return defs, b


def ladybird_sprite(color):
    d, b = ladybird(color)
    return svg(S, S, b, d)


# --- stone and sugar drop --------------------------------------------------------------------

def stone():
    radii = [48, 44, 50, 46, 51, 45, 49, 43, 47, 50]
    pts = []
    for i, rr in enumerate(radii):
        a = math.radians(-90 + i * 36 + (6 if i % 2 else -4))
        pts.append((64 + rr * 1.02 * math.cos(a), 68 + rr * 0.86 * math.sin(a)))
    path = rounded_polygon(pts, 18)
    defs = (radial("b", [(0, "#eceae4"), (0.45, "#b9b5ad"), (1, "#6f6b65")], cx=0.36, cy=0.3, r=0.8)
            + linear("h", [(0, ("#ffffff", 0.9)), (1, ("#ffffff", 0))]) + blur("s", 2.6)
            + f'<clipPath id="k"><path d="{path}"/></clipPath>')
    flecks = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" opacity="0.55"/>' for x, y, r, c in (
        (78, 82, 2.6, "#7a766f"), (50, 92, 2, "#7a766f"), (88, 64, 1.6, "#e8e6e0"), (60, 74, 1.8, "#8a857e"),
        (40, 70, 1.4, "#e8e6e0"), (70, 100, 2.2, "#7a766f"), (94, 88, 1.5, "#8a857e")))
    b = (f'<path d="{path}" transform="translate(2 5)" fill="#1c3310" opacity="0.32" filter="url(#s)"/>'
         f'<path d="{path}" fill="url(#b)"/>'
         f'<g clip-path="url(#k)">{flecks}'
         f'<path d="M84 48 C80 58 86 64 82 74" stroke="#6a665f" stroke-width="2.5" fill="none" stroke-linecap="round" opacity="0.6"/>'
         f'<ellipse cx="86" cy="104" rx="30" ry="14" fill="#d9d6cf" opacity="0.3" transform="rotate(-20 86 104)"/>'
         f'<ellipse cx="48" cy="44" rx="26" ry="13" fill="url(#h)" transform="rotate(-25 48 44)"/></g>'
         f'<path d="{path}" fill="none" stroke="#55524d" stroke-width="4" stroke-linejoin="round"/>'
         f'<circle cx="36" cy="48" r="4" fill="#ffffff" opacity="0.9"/>')
    return svg(S, S, b, defs)


def sugar():
    # an upright sugar cube seen a little from above
    top = [(64, 20), (108, 40), (64, 60), (20, 40)]
    left = [(20, 40), (64, 60), (64, 114), (20, 94)]
    right = [(64, 60), (108, 40), (108, 94), (64, 114)]
    outline = rounded_polygon([(64, 20), (108, 40), (108, 94), (64, 114), (20, 94), (20, 40)], 8)
    defs = (blur("s", 2.6) + blur("g", 2.5, 1) + f'<clipPath id="k"><path d="{outline}"/></clipPath>'
            + linear("t", [(0, "#ffffff"), (1, "#f1f5fb")]) + linear("l", [(0, "#eef3fa"), (1, "#d9e2ef")])
            + linear("r", [(0, "#d6e0ee"), (1, "#bccade")]))
    grains = ""
    for (x, y, c) in ((40, 62, "#c7d3e3"), (48, 80, "#ffffff"), (34, 84, "#c7d3e3"), (52, 98, "#ffffff"),
                      (80, 70, "#aebfd6"), (92, 84, "#e9eef6"), (78, 96, "#aebfd6"), (96, 62, "#e9eef6"),
                      (58, 38, "#dfe7f1"), (76, 34, "#dfe7f1"), (66, 46, "#e9eef6"), (46, 40, "#e6ecf4")):
        grains += f'<rect x="{x - 2}" y="{y - 2}" width="4" height="4" rx="1" fill="{c}" opacity="0.9"/>'
    b = (f'<path d="{outline}" transform="translate(2 5)" fill="#1c3310" opacity="0.3" filter="url(#s)"/>'
         f'<g clip-path="url(#k)">'
         f'<path d="{pts_path(top)}" fill="url(#t)"/><path d="{pts_path(left)}" fill="url(#l)"/>'
         f'<path d="{pts_path(right)}" fill="url(#r)"/>{grains}'
         f'<path d="M20 40 L64 60 L108 40 M64 60 L64 114" stroke="#ffffff" stroke-width="2.5" fill="none" opacity="0.9"/></g>'
         f'<path d="{outline}" fill="none" stroke="#8196b3" stroke-width="4" stroke-linejoin="round"/>'
         f'<g filter="url(#g)">{sparkle(104, 24, 16, "#fff3a8")}</g>'
         + sparkle(104, 24, 15, "#ffffff") + sparkle(30, 26, 7, "#ffffff", 0.95)
         + f'<circle cx="104" cy="24" r="3" fill="#ffe36b"/>')
    return svg(S, S, b, defs)


def sprites():
    """name -> (relative file, svg text, world size, pivot, border)."""
    out = {}
    for c in COLORS:
        out[f"chip_{c}"] = (f"chips/chip_{c}.svg", chip(c))
        for k in ("simplebomb", "crossbomb", "linebomb_h", "linebomb_v", "colorbomb"):
            out[f"chip_{c}_{k}"] = (f"chips/chip_{c}_{k}.svg", special(c, k))
        out[f"ladybird_{c}"] = (f"chips/ladybird_{c}.svg", ladybird_sprite(c))
    out["colorbomb"] = ("chips/colorbomb.svg", colorbomb_neutral())
    out["ultracolorbomb"] = ("chips/ultracolorbomb.svg", ultracolorbomb())
    out["rainbowheart"] = ("chips/rainbowheart.svg", rainbowheart())
    out["stone"] = ("chips/stone.svg", stone())
    out["sugar"] = ("chips/sugar.svg", sugar())
    return {n: (file, _scaled(text), (0.7, 0.7), (0.5, 0.5), None) for n, (file, text) in out.items()}


def _scaled(doc):
    """Shrinks a chip picture about the cell centre so neighbouring chips do not touch."""
    head = doc.index(">", doc.index("</defs>") if "</defs>" in doc else doc.index("<svg")) + 1
    tail = doc.rindex("</svg>")
    k = CHIP_SCALE
    return (doc[:head] + f'<g transform="translate(64 64) scale({k}) translate(-64 -64)">'
            + doc[head:tail] + "</g>" + doc[tail:])

"""The board: cells, hedges, generator sprout, teleport swirls, arrows, and the obstacles."""
import math
import random

from common import (svg, f, rounded_polygon, rrect, circle_path, blur, radial, linear, sparkle,
                    pts_path, star_points)

S = 128
CELL = 0.7


def cell(fill, edge):
    defs = linear("g", [(0, ("#ffffff", 0.5)), (0.25, ("#ffffff", 0.0)), (0.8, ("#000000", 0.0)),
                        (1, ("#6b4a1a", 0.12))])
    r = rrect(3, 3, 122, 122, 18)
    b = (f'<path d="{r}" fill="{fill}" opacity="0.62"/>'
         f'<path d="{r}" fill="url(#g)"/>'
         f'<path d="{rrect(4, 4, 120, 120, 17)}" fill="none" stroke="{edge}" stroke-width="2" opacity="0.35"/>')
    return svg(S, S, b, defs)


def cell_select():
    defs = blur("g", 4, 0.3)
    r = rrect(7, 7, 114, 114, 18)
    b = (f'<path d="{r}" fill="none" stroke="#fff3a0" stroke-width="12" opacity="0.8" filter="url(#g)"/>'
         f'<path d="{r}" fill="#fffbe0" opacity="0.18"/>'
         f'<path d="{r}" fill="none" stroke="#ffffff" stroke-width="5"/>')
    return svg(S, S, b, defs)


def wall():
    """A short clipped hedge standing on a cell edge; drawn upright, turned for top and bottom."""
    w, h = 28, 142
    rnd = random.Random(3)
    defs = blur("s", 2, 0.6) + linear("b", [(0, "#4f9e3c"), (1, "#2c6e2c")], 0, 0, 1, 0)
    body = rrect(3, 3, 22, h - 6, 11)
    edge = ""
    for side in (5.5, 22.5):
        y = 8.0
        while y < h - 7:
            edge += f'<circle cx="{f(side + rnd.uniform(-0.8, 0.8))}" cy="{f(y)}" r="{f(rnd.uniform(5, 6.5))}"/>'
            y += rnd.uniform(7, 10)
    leaves = ""
    for _ in range(34):
        x, y = rnd.uniform(7, 21), rnd.uniform(8, h - 8)
        col = rnd.choice(["#5cb040", "#6cc04a", "#4a9a36", "#7fd058"])
        leaves += (f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="4.2" ry="2.6" fill="{col}" '
                   f'transform="rotate({rnd.randint(0, 180)} {f(x)} {f(y)})"/>')
    hi = "".join(f'<circle cx="{f(rnd.uniform(6, 12))}" cy="{f(y)}" r="1.6" fill="#c8f59a" opacity="0.8"/>'
                 for y in range(12, h - 8, 14))
    b = (f'<g fill="#10300f" opacity="0.35" filter="url(#s)" transform="translate(1.5 3)"><path d="{body}"/>{edge}</g>'
         f'<g fill="#1f5626"><path d="{body}"/>{edge}</g>'
         f'<path d="{rrect(6, 6, 16, h - 12, 8)}" fill="url(#b)"/>' + leaves + hi)
    return svg(w, h, b, defs)


def generator():
    """A small sprout peeking over the top edge of a cell; the picture's pivot is the cell centre."""
    w, h = 128, 174
    defs = (blur("s", 1.8, 0.5) + linear("l", [(0, "#9be35c"), (1, "#3c9a2a")], 0, 0, 1, 1)
            + linear("m", [(0, "#a8743f"), (1, "#6e4626")]))
    leaf_l = "M62 34 C52 16 34 10 18 14 C22 30 40 40 62 34 Z"
    leaf_r = "M66 30 C74 10 94 4 112 8 C108 26 88 36 66 30 Z"
    b = (f'<g opacity="0.3" filter="url(#s)" transform="translate(2 4)"><ellipse cx="64" cy="50" rx="24" ry="8"/>'
         f'<path d="{leaf_l}"/><path d="{leaf_r}"/></g>'
         f'<ellipse cx="64" cy="50" rx="24" ry="8" fill="url(#m)" stroke="#4e2f14" stroke-width="2.5"/>'
         f'<path d="M64 48 C63 40 63 34 64 28" stroke="#3f8a26" stroke-width="5" fill="none" stroke-linecap="round"/>'
         f'<path d="{leaf_l}" fill="url(#l)" stroke="#276d1e" stroke-width="2.5" stroke-linejoin="round"/>'
         f'<path d="{leaf_r}" fill="url(#l)" stroke="#276d1e" stroke-width="2.5" stroke-linejoin="round"/>'
         f'<path d="M58 32 C46 24 36 20 26 18 M70 28 C82 18 94 13 104 11" stroke="#e4ffc0" stroke-width="2" fill="none" stroke-linecap="round" opacity="0.7"/>'
         f'<ellipse cx="56" cy="47" rx="8" ry="2.5" fill="#d4a070" opacity="0.7"/>'
         + sparkle(24, 30, 5, opacity=0.9))
    return svg(w, h, b, defs)


def _spiral(cx, cy, rx, ry, turns, inward, color, width, opacity):
    pts = []
    n = 80
    for i in range(n):
        t = i / (n - 1)
        a = t * turns * 2 * math.pi * (-1 if inward else 1)
        r = 1 - t * 0.85
        pts.append((cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)))
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
    return (f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round" '
            f'opacity="{opacity}"/>')


def teleport(entry):
    """A swirl on the cell edge: where chips sink in (entry, bottom) or come out (exit, top)."""
    cy = 113 if entry else 15
    defs = (blur("g", 3, 0.5)
            + radial("p", [(0, "#2a1460" if entry else "#ffffff"), (0.55, "#5b3fc4" if entry else "#b8a8ff"),
                           (1, ("#8a6cf0", 0.0))], r=0.5))
    body = (f'<ellipse cx="64" cy="{cy}" rx="58" ry="16" fill="#c9b8ff" opacity="0.8" filter="url(#g)"/>'
            f'<ellipse cx="64" cy="{cy}" rx="52" ry="13" fill="url(#p)"/>'
            + _spiral(64, cy, 50, 12, 1.6, entry, "#ffffff", 3.4, 0.9)
            + f'<ellipse cx="64" cy="{cy}" rx="52" ry="13" fill="none" stroke="#4a32a8" stroke-width="3" opacity="0.85"/>')
    # chevrons: entries point into the swirl, exits out of it
    if entry:
        ch = "M50 78 L64 90 L78 78"
    else:
        ch = "M50 38 L64 50 L78 38"
    body += (f'<path d="{ch}" fill="none" stroke="#4a32a8" stroke-width="8" stroke-linecap="round" stroke-linejoin="round" opacity="0.55"/>'
             f'<path d="{ch}" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round" opacity="0.9"/>')
    if not entry:
        body += sparkle(100, 10, 6, opacity=0.9) + sparkle(26, 22, 4, opacity=0.8)
    return svg(S, S, body, defs)


def gravity_arrow():
    """Points right at rest; the board turns it towards the cell's gravity."""
    d = rounded_polygon([(8, 24), (30, 24), (30, 10), (56, 32), (30, 54), (30, 40), (8, 40)], 3)
    b = (f'<path d="{d}" fill="#1f5626" stroke="#1f5626" stroke-width="7" stroke-linejoin="round" opacity="0.55" transform="translate(1 2)"/>'
         f'<path d="{d}" fill="#ffffff" stroke="#2c6e2a" stroke-width="3.5" stroke-linejoin="round"/>')
    return svg(64, 64, b)


def sugar_exit():
    """Golden chevrons at the bottom edge of a cell: sugar drops leave the board here."""
    defs = blur("g", 3, 0.5) + linear("a", [(0, "#fff2a0"), (1, "#ffb81c")])
    chev = ["M42 86 L64 104 L86 86", "M42 102 L64 120 L86 102"]
    b = f'<ellipse cx="64" cy="116" rx="50" ry="12" fill="#ffe680" opacity="0.55" filter="url(#g)"/>'
    for i, c in enumerate(chev):
        op = 0.75 if i == 0 else 1
        b += (f'<path d="{c}" fill="none" stroke="#a86a00" stroke-width="12" stroke-linecap="round" stroke-linejoin="round" opacity="{op * 0.6}"/>'
              f'<path d="{c}" fill="none" stroke="url(#a)" stroke-width="7" stroke-linecap="round" stroke-linejoin="round" opacity="{op}"/>')
    b += sparkle(96, 94, 6, opacity=0.9)
    return svg(S, S, b, defs)


# --- obstacles --------------------------------------------------------------------------------

def jelly(layers):
    fill, rim, op = ("#ff9fd0", "#ee5fa6", 0.5) if layers == 1 else ("#f45ea8", "#c93584", 0.7)
    defs = (linear("g", [(0, ("#ffffff", 0.55)), (0.35, ("#ffffff", 0.0)), (1, ("#7a0a4a", 0.18))])
            + blur("b", 1.5, 0.3))
    r = rrect(4, 4, 120, 120, 24)
    hl = "M14 44 C14 24 24 14 44 14"
    b = (f'<path d="{r}" fill="{fill}" opacity="{op}"/>'
         f'<path d="{r}" fill="url(#g)"/>'
         f'<path d="{r}" fill="none" stroke="{rim}" stroke-width="4" opacity="0.9"/>')
    if layers == 2:
        r2 = rrect(14, 14, 100, 100, 18)
        b += (f'<path d="{r2}" fill="{fill}" opacity="0.35"/>'
              f'<path d="{r2}" fill="none" stroke="{rim}" stroke-width="3.5" opacity="0.85"/>'
              f'<path d="M24 50 C24 34 32 24 48 24" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.6"/>')
    b += (f'<path d="{hl}" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.75"/>'
          f'<circle cx="104" cy="106" r="5" fill="#ffffff" opacity="0.45"/>'
          f'<circle cx="94" cy="112" r="2.5" fill="#ffffff" opacity="0.45"/>'
          f'<circle cx="58" cy="13" r="2.5" fill="#ffffff" opacity="0.7"/>')
    return svg(S, S, b, defs)


def jam():
    """A purple spread over the cell, wobbly at the edges, with a glossy rim."""
    pts = []
    n = 28
    for i in range(n):
        t = i / n
        # walk round a rounded square, pushing every other point out a little
        a = t * 2 * math.pi
        c, s = math.cos(a), math.sin(a)
        k = 1 / max(abs(c), abs(s)) ** 0.82
        r = 56 * min(k, 1.3) + (3.5 if i % 2 else -1.5)
        pts.append((64 + r * c, 64 + r * s))
    path = rounded_polygon(pts, 6)
    defs = (radial("j", [(0, "#c77ae0"), (0.6, "#9440b6"), (1, "#6e2290")], cx=0.38, cy=0.32, r=0.8)
            + f'<clipPath id="k"><path d="{path}"/></clipPath>' + blur("b", 2.5, 0.3))
    b = (f'<path d="{path}" fill="url(#j)" opacity="0.88"/>'
         f'<g clip-path="url(#k)"><path d="{path}" fill="none" stroke="#f0c8ff" stroke-width="9" opacity="0.55" transform="translate(3 4)" filter="url(#b)"/></g>'
         f'<path d="{path}" fill="none" stroke="#5a1678" stroke-width="3" opacity="0.8"/>'
         f'<path d="M20 48 C22 32 32 22 48 20" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>'
         f'<ellipse cx="92" cy="90" rx="9" ry="5" fill="#ffffff" opacity="0.35" transform="rotate(-30 92 90)"/>'
         f'<circle cx="30" cy="86" r="3" fill="#ffffff" opacity="0.45"/>'
         f'<circle cx="78" cy="40" r="2.2" fill="#ffffff" opacity="0.5"/>')
    return svg(S, S, b, defs)


CRACKS = [
    "M30 20 L40 38 L34 50 L46 62",
    "M96 108 L86 92 L94 80",
    "M108 30 L92 44 L98 56 L86 66",
    "M20 92 L36 86 L42 98 L56 96",
    "M66 108 L70 94 L62 84",
    "M60 22 L64 34 L56 42",
]


def block(level):
    """A wooden crate; the lower its level, the more it is cracked."""
    defs = (linear("p", [(0, "#f0b870"), (1, "#c98644")]) + linear("f", [(0, "#c88546"), (1, "#8e5526")])
            + blur("s", 2.5, 0.3))
    outer = rrect(6, 6, 116, 116, 12)
    planks = ""
    for i in range(3):
        y = 20 + i * 30
        planks += (f'<rect x="20" y="{y}" width="88" height="28" fill="url(#p)"/>'
                   f'<path d="M20 {y + 28} H108" stroke="#7a4a20" stroke-width="2.5"/>'
                   f'<path d="M28 {y + 9} H60 M70 {y + 18} H100" stroke="#b77a3c" stroke-width="1.5" opacity="0.8"/>')
    brace = "M24 104 L104 24"
    nails = "".join(f'<circle cx="{x}" cy="{y}" r="3.6" fill="#5a3a1c"/><circle cx="{x - 1}" cy="{y - 1}" r="1.3" fill="#e8c89a"/>'
                    for x, y in ((13, 13), (115, 13), (13, 115), (115, 115)))
    b = (f'<path d="{outer}" fill="#3a2410" opacity="0.35" transform="translate(2 4)" filter="url(#s)"/>'
         f'<path d="{outer}" fill="url(#f)"/>' + planks +
         f'<path d="{brace}" stroke="#7a4a20" stroke-width="17" stroke-linecap="round"/>'
         f'<path d="{brace}" stroke="url(#f)" stroke-width="12" stroke-linecap="round"/>'
         f'<path d="M26 98 L98 26" stroke="#e8b070" stroke-width="2" stroke-linecap="round" opacity="0.7"/>'
         f'<path d="M20 20 H108 V108 H20 Z" fill="none" stroke="#7a4a20" stroke-width="3"/>'
         f'<path d="{outer}" fill="none" stroke="#5c3716" stroke-width="4"/>'
         f'<path d="M14 30 V16 Q14 13 17 13 H50" fill="none" stroke="#f2c88c" stroke-width="2.5" stroke-linecap="round" opacity="0.8"/>'
         + nails)
    n = {3: 0, 2: 2, 1: 6}[level]
    for c in CRACKS[:n]:
        b += (f'<path d="{c}" fill="none" stroke="#f5d3a0" stroke-width="5" stroke-linecap="round" stroke-linejoin="round" opacity="0.5" transform="translate(1 1.5)"/>'
              f'<path d="{c}" fill="none" stroke="#3a200c" stroke-width="3.2" stroke-linecap="round" stroke-linejoin="round"/>')
    if level == 1:
        # a corner broken off
        b += (f'<path d="M122 86 L104 94 L110 108 L96 122 L122 122 Z" fill="#000000" opacity="0"/>'
              f'<path d="M123 84 L106 92 L112 106 L98 123" fill="none" stroke="#3a200c" stroke-width="3.5" stroke-linejoin="round"/>')
    return svg(S, S, b, defs)


def branch():
    """A cage of twigs around the chip of the cell."""
    defs = blur("s", 1.5, 0.3)
    twigs = [
        "M6 18 C40 12 88 22 122 14",   # top
        "M8 112 C44 118 84 106 122 114",  # bottom
        "M16 6 C10 44 20 84 12 122",    # left
        "M112 4 C120 40 108 90 116 124",  # right
        "M44 10 C48 50 38 80 46 118",   # bars
        "M84 10 C78 46 90 84 82 118",
    ]
    b = ""
    for d in twigs:
        b += f'<path d="{d}" fill="none" stroke="#2e1a08" stroke-width="10" stroke-linecap="round" opacity="0.35" transform="translate(1.5 3)" filter="url(#s)"/>'
    for i, d in enumerate(twigs):
        w = 9 if i < 4 else 6.5
        b += (f'<path d="{d}" fill="none" stroke="#4e2f12" stroke-width="{w + 3}" stroke-linecap="round"/>'
              f'<path d="{d}" fill="none" stroke="#9a6532" stroke-width="{w}" stroke-linecap="round"/>'
              f'<path d="{d}" fill="none" stroke="#d19a5c" stroke-width="{max(1.5, w / 4)}" stroke-linecap="round" opacity="0.8" transform="translate(-1.2 -1.2)"/>')
    # knots where twigs are tied, and a few leaves
    for x, y in ((16, 16), (113, 14), (12, 113), (116, 114)):
        b += f'<circle cx="{x}" cy="{y}" r="7" fill="#7a4a1e" stroke="#4e2f12" stroke-width="2.5"/>'
    for x, y, a in ((30, 8, -30), (100, 118, 150), (120, 64, 80), (4, 76, -100)):
        leaf = f"M{x} {y} c6 -10 18 -12 24 -8 c-4 10 -16 14 -24 8 Z"
        b += f'<path d="{leaf}" fill="#67b83c" stroke="#2d6a18" stroke-width="2" transform="rotate({a} {x} {y})"/>'
    return svg(S, S, b, defs)


def weed():
    """A thick green tuft that fills its cell."""
    defs = (blur("s", 2.2, 0.3) + linear("a", [(0, "#a8ea6a"), (1, "#3f9a2e")])
            + linear("c", [(0, "#7fd050"), (1, "#2c7a24")]))
    blades = [
        (-50, "#3d8f2c"), (-36, "#57b23a"), (-22, "#3d8f2c"), (-8, "#6cc645"), (6, "#4aa332"),
        (20, "#62bd40"), (34, "#3d8f2c"), (48, "#57b23a"),
    ]
    b = f'<ellipse cx="66" cy="112" rx="50" ry="12" fill="#1c3a10" opacity="0.35" filter="url(#s)"/>'
    for i, (dx, col) in enumerate(blades):
        tipx = 64 + dx * 1.1
        tipy = 10 + abs(dx) * 0.55 + (8 if i % 2 else 0)
        bx = 64 + dx * 0.45
        d = (f"M{f(bx - 9)} 112 C{f(bx - 8)} 80 {f(tipx - 6)} {f(tipy + 30)} {f(tipx)} {f(tipy)} "
             f"C{f(tipx + 2)} {f(tipy + 30)} {f(bx + 10)} 80 {f(bx + 10)} 112 Z")
        b += (f'<path d="{d}" fill="{col}" stroke="#1f5a1a" stroke-width="2.5" stroke-linejoin="round"/>'
              f'<path d="M{f(bx - 3)} 104 C{f(bx - 3)} 80 {f(tipx - 3)} {f(tipy + 34)} {f(tipx - 1)} {f(tipy + 8)}" '
              f'fill="none" stroke="#c8f59a" stroke-width="1.8" stroke-linecap="round" opacity="0.6"/>')
    b += (f'<path d="M14 116 C14 96 40 88 64 92 C88 88 116 96 114 116 Z" fill="url(#c)" stroke="#1f5a1a" stroke-width="2.5"/>'
          f'<ellipse cx="40" cy="102" rx="12" ry="5" fill="#b8f080" opacity="0.55"/>'
          f'<circle cx="96" cy="100" r="3" fill="#ffffff" opacity="0.8"/><circle cx="30" cy="60" r="2.5" fill="#ffffff" opacity="0.8"/>')
    return svg(S, S, b, defs)


def sprites():
    c = (CELL, CELL)
    out = {
        "cell_light": ("board/cell_light.svg", cell("#fffaea", "#ffffff"), c),
        "cell_dark": ("board/cell_dark.svg", cell("#f1e2bf", "#ffffff"), c),
        "cell_select": ("board/cell_select.svg", cell_select(), c),
        "wall": ("board/wall.svg", wall(), (CELL * 28 / 128, CELL * 142 / 128)),
        "generator": ("board/generator.svg", generator(), (CELL, CELL * 174 / 128)),
        "teleport_in": ("board/teleport_in.svg", teleport(True), c),
        "teleport_out": ("board/teleport_out.svg", teleport(False), c),
        "gravity_arrow": ("board/gravity_arrow.svg", gravity_arrow(), (0.22, 0.22)),
        "sugar_exit": ("board/sugar_exit.svg", sugar_exit(), c),
        "jelly_1": ("blockers/jelly_1.svg", jelly(1), c),
        "jelly_2": ("blockers/jelly_2.svg", jelly(2), c),
        "jam": ("blockers/jam.svg", jam(), c),
        "block_1": ("blockers/block_1.svg", block(1), c),
        "block_2": ("blockers/block_2.svg", block(2), c),
        "block_3": ("blockers/block_3.svg", block(3), c),
        "branch": ("blockers/branch.svg", branch(), c),
        "weed": ("blockers/weed.svg", weed(), c),
    }
    res = {}
    for n, (file, text, size) in out.items():
        pivot = (0.5, 64 / 174) if n == "generator" else (0.5, 0.5)
        res[n] = (file, text, size, pivot, None)
    return res

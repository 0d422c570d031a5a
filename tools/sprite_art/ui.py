"""Interface art: panels, buttons, icons, stars, score bar, items, spin wheel, map nodes, effects."""
import math

import board
import chips
import scenery
from common import (svg, f, rounded_polygon, star_points, ngon, rrect, circle_path, heart_path,
                    blur, radial, linear, sparkle, mix, pts_path)
from nest import nest

PX = 0.01  # interface pictures: 100 source pixels per world unit

GREEN = dict(top="#a6ec6e", mid="#5cc23e", bot="#43a52f", lip="#2f8424", edge="#236a1a")
BLUE = dict(top="#9fe2ff", mid="#44b4f2", bot="#2c92d8", lip="#1f6fae", edge="#185a90")


def darker(c, k=0.14):
    return {n: mix(v, "#000000", k) for n, v in c.items()}


# --- panels ---------------------------------------------------------------------------------

def panel():
    defs = blur("s", 6, 0.3) + linear("b", [(0, "#fffbf2"), (1, "#fbe9c6")])
    body = rrect(12, 10, 168, 164, 40)
    b = (f'<path d="{rrect(14, 18, 164, 162, 40)}" fill="#3a2a10" opacity="0.3" filter="url(#s)"/>'
         f'<path d="{body}" fill="url(#b)"/>'
         f'<path d="{rrect(16, 14, 160, 156, 36)}" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.8"/>'
         f'<path d="{body}" fill="none" stroke="#c9975a" stroke-width="3"/>')
    return svg(192, 192, b, defs)


def panel_inner():
    defs = linear("b", [(0, "#ead3a4"), (0.2, "#f3e1bb"), (1, "#f6e8c8")])
    r = rrect(4, 4, 88, 88, 22)
    b = (f'<path d="{r}" fill="url(#b)"/>'
         f'<path d="{rrect(5, 6, 86, 86, 21)}" fill="none" stroke="#cfae78" stroke-width="2" opacity="0.7"/>'
         f'<path d="{rrect(4, 4, 88, 88, 22)}" fill="none" stroke="#d8b98a" stroke-width="2"/>')
    return svg(96, 96, b, defs)


def ribbon():
    """A green title banner with folded tails."""
    w, h = 384, 112
    defs = (linear("b", [(0, "#8fdc5c"), (0.5, "#5cbf3c"), (1, "#469f2e")]) + blur("s", 3, 0.3)
            + linear("t", [(0, "#4a9f30"), (1, "#2f7a22")]))
    tail_l = "M10 40 L70 40 L70 98 L10 98 L30 69 Z"
    tail_r = f"M{w - 10} 40 L{w - 70} 40 L{w - 70} 98 L{w - 10} 98 L{w - 30} 69 Z"
    band = rrect(44, 14, w - 88, 70, 10)
    b = (f'<g opacity="0.3" filter="url(#s)" transform="translate(0 5)"><path d="{tail_l}"/><path d="{tail_r}"/><path d="{band}"/></g>'
         f'<path d="{tail_l}" fill="url(#t)" stroke="#1f5c18" stroke-width="3" stroke-linejoin="round"/>'
         f'<path d="{tail_r}" fill="url(#t)" stroke="#1f5c18" stroke-width="3" stroke-linejoin="round"/>'
         f'<path d="M44 84 L70 98 L70 84 Z M{w - 44} 84 L{w - 70} 98 L{w - 70} 84 Z" fill="#1f5c18"/>'
         f'<path d="{band}" fill="url(#b)" stroke="#236a1a" stroke-width="3"/>'
         f'<path d="M58 26 H{w - 58}" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.5"/>'
         f'<path d="M52 74 H{w - 52}" stroke="#2f7a22" stroke-width="2" stroke-dasharray="8 6" opacity="0.6"/>')
    return svg(w, h, b, defs)


# --- buttons --------------------------------------------------------------------------------

def button(c, pressed):
    w, h = 240, 104
    if pressed:
        c = darker(c)
    defs = (linear("b", [(0, c["top"]), (0.45, c["mid"]), (1, c["bot"])])
            + linear("g", [(0, ("#ffffff", 0.7)), (1, ("#ffffff", 0.05))]) + blur("s", 3, 0.2))
    # pressed: pushed down onto its lip and a little smaller
    k, dy = (0.96, 5) if pressed else (1.0, 0)
    lip = rrect(6, 14, 228, 84, 34)
    body = rrect(6, 6 + dy, 228, 84 - dy, 34)
    inner = (f'<path d="{lip}" fill="{c["lip"]}"/>'
             f'<path d="{body}" fill="url(#b)"/>'
             f'<path d="{rrect(20, 12 + dy, 200, 28, 14)}" fill="url(#g)"/>'
             f'<path d="{rrect(6, 6 + dy, 228, 92 - dy, 34)}" fill="none" stroke="{c["edge"]}" stroke-width="3"/>')
    shadow = f'<path d="{rrect(8, 18, 228, 84, 34)}" fill="#1c3310" opacity="{0.2 if pressed else 0.3}" filter="url(#s)"/>'
    g = f'<g transform="translate(120 52) scale({k}) translate(-120 -52)">{inner}</g>'
    return svg(w, h, shadow + g, defs)


def round_button(c, pressed):
    s = 112
    if pressed:
        c = darker(c)
    defs = (radial("b", [(0, c["top"]), (0.55, c["mid"]), (1, c["bot"])], cx=0.4, cy=0.3, r=0.75)
            + linear("g", [(0, ("#ffffff", 0.75)), (1, ("#ffffff", 0.0))]) + blur("s", 3, 0.2))
    k, dy = (0.95, 4) if pressed else (1.0, 0)
    inner = (f'<circle cx="56" cy="60" r="48" fill="{c["lip"]}"/>'
             f'<circle cx="56" cy="{54 + dy}" r="48" fill="url(#b)"/>'
             f'<ellipse cx="50" cy="{30 + dy}" rx="30" ry="16" fill="url(#g)"/>'
             f'<path d="M8 {54 + dy} A48 48 0 0 1 104 {54 + dy} L104 60 A48 48 0 0 1 8 60 Z" fill="none" stroke="{c["edge"]}" stroke-width="3"/>')
    shadow = f'<circle cx="57" cy="63" r="48" fill="#1c3310" opacity="0.3" filter="url(#s)"/>'
    g = f'<g transform="translate(56 56) scale({k}) translate(-56 -56)">{inner}</g>'
    return svg(s, s, shadow + g, defs)


# --- white glyph icons for buttons ----------------------------------------------------------

def icon(glyph, stroke_only=""):
    """A white glyph with a soft dark underside so it reads on green and blue buttons."""
    defs = blur("s", 1.5, 0.3)
    sh = f'<g transform="translate(0 3)" opacity="0.35" filter="url(#s)" fill="#0c2a10" stroke="#0c2a10">{glyph}</g>'
    return svg(96, 96, sh + f'<g fill="#ffffff" stroke="#ffffff">{glyph}</g>', defs)


def _line(d, w=11):
    return f'<path d="{d}" fill="none" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"/>'


def _fill(d):
    return f'<path d="{d}" stroke="none"/>'


def _gear():
    pts = []
    for i in range(32):
        a = math.radians(i * 11.25 - 5.6)
        r = 40 if i % 4 in (1, 2) else 29
        pts.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
    return (f'<path d="{rounded_polygon(pts, 2.5)} {circle_path(48, 48, 12)}" fill-rule="evenodd" stroke="none"/>')


def _restart():
    a0, a1, r, cx, cy = math.radians(-20), math.radians(-80), 27, 48, 52
    sx, sy = cx + r * math.cos(a0), cy + r * math.sin(a0)
    ex, ey = cx + r * math.cos(a1), cy + r * math.sin(a1)
    dx, dy = -math.sin(a1), math.cos(a1)
    nx, ny = -dy, dx
    head = [(ex + dx * 16, ey + dy * 16), (ex + nx * 14 - dx * 2, ey + ny * 14 - dy * 2),
            (ex - nx * 14 - dx * 2, ey - ny * 14 - dy * 2)]
    return (_line(f"M{f(sx)} {f(sy)} A{r} {r} 0 1 1 {f(ex)} {f(ey)}", 11)
            + _fill(rounded_polygon(head, 3)))


def _speaker():
    return _fill(rounded_polygon([(14, 36), (30, 36), (50, 18), (50, 78), (30, 60), (14, 60)], 4))


def _note():
    return (_fill("M36 66 A12 10 0 1 1 36 65.9 Z") + _fill("M70 58 A12 10 0 1 1 70 57.9 Z")
            + _line("M46 66 V20 L80 12 V58", 8) + _fill("M42 20 L84 10 V24 L42 34 Z"))


ICONS = {
    "pause": _fill(rrect(24, 18, 16, 60, 6)) + _fill(rrect(56, 18, 16, 60, 6)),
    "play": _fill(rounded_polygon([(30, 16), (80, 48), (30, 80)], 7)),
    "close": _line("M26 26 L70 70 M70 26 L26 70", 13),
    "back": _line("M56 20 L28 48 L56 76", 13) + _line("M30 48 H74", 12),
    "next": _line("M40 20 L68 48 L40 76", 13) + _line("M66 48 H22", 12),
    "restart": None,
    "home": _fill(rounded_polygon([(48, 12), (86, 46), (76, 46), (76, 82), (56, 82), (56, 60), (40, 60),
                                    (40, 82), (20, 82), (20, 46), (10, 46)], 4)),
    "settings": None,
    "sound": _speaker() + _line("M60 34 A18 18 0 0 1 60 62", 7) + _line("M68 22 A32 32 0 0 1 68 74", 7),
    "sound_off": _speaker() + _line("M60 36 L82 60 M82 36 L60 60", 8),
    "music": _note(),
    "music_off": _note() + _line("M16 16 L82 82", 8),
    "plus": _line("M48 20 V76 M20 48 H76", 14),
    "minus": _line("M20 48 H76", 14),
    "check": _line("M20 50 L40 70 L78 28", 13),
    "lock": (_line("M32 44 V32 A16 16 0 0 1 64 32 V44", 9)
             + f'<path d="{rrect(20, 42, 56, 42, 8)} {circle_path(48, 60, 6)}" fill-rule="evenodd" stroke="none"/>'),
    "arrow_down": _line("M24 38 L48 62 L72 38", 13),
    "shop": (_fill(rounded_polygon([(14, 38), (82, 38), (74, 82), (22, 82)], 6))
             + _line("M30 38 L42 16 M66 38 L54 16", 8)),
    "heart": _fill(heart_path(48, 50, 36)),
    "star": _fill(rounded_polygon(star_points(48, 52, 40, 19), 5)),
}


ICONS["restart"] = _restart()
ICONS["settings"] = _gear()


# --- stars ----------------------------------------------------------------------------------

def star_art(filled, p="s"):
    path = rounded_polygon(star_points(64, 68, 58, 29), 8)
    if filled:
        defs = (radial(f"{p}b", [(0, "#fff6a8"), (0.45, "#ffd02a"), (1, "#e08a00")], cx=0.38, cy=0.3, r=0.8)
                + linear(f"{p}h", [(0, ("#ffffff", 0.95)), (1, ("#ffffff", 0))]) + blur(f"{p}s", 2.5)
                + f'<clipPath id="{p}k"><path d="{path}"/></clipPath>')
        b = (f'<path d="{path}" transform="translate(2 5)" fill="#3a2a00" opacity="0.3" filter="url(#{p}s)"/>'
             f'<path d="{path}" fill="url(#{p}b)"/>'
             f'<path d="{rounded_polygon(star_points(64, 69, 34, 17), 5)}" fill="#fff3a0" opacity="0.45"/>'
             f'<g clip-path="url(#{p}k)"><ellipse cx="46" cy="42" rx="26" ry="14" fill="url(#{p}h)" transform="rotate(-30 46 42)"/></g>'
             f'<path d="{path}" fill="none" stroke="#b86e00" stroke-width="4" stroke-linejoin="round"/>'
             + sparkle(40, 44, 11) + f'<circle cx="92" cy="86" r="3" fill="#ffffff" opacity="0.7"/>')
    else:
        defs = (linear(f"{p}b", [(0, "#b9a47c"), (0.3, "#d8c7a2"), (1, "#e6d8b8")]))
        b = (f'<path d="{path}" fill="url(#{p}b)" opacity="0.9"/>'
             f'<path d="{path}" fill="none" stroke="#9c865d" stroke-width="4" stroke-linejoin="round"/>'
             f'<path d="{rounded_polygon(star_points(64, 70, 40, 20), 5)}" fill="none" stroke="#f4ead2" stroke-width="2.5" opacity="0.8"/>')
    return defs, b


def star(filled):
    d, b = star_art(filled)
    return svg(128, 128, b, d)


def stars_row(n):
    """One, two or three of three stars: the stars of a level button."""
    parts, defs = "", ""
    places = [(56, 64, 0.62, -12), (128, 50, 0.8, 0), (200, 64, 0.62, 12)]
    order = [0, 1, 2]
    for i, (x, y, k, rot) in enumerate(places):
        d, b = star_art(order.index(i) < n, p=f"s{i}")
        defs += d
        parts += f'<g transform="translate({x} {y}) rotate({rot}) scale({k}) translate(-64 -68)">{b}</g>'
    return svg(256, 112, parts, defs)


# --- score bar and slider ---------------------------------------------------------------------

def scorebar_frame():
    defs = linear("t", [(0, "#6b4a28"), (0.3, "#8a6a44"), (1, "#a5855c")]) + blur("s", 2, 0.2)
    outer = rrect(4, 6, 312, 44, 22)
    b = (f'<path d="{rrect(4, 9, 312, 44, 22)}" fill="#2a1a08" opacity="0.3" filter="url(#s)"/>'
         f'<path d="{outer}" fill="#fff4dc"/>'
         f'<path d="{rrect(10, 12, 300, 32, 16)}" fill="url(#t)" opacity="0.55"/>'
         f'<path d="{rrect(10, 12, 300, 32, 16)}" fill="none" stroke="#6b4a28" stroke-width="2" opacity="0.5"/>'
         f'<path d="{outer}" fill="none" stroke="#c9975a" stroke-width="3"/>')
    return svg(320, 56, b, defs)


def scorebar_fill():
    defs = (linear("f", [(0, "#d6ff8a"), (0.5, "#7fd44a"), (1, "#4aa832")])
            + linear("g", [(0, ("#ffffff", 0.8)), (1, ("#ffffff", 0))]))
    b = (f'<path d="{rrect(10, 12, 300, 32, 16)}" fill="url(#f)"/>'
         f'<path d="{rrect(18, 15, 284, 10, 5)}" fill="url(#g)"/>'
         f'<path d="{rrect(10, 12, 300, 32, 16)}" fill="none" stroke="#2f8424" stroke-width="2"/>')
    return svg(320, 56, b, defs)


def scorebar_notch():
    b = (f'<path d="{rrect(4, 6, 8, 44, 4)}" fill="#6b4a28" opacity="0.8"/>'
         f'<path d="{rrect(5.5, 8, 5, 40, 2.5)}" fill="#ffffff"/>')
    return svg(16, 56, b)


def slider_track():
    defs = linear("t", [(0, "#c9ab78"), (1, "#ecdcb8")])
    b = (f'<path d="{rrect(2, 4, 252, 24, 12)}" fill="url(#t)"/>'
         f'<path d="{rrect(2, 4, 252, 24, 12)}" fill="none" stroke="#a8844e" stroke-width="2"/>')
    return svg(256, 32, b, defs)


def slider_fill():
    defs = linear("f", [(0, "#a6ec6e"), (1, "#43a52f")])
    b = (f'<path d="{rrect(2, 4, 252, 24, 12)}" fill="url(#f)"/>'
         f'<path d="{rrect(10, 7, 236, 6, 3)}" fill="#ffffff" opacity="0.5"/>'
         f'<path d="{rrect(2, 4, 252, 24, 12)}" fill="none" stroke="#2f8424" stroke-width="2"/>')
    return svg(256, 32, b, defs)


def slider_knob():
    defs = (radial("b", [(0, "#ffffff"), (0.7, "#f2f6ee"), (1, "#c9d6c0")], cx=0.4, cy=0.3, r=0.75)
            + blur("s", 2, 0.3))
    b = (f'<circle cx="33" cy="35" r="24" fill="#1c3310" opacity="0.3" filter="url(#s)"/>'
         f'<circle cx="32" cy="32" r="24" fill="url(#b)" stroke="#2f8424" stroke-width="4"/>'
         f'<circle cx="32" cy="32" r="9" fill="#5cc23e"/>')
    return svg(64, 64, b, defs)


# --- map nodes --------------------------------------------------------------------------------

NODE_COLORS = {
    "open": BLUE,
    "current": dict(top="#fff3a0", mid="#ffcc33", bot="#f0a400", lip="#c47a00", edge="#9a5e00"),
    "locked": dict(top="#e4e4de", mid="#b9b8b0", bot="#9c9a92", lip="#77766f", edge="#5f5e58"),
    # open buttons tinted by the level's goal
    "none": BLUE,
    "jelly": dict(top="#ffd0e8", mid="#ff7ab8", bot="#e0509a", lip="#b0306f", edge="#8e2458"),
    "block": dict(top="#ffd9a8", mid="#e0a05a", bot="#c27a36", lip="#8e5526", edge="#6e4320"),
    "color": GREEN,
    # deep enough under the white level number; the sugar cube itself is white
    "sugardrop": dict(top="#bdf2ee", mid="#2fa8b0", bot="#1e8290", lip="#14616c", edge="#0f4d56"),
    "jam": dict(top="#e8c0ff", mid="#b36ad6", bot="#8e40b6", lip="#6e2290", edge="#561a72"),
}


def map_node(kind):
    s = 128
    # "closed": the locked face with the lock as a small badge, so the number stays readable.
    cols = NODE_COLORS["locked" if kind == "closed" else kind]
    defs = (radial("b", [(0, cols["top"]), (0.55, cols["mid"]), (1, cols["bot"])], cx=0.4, cy=0.3, r=0.75)
            + linear("g", [(0, ("#ffffff", 0.75)), (1, ("#ffffff", 0))]) + blur("s", 3, 0.3) + blur("w", 5, 0.5))
    b = ""
    if kind == "current":
        b += '<circle cx="64" cy="62" r="58" fill="#fff6b0" opacity="0.9" filter="url(#w)"/>'
    b += (f'<ellipse cx="66" cy="112" rx="40" ry="9" fill="#1c3310" opacity="0.3" filter="url(#s)"/>'
          f'<circle cx="64" cy="68" r="46" fill="{cols["lip"]}"/>'
          f'<circle cx="64" cy="62" r="46" fill="#ffffff"/>'
          f'<circle cx="64" cy="62" r="39" fill="url(#b)"/>'
          f'<ellipse cx="56" cy="40" rx="24" ry="12" fill="url(#g)"/>'
          f'<circle cx="64" cy="62" r="39" fill="none" stroke="{cols["edge"]}" stroke-width="3"/>'
          f'<path d="M18 62 A46 46 0 0 1 110 62 L110 68 A46 46 0 0 1 18 68 Z" fill="none" stroke="{cols["edge"]}" stroke-width="3"/>')
    if kind == "locked":
        lock = (f'<path d="M52 60 V52 A12 12 0 0 1 76 52 V60" fill="none" stroke="#5f5e58" stroke-width="7" stroke-linecap="round"/>'
                f'<path d="{rrect(46, 58, 36, 28, 6)}" fill="#f4f2ea" stroke="#5f5e58" stroke-width="3"/>'
                f'<circle cx="64" cy="70" r="4" fill="#5f5e58"/><path d="M64 72 V78" stroke="#5f5e58" stroke-width="3.5" stroke-linecap="round"/>')
        b += lock
    if kind == "closed":
        b += ('<g transform="translate(94 92) scale(0.62) translate(-64 -69)">'
              '<circle cx="64" cy="72" r="30" fill="#5f5e58"/>'
              '<circle cx="64" cy="69" r="30" fill="#f4f2ea" stroke="#5f5e58" stroke-width="4"/>'
              f'<path d="M52 60 V52 A12 12 0 0 1 76 52 V60" fill="none" stroke="#5f5e58" stroke-width="7" stroke-linecap="round"/>'
              f'<path d="{rrect(46, 58, 36, 28, 6)}" fill="#d9d6cb" stroke="#5f5e58" stroke-width="3"/>'
              '<circle cx="64" cy="70" r="4" fill="#5f5e58"/><path d="M64 72 V78" stroke="#5f5e58" stroke-width="3.5" stroke-linecap="round"/>'
              '</g>')
    if kind == "current":
        b += sparkle(104, 22, 9) + sparkle(22, 96, 6, opacity=0.9)
    return svg(s, s, b, defs)


# --- items: boosters and currency --------------------------------------------------------------

def heart_art(p="h"):
    path = heart_path(64, 64, 52)
    defs = (radial(f"{p}b", [(0, "#ff9aa8"), (0.45, "#ff3d5c"), (1, "#b3122e")], cx=0.35, cy=0.3, r=0.8)
            + linear(f"{p}h", [(0, ("#ffffff", 0.95)), (1, ("#ffffff", 0))]) + blur(f"{p}s", 2.5)
            + f'<clipPath id="{p}k"><path d="{path}"/></clipPath>')
    b = (f'<path d="{path}" transform="translate(2 5)" fill="#3a0a10" opacity="0.3" filter="url(#{p}s)"/>'
         f'<path d="{path}" fill="url(#{p}b)"/>'
         f'<g clip-path="url(#{p}k)"><ellipse cx="40" cy="38" rx="21" ry="12" fill="url(#{p}h)" transform="rotate(-38 40 38)"/></g>'
         f'<path d="{path}" fill="none" stroke="#8e0e24" stroke-width="4" stroke-linejoin="round"/>'
         f'<circle cx="30" cy="44" r="4.5" fill="#ffffff"/>')
    return defs, b


def seed_art(p="e"):
    body = "M64 14 C90 30 104 62 98 88 C94 108 80 118 64 118 C48 118 34 108 30 88 C24 62 38 30 64 14 Z"
    defs = (radial(f"{p}b", [(0, "#ffe08a"), (0.45, "#f0a83a"), (1, "#a8621a")], cx=0.38, cy=0.3, r=0.8)
            + linear(f"{p}h", [(0, ("#ffffff", 0.9)), (1, ("#ffffff", 0))]) + blur(f"{p}s", 2.5)
            + f'<clipPath id="{p}k"><path d="{body}"/></clipPath>')
    b = (f'<path d="{body}" transform="translate(2 5) rotate(18 64 64)" fill="#3a2000" opacity="0.3" filter="url(#{p}s)"/>'
         f'<g transform="rotate(18 64 64)"><path d="{body}" fill="url(#{p}b)"/>'
         f'<g clip-path="url(#{p}k)">'
         f'<path d="M64 18 C56 50 56 90 64 118 M50 26 C40 56 42 96 52 116 M78 26 C88 56 86 96 76 116" fill="none" stroke="#b06a1c" stroke-width="3.5" opacity="0.55"/>'
         f'<ellipse cx="50" cy="50" rx="12" ry="24" fill="url(#{p}h)" transform="rotate(12 50 50)"/></g>'
         f'<path d="{body}" fill="none" stroke="#8a4e12" stroke-width="4"/>'
         f'<path d="M64 16 C62 8 66 2 72 0" fill="none" stroke="#3f8a26" stroke-width="4" stroke-linecap="round"/>'
         f'<path d="M68 6 C76 -2 88 0 94 4 C86 12 76 12 68 6 Z" fill="#67c03c" stroke="#2d6a18" stroke-width="2"/></g>'
         + sparkle(100, 28, 9))
    return defs, b


def seeds_pack(n):
    """Seeds sold in the store: a handful, a pouch, a basket."""
    defs, seed = seed_art()
    def one(x, y, k, rot):
        return f'<g transform="translate({x} {y}) rotate({rot}) scale({k}) translate(-64 -64)">{seed}</g>'
    if n == 1:
        b = one(44, 70, 0.55, -20) + one(84, 64, 0.55, 15) + one(64, 92, 0.55, 0)
    elif n == 2:
        pouch = "M30 60 C20 96 34 120 64 120 C94 120 108 96 98 60 C92 48 36 48 30 60 Z"
        b = (one(46, 38, 0.42, -25) + one(80, 36, 0.42, 20) + one(64, 28, 0.42, 0)
             + f'<path d="{pouch}" fill="#c98a4a" stroke="#6e4320" stroke-width="4"/>'
             f'<path d="M34 62 C48 70 80 70 94 62" fill="none" stroke="#6e4320" stroke-width="4"/>'
             f'<path d="M40 74 C38 92 44 106 56 112" fill="none" stroke="#e8b878" stroke-width="4" stroke-linecap="round"/>'
             f'<circle cx="64" cy="92" r="12" fill="#ffe066" stroke="#9a5e00" stroke-width="3"/>')
    else:
        basket = "M14 58 H114 L102 116 C100 122 96 124 90 124 H38 C32 124 28 122 26 116 Z"
        seeds = "".join(one(x, y, 0.4, r) for x, y, r in ((30, 44, -30), (52, 32, -10), (76, 30, 12), (98, 42, 30),
                                                         (42, 50, 5), (64, 44, -5), (86, 52, 20)))
        b = (seeds + f'<path d="{basket}" fill="#d69a58" stroke="#6e4320" stroke-width="4" stroke-linejoin="round"/>'
             + "".join(f'<path d="M{x} 60 L{x + (x - 64) * 0.12} 122" stroke="#8e5526" stroke-width="3"/>' for x in (34, 50, 64, 78, 94))
             + f'<path d="M22 80 H106 M26 100 H102" stroke="#8e5526" stroke-width="3"/>'
             f'<rect x="10" y="52" width="108" height="12" rx="6" fill="#c27a36" stroke="#6e4320" stroke-width="3.5"/>'
             + sparkle(110, 22, 10))
    return svg(128, 128, b, defs)


def _single(art):
    d, b = art()
    return svg(128, 128, b, d)


def spoon():
    defs = (linear("m", [(0, "#ffffff"), (0.5, "#d4dbe3"), (1, "#8e9aa8")], 0, 0, 1, 1)
            + blur("s", 2.5, 0.3))
    g = (f'<path d="M26 108 L70 64" stroke="#5c6878" stroke-width="16" stroke-linecap="round"/>'
         f'<path d="M26 108 L70 64" stroke="url(#m)" stroke-width="10" stroke-linecap="round"/>'
         f'<ellipse cx="84" cy="46" rx="22" ry="30" transform="rotate(45 84 46)" fill="url(#m)" stroke="#5c6878" stroke-width="4"/>'
         f'<ellipse cx="86" cy="44" rx="13" ry="19" transform="rotate(45 86 44)" fill="#8e9aa8" opacity="0.35"/>'
         f'<ellipse cx="76" cy="34" rx="6" ry="10" transform="rotate(45 76 34)" fill="#ffffff" opacity="0.9"/>'
         f'<path d="M30 100 L58 72" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.8"/>')
    b = f'<g transform="translate(3 5)" opacity="0.3" filter="url(#s)">{g}</g>' + g + sparkle(104, 96, 10, "#fff3a0")
    return svg(128, 128, b, defs)


GLOVE = "#ffffff"


def finger():
    """A white glove pointing up, with magic at the fingertip."""
    defs = blur("s", 2.5, 0.3) + blur("g", 4, 0.8) + linear("w", [(0, "#ffffff"), (1, "#dfe6ee")])
    hand = ("M52 60 L52 24 C52 14 68 14 68 24 L68 56 C70 50 84 50 86 58 C90 52 102 54 102 64 "
            "L102 84 C102 104 88 118 70 118 L62 118 C46 118 34 108 30 94 L24 76 C22 66 34 62 40 70 L52 82 Z")
    g = (f'<path d="{hand}" fill="url(#w)" stroke="#6a7a8c" stroke-width="4" stroke-linejoin="round"/>'
         f'<path d="M68 58 L68 72 M86 60 L86 74" stroke="#6a7a8c" stroke-width="3" stroke-linecap="round"/>'
         f'<path d="M40 112 C50 100 80 100 92 112" fill="none" stroke="#9ad8ff" stroke-width="6" stroke-linecap="round"/>')
    b = (f'<g transform="translate(3 5)" opacity="0.3" filter="url(#s)"><path d="{hand}"/></g>' + g
         + f'<circle cx="60" cy="14" r="14" fill="#fff3a0" opacity="0.9" filter="url(#g)"/>'
         + sparkle(60, 12, 14, "#ffffff") + sparkle(84, 26, 6, "#fff3a0") + sparkle(36, 28, 5, "#fff3a0"))
    return svg(128, 128, b, defs)


def hand():
    """An open white glove between two swap arrows: two chips change places."""
    defs = blur("s", 2.5, 0.3) + linear("w", [(0, "#ffffff"), (1, "#dfe6ee")])
    glove = ("M44 110 C34 96 30 80 30 66 L30 52 C30 44 40 44 40 52 L40 64 L42 30 C42 22 52 22 52 30 "
             "L52 60 L54 24 C54 16 64 16 64 24 L64 60 L66 30 C66 22 76 22 76 30 L76 66 L84 54 "
             "C88 46 98 50 94 60 L82 90 C78 102 72 110 64 112 Z")
    arrows = (f'<path d="M16 44 A50 50 0 0 1 44 12" fill="none" stroke="#2c92d8" stroke-width="8" stroke-linecap="round"/>'
              f'<path d="{rounded_polygon([(40, 2), (56, 12), (40, 22)], 2)}" fill="#2c92d8"/>'
              f'<path d="M112 84 A50 50 0 0 1 86 116" fill="none" stroke="#43a52f" stroke-width="8" stroke-linecap="round"/>'
              f'<path d="{rounded_polygon([(90, 106), (74, 116), (90, 126)], 2)}" fill="#43a52f"/>')
    b = (f'<g transform="translate(3 5)" opacity="0.3" filter="url(#s)"><path d="{glove}"/></g>' + arrows
         + f'<path d="{glove}" fill="url(#w)" stroke="#6a7a8c" stroke-width="4" stroke-linejoin="round"/>'
         + f'<path d="M40 100 C50 92 66 92 74 100" fill="none" stroke="#ff9a2e" stroke-width="6" stroke-linecap="round"/>')
    return svg(128, 128, b, defs)


def shaker():
    """A sugar shaker that shuffles the board."""
    defs = (linear("g", [(0, ("#e8f6ff", 0.95)), (0.5, ("#c4e6fa", 0.9)), (1, ("#9ccbe8", 0.95))], 0, 0, 1, 0)
            + linear("c", [(0, "#ffd0e4"), (1, "#f07ab0")], 0, 0, 1, 0) + blur("s", 2.5, 0.3))
    jar = rrect(30, 44, 60, 72, 16)
    cap = "M34 46 C34 22 86 22 86 46 Z"
    g = (f'<path d="{jar}" fill="url(#g)" stroke="#4a7fa8" stroke-width="4"/>'
         f'<path d="{rrect(36, 74, 48, 38, 10)}" fill="#ffffff" opacity="0.95"/>'
         f'<path d="{rrect(36, 74, 48, 38, 10)}" fill="none" stroke="#b9d4e8" stroke-width="2"/>'
         f'<path d="M38 54 V100" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.9"/>'
         f'<path d="{cap}" fill="url(#c)" stroke="#a83a70" stroke-width="4" stroke-linejoin="round"/>'
         f'<rect x="28" y="42" width="64" height="10" rx="5" fill="#f07ab0" stroke="#a83a70" stroke-width="3.5"/>'
         + "".join(f'<circle cx="{x}" cy="{y}" r="2.6" fill="#a83a70"/>' for x, y in ((50, 34), (60, 30), (70, 34), (60, 39))))
    b = (f'<g transform="translate(3 5)" opacity="0.3" filter="url(#s)"><path d="{jar}"/><path d="{cap}"/></g>'
         f'<g transform="rotate(-24 60 70)">{g}</g>'
         + "".join(f'<rect x="{x}" y="{y}" width="6" height="6" rx="1.5" fill="#ffffff" stroke="#9fb3c8" stroke-width="1.5" transform="rotate({r} {x + 3} {y + 3})"/>'
                   for x, y, r in ((14, 20, 20), (24, 6, -10), (6, 40, 35), (100, 98, 15)))
         + sparkle(108, 30, 11, "#fff3a0") + sparkle(96, 12, 5))
    return svg(128, 128, b, defs)


def bombs():
    """Start-up booster: bombs on the board."""
    a = chips.special("orange", "simplebomb")
    c = chips.special("red", "crossbomb")
    return svg(128, 128, nest(c, 48, 2, 78, 78, 10) + nest(a, 2, 46, 80, 80, -8) + sparkle(24, 24, 11, "#fff3a0")
               + sparkle(108, 104, 7))


def ladybird_item():
    return svg(128, 128, nest(chips.ladybird_sprite("red"), 4, 4, 120, 120, -20))


def rainbow_item():
    return svg(128, 128, nest(chips.rainbowheart(), 4, 6, 120, 120) + sparkle(20, 20, 9))


def moves():
    """Extra moves: two curved arrows that swap places."""
    defs = blur("s", 2.5, 0.3) + linear("a", [(0, "#a6ec6e"), (1, "#43a52f")]) + linear("b", [(0, "#9fe2ff"), (1, "#2c92d8")])
    up = "M26 70 C26 40 46 24 76 26 L76 12 L106 38 L76 62 L76 48 C58 46 46 54 44 70 Z"
    down = "M102 58 C102 88 82 104 52 102 L52 116 L22 90 L52 66 L52 80 C70 82 82 74 84 58 Z"
    b = (f'<g transform="translate(3 5)" opacity="0.3" filter="url(#s)"><path d="{up}"/><path d="{down}"/></g>'
         f'<path d="{up}" fill="url(#a)" stroke="#236a1a" stroke-width="4" stroke-linejoin="round"/>'
         f'<path d="{down}" fill="url(#b)" stroke="#185a90" stroke-width="4" stroke-linejoin="round"/>'
         f'<path d="M34 62 C36 44 50 34 70 34" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.7"/>'
         f'<path d="M92 66 C90 80 82 88 70 92" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.6"/>')
    return svg(128, 128, b, defs)


def clock():
    """Extra time: an alarm clock."""
    defs = (radial("b", [(0, "#bfeaff"), (0.6, "#44b4f2"), (1, "#1f6fae")], cx=0.38, cy=0.3, r=0.8)
            + blur("s", 2.5, 0.3))
    b = (f'<circle cx="66" cy="74" r="46" fill="#0c2a40" opacity="0.3" filter="url(#s)"/>'
         f'<path d="M34 112 L42 100 M94 112 L86 100" stroke="#185a90" stroke-width="8" stroke-linecap="round"/>'
         f'<circle cx="30" cy="30" r="16" fill="#ffcc33" stroke="#9a5e00" stroke-width="4"/>'
         f'<circle cx="98" cy="30" r="16" fill="#ffcc33" stroke="#9a5e00" stroke-width="4"/>'
         f'<circle cx="64" cy="70" r="44" fill="url(#b)" stroke="#185a90" stroke-width="4"/>'
         f'<circle cx="64" cy="70" r="33" fill="#ffffff" stroke="#9cc8e8" stroke-width="3"/>'
         + "".join(f'<circle cx="{f(64 + 26 * math.cos(math.radians(a)))}" cy="{f(70 + 26 * math.sin(math.radians(a)))}" r="2.6" fill="#185a90"/>' for a in range(0, 360, 90))
         + f'<path d="M64 70 L64 48 M64 70 L80 78" stroke="#24405a" stroke-width="6" stroke-linecap="round"/>'
         f'<circle cx="64" cy="70" r="5" fill="#ff4d5e"/>'
         f'<ellipse cx="44" cy="42" rx="14" ry="7" fill="#ffffff" opacity="0.6" transform="rotate(-35 44 42)"/>')
    return svg(128, 128, b, defs)


def wheel_art(size, sectors=8, bulbs=True):
    """The spin wheel face: eight sectors centred on multiples of 45 degrees, a rim with lights."""
    c = size / 2
    R = size * 0.46
    cols = ["#fff1c2", "#9ee07a", "#8fd3ff", "#ffb58a", "#d7b4ff", "#ffe066", "#8fe3c8", "#ff9fb8"]
    defs = (radial("r", [(0.85, "#ffd24a"), (0.93, "#f0a400"), (1, "#b87000")], r=0.5)
            + radial("sh", [(0.6, ("#000000", 0)), (1, ("#3a2000", 0.25))], r=0.5) + blur("s", size / 120, 0.2))
    b = f'<circle cx="{c + size * 0.01}" cy="{c + size * 0.02}" r="{R * 1.08}" fill="#1c3310" opacity="0.35" filter="url(#s)"/>'
    b += f'<circle cx="{c}" cy="{c}" r="{R * 1.08}" fill="url(#r)" stroke="#8a5200" stroke-width="{size / 100}"/>'
    for i in range(sectors):
        a0 = math.radians(i * 360 / sectors - 90 - 180 / sectors)
        a1 = math.radians(i * 360 / sectors - 90 + 180 / sectors)
        x0, y0 = c + R * math.cos(a0), c + R * math.sin(a0)
        x1, y1 = c + R * math.cos(a1), c + R * math.sin(a1)
        b += f'<path d="M{f(c)} {f(c)} L{f(x0)} {f(y0)} A{f(R)} {f(R)} 0 0 1 {f(x1)} {f(y1)} Z" fill="{cols[i % 8]}"/>'
    b += f'<circle cx="{c}" cy="{c}" r="{R}" fill="url(#sh)"/>'
    for i in range(sectors):
        a = math.radians(i * 360 / sectors - 90 - 180 / sectors)
        b += (f'<path d="M{f(c)} {f(c)} L{f(c + R * math.cos(a))} {f(c + R * math.sin(a))}" stroke="#ffffff" '
              f'stroke-width="{size / 80}" stroke-linecap="round" opacity="0.9"/>')
    b += f'<circle cx="{c}" cy="{c}" r="{R}" fill="none" stroke="#b87000" stroke-width="{size / 90}"/>'
    if bulbs:
        for i in range(sectors * 2):
            a = math.radians(i * 360 / (sectors * 2) - 90 - 180 / sectors)
            x, y = c + R * 1.04 * math.cos(a), c + R * 1.04 * math.sin(a)
            col = "#ffffff" if i % 2 else "#fff3a0"
            b += f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(size / 60)}" fill="{col}" stroke="#b87000" stroke-width="{f(size / 300)}"/>'
    b += f'<circle cx="{c}" cy="{c}" r="{R * 0.16}" fill="#ffd24a" stroke="#b87000" stroke-width="{size / 100}"/>'
    return defs, b


def spin_wheel():
    d, b = wheel_art(512)
    return svg(512, 512, b, d)


def spin_item():
    d, b = wheel_art(128, bulbs=False)
    return svg(128, 128, b + sparkle(108, 18, 10), d)


def spin_pointer():
    """Hangs over the top of the wheel and points down at the winning sector."""
    defs = (linear("p", [(0, "#fff3a0"), (0.5, "#ffcc33"), (1, "#e09400")], 0, 0, 1, 0) + blur("s", 2.5, 0.3)
            + radial("r", [(0, "#ff9aa8"), (0.5, "#ec3b45"), (1, "#a8162a")], cx=0.38, cy=0.32, r=0.7))
    d = rounded_polygon([(8, 14), (88, 14), (48, 122)], 9)
    b = (f'<path d="{d}" fill="#3a2000" opacity="0.3" transform="translate(2 4)" filter="url(#s)"/>'
         f'<path d="{d}" fill="url(#p)" stroke="#9a5e00" stroke-width="4" stroke-linejoin="round"/>'
         f'<path d="M22 22 L44 82" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.6"/>'
         f'<circle cx="48" cy="36" r="13" fill="url(#r)" stroke="#7d0e1e" stroke-width="3"/>'
         f'<circle cx="44" cy="32" r="4" fill="#ffffff" opacity="0.9"/>')
    return svg(96, 128, b, defs)


def spin_hub():
    rb = round_button(GREEN, False)
    return svg(144, 144, nest(rb, 0, 0, 144, 144) + nest(icon(ICONS["star"]), 36, 30, 72, 72))


def padlock():
    defs = (linear("m", [(0, "#ffe27a"), (1, "#d89a00")], 0, 0, 1, 1) + blur("s", 2.5, 0.3)
            + linear("s2", [(0, "#f2f4f6"), (1, "#9aa4b0")], 0, 0, 1, 0))
    b = (f'<path d="{rrect(28, 54, 72, 62, 14)}" fill="#3a2a00" opacity="0.3" transform="translate(3 5)" filter="url(#s)"/>'
         f'<path d="M40 58 V42 A24 24 0 0 1 88 42 V58" fill="none" stroke="#5c6878" stroke-width="16" stroke-linecap="round"/>'
         f'<path d="M40 58 V42 A24 24 0 0 1 88 42 V58" fill="none" stroke="url(#s2)" stroke-width="9" stroke-linecap="round"/>'
         f'<path d="{rrect(28, 54, 72, 62, 14)}" fill="url(#m)" stroke="#9a5e00" stroke-width="4"/>'
         f'<path d="{rrect(34, 60, 60, 14, 7)}" fill="#ffffff" opacity="0.45"/>'
         f'<circle cx="64" cy="82" r="8" fill="#6a4200"/><path d="M64 84 V100" stroke="#6a4200" stroke-width="7" stroke-linecap="round"/>')
    return svg(128, 128, b, defs)


# --- goal badges -----------------------------------------------------------------------------

def goal(kind):
    if kind == "none":
        return trophy()
    if kind == "jelly":
        return svg(128, 128, nest(board.jelly(2), 10, 10, 108, 108) + nest(chips.chip("red"), 30, 30, 68, 68))
    if kind == "block":
        return svg(128, 128, nest(board.block(3), 8, 8, 112, 112))
    if kind == "color":
        return svg(128, 128, nest(chips.chip("blue"), 46, 4, 72, 72) + nest(chips.chip("yellow"), 2, 26, 72, 72)
                   + nest(chips.chip("red"), 38, 54, 72, 72))
    if kind == "sugardrop":
        return svg(128, 128, nest(chips.sugar(), 14, 0, 100, 100) + nest(board.sugar_exit(), 14, 36, 100, 100))
    if kind == "jam":
        return jam_jar()
    raise ValueError(kind)


def trophy():
    defs = (linear("g", [(0, "#fff3a0"), (0.5, "#ffcc33"), (1, "#d98e00")], 0, 0, 1, 0) + blur("s", 2.5, 0.3))
    cup = "M32 20 H96 V44 C96 66 82 78 64 78 C46 78 32 66 32 44 Z"
    b = (f'<g transform="translate(3 5)" opacity="0.3" filter="url(#s)"><path d="{cup}"/><rect x="38" y="96" width="52" height="20" rx="5"/></g>'
         f'<path d="M34 30 C14 30 14 58 38 60 M94 30 C114 30 114 58 90 60" fill="none" stroke="#b87000" stroke-width="8"/>'
         f'<path d="M34 30 C14 30 14 58 38 60 M94 30 C114 30 114 58 90 60" fill="none" stroke="#ffd24a" stroke-width="4"/>'
         f'<path d="{cup}" fill="url(#g)" stroke="#9a5e00" stroke-width="4" stroke-linejoin="round"/>'
         f'<path d="M56 76 H72 L76 98 H52 Z" fill="url(#g)" stroke="#9a5e00" stroke-width="4" stroke-linejoin="round"/>'
         f'<rect x="38" y="96" width="52" height="20" rx="5" fill="#8a5a2b" stroke="#5a3a14" stroke-width="4"/>'
         f'<path d="M44 28 V48" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>'
         f'<path d="{rounded_polygon(star_points(64, 46, 15, 7), 2)}" fill="#ffffff" opacity="0.9"/>')
    return svg(128, 128, b, defs)


def jam_jar():
    defs = (linear("g", [(0, ("#eaf6ff", 0.9)), (0.5, ("#d0e8f8", 0.55)), (1, ("#b8d6ec", 0.9))], 0, 0, 1, 0)
            + linear("j", [(0, "#b35fcc"), (1, "#6e2290")]) + blur("s", 2.5, 0.3))
    jar = rrect(26, 34, 76, 84, 18)
    b = (f'<path d="{jar}" fill="#1c1030" opacity="0.3" transform="translate(3 5)" filter="url(#s)"/>'
         f'<path d="{rrect(30, 48, 68, 66, 14)}" fill="url(#j)"/>'
         f'<path d="{jar}" fill="url(#g)" stroke="#4a6a88" stroke-width="4"/>'
         f'<path d="M36 46 V104" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.8"/>'
         f'<path d="M22 30 C30 16 98 16 106 30 L100 40 C90 34 38 34 28 40 Z" fill="#ff6a7a" stroke="#a8243a" stroke-width="3.5" stroke-linejoin="round"/>'
         + "".join(f'<circle cx="{x}" cy="{y}" r="3" fill="#ffffff" opacity="0.85"/>' for x, y in ((40, 28), (56, 24), (72, 24), (88, 28)))
         + f'<path d="M30 36 H98" stroke="#a8243a" stroke-width="4" stroke-linecap="round"/>'
         f'<circle cx="74" cy="84" r="12" fill="#ffffff" opacity="0.85"/>'
         f'<path d="{heart_path(74, 84, 7)}" fill="#b35fcc"/>')
    return svg(128, 128, b, defs)


# --- effects and particles ---------------------------------------------------------------------

def particle(kind):
    s = 64
    if kind == "glow":
        defs = radial("g", [(0, ("#ffffff", 1)), (0.35, ("#ffffff", 0.6)), (1, ("#ffffff", 0))], r=0.5)
        return svg(s, s, '<circle cx="32" cy="32" r="32" fill="url(#g)"/>', defs)
    if kind == "sparkle":
        defs = blur("g", 2, 0.6)
        return svg(s, s, f'<g filter="url(#g)" opacity="0.7">{sparkle(32, 32, 26)}</g>' + sparkle(32, 32, 28, thin=0.16)
                   + '<circle cx="32" cy="32" r="4" fill="#ffffff"/>', defs)
    if kind == "circle":
        defs = radial("g", [(0.8, ("#ffffff", 1)), (1, ("#ffffff", 0))], r=0.5)
        return svg(s, s, '<circle cx="32" cy="32" r="31" fill="url(#g)"/>', defs)
    if kind == "star":
        d, b = star_art(True, "p")
        return svg(s, s, f'<g transform="scale(0.5)">{b}</g>', d)
    if kind == "stone":
        d = rounded_polygon([(10, 22), (34, 8), (56, 20), (50, 50), (20, 54)], 6)
        return svg(s, s, f'<path d="{d}" fill="#a8a49c" stroke="#55524d" stroke-width="3"/>'
                   f'<path d="M18 24 L34 14" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.6"/>')
    if kind == "wood":
        d = rounded_polygon([(6, 40), (46, 10), (58, 18), (18, 54)], 3)
        return svg(s, s, f'<path d="{d}" fill="#d69a58" stroke="#6e4320" stroke-width="3"/>'
                   f'<path d="M16 40 L44 20" stroke="#f2c88c" stroke-width="2" opacity="0.8"/>')
    if kind == "leaf":
        return svg(s, s, '<path d="M8 56 C10 24 30 8 58 6 C56 34 40 54 8 56 Z" fill="#67c03c" stroke="#2d6a18" stroke-width="3"/>'
                   '<path d="M10 54 C24 40 38 26 52 12" stroke="#2d6a18" stroke-width="2" fill="none" opacity="0.6"/>')
    if kind == "jelly":
        return svg(s, s, '<path d="M32 6 C50 6 58 22 56 36 C54 52 42 58 32 58 C18 58 6 48 8 32 C10 16 18 6 32 6 Z" fill="#ff8fc8" opacity="0.8" stroke="#ee5fa6" stroke-width="3"/>'
                   '<ellipse cx="24" cy="22" rx="8" ry="5" fill="#ffffff" opacity="0.7" transform="rotate(-30 24 22)"/>')
    if kind == "sugar":
        return svg(s, s, f'<path d="{rounded_polygon([(12, 14), (50, 10), (54, 50), (14, 54)], 5)}" fill="#ffffff" stroke="#9fb3c8" stroke-width="3"/>'
                   f'<path d="M16 18 L46 15" stroke="#dfe7f1" stroke-width="3"/>')
    if kind == "jam":
        return svg(s, s, '<path d="M32 4 C42 18 56 30 56 42 A24 20 0 0 1 8 42 C8 30 22 18 32 4 Z" fill="#9440b6" stroke="#5a1678" stroke-width="3"/>'
                   '<ellipse cx="22" cy="38" rx="5" ry="8" fill="#ffffff" opacity="0.5"/>')
    raise ValueError(kind)


def effect_ring():
    defs = blur("g", 4, 0.2)
    b = ('<circle cx="64" cy="64" r="52" fill="none" stroke="#ffffff" stroke-width="14" opacity="0.6" filter="url(#g)"/>'
         '<circle cx="64" cy="64" r="52" fill="none" stroke="#ffffff" stroke-width="5"/>')
    return svg(128, 128, b, defs)


def effect_wave():
    """The streak a line bomb sends along a row; it points right."""
    defs = (linear("w", [(0, ("#ffffff", 0)), (0.7, ("#ffffff", 0.75)), (1, ("#ffffff", 1))], 0, 0, 1, 0)
            + linear("c", [(0, ("#fff3a0", 0)), (1, ("#fff3a0", 0.9))], 0, 0, 1, 0) + blur("g", 4, 0.3))
    b = ('<path d="M0 32 C120 8 200 12 248 32 C200 52 120 56 0 32 Z" fill="url(#c)" filter="url(#g)"/>'
         '<path d="M0 32 C120 20 210 22 250 32 C210 42 120 44 0 32 Z" fill="url(#w)"/>')
    return svg(256, 64, b, defs)


def bomb_arrow():
    """One arm of a cross bomb: an arrow pointing right (turned for the other arms)."""
    pts = [(4, 24), (38, 24), (38, 10), (60, 32), (38, 54), (38, 40), (4, 40)]
    d = rounded_polygon(pts, 3)
    defs = blur("g", 3, 0.5)
    b = (f'<path d="{d}" fill="#fffbe0" stroke="#fffbe0" stroke-width="8" stroke-linejoin="round" opacity="0.6" filter="url(#g)"/>'
         f'<path d="{d}" fill="#ffffff" stroke="#5a3a6a" stroke-width="3.5" stroke-linejoin="round"/>')
    return svg(64, 64, b, defs)


def pixel():
    return svg(8, 8, '<rect width="8" height="8" fill="#ffffff"/>')


# --- index ------------------------------------------------------------------------------------

def sprites():
    out = {}

    def add(name, file, text, w, h, border=None, pivot=(0.5, 0.5), size=None):
        out[name] = (file, text, size or (w * PX, h * PX), pivot, border)

    add("panel", "ui/panel.svg", panel(), 192, 192, [56, 56, 56, 56])
    add("panel_inner", "ui/panel_inner.svg", panel_inner(), 96, 96, [28, 28, 28, 28])
    add("ribbon", "ui/ribbon.svg", ribbon(), 384, 112, [96, 40, 96, 40])
    for cname, c in (("green", GREEN), ("blue", BLUE)):
        add(f"button_{cname}", f"ui/button_{cname}.svg", button(c, False), 240, 104, [48, 48, 48, 48])
        add(f"button_{cname}_pressed", f"ui/button_{cname}_pressed.svg", button(c, True), 240, 104, [48, 48, 48, 48])
        add(f"button_round_{cname}", f"ui/button_round_{cname}.svg", round_button(c, False), 112, 112)
        add(f"button_round_{cname}_pressed", f"ui/button_round_{cname}_pressed.svg", round_button(c, True), 112, 112)
    for n, g in ICONS.items():
        add(f"icon_{n}", f"icons/icon_{n}.svg", icon(g), 96, 96)
    add("star", "ui/star.svg", star(True), 128, 128)
    add("star_empty", "ui/star_empty.svg", star(False), 128, 128)
    for n in (1, 2, 3):
        add(f"stars_{n}", f"ui/stars_{n}.svg", stars_row(n), 256, 112)
    add("scorebar_frame", "ui/scorebar_frame.svg", scorebar_frame(), 320, 56, [28, 28, 28, 28])
    add("scorebar_fill", "ui/scorebar_fill.svg", scorebar_fill(), 320, 56, [28, 28, 28, 28])
    add("scorebar_notch", "ui/scorebar_notch.svg", scorebar_notch(), 16, 56)
    add("slider_track", "ui/slider_track.svg", slider_track(), 256, 32, [16, 14, 16, 14])
    add("slider_fill", "ui/slider_fill.svg", slider_fill(), 256, 32, [16, 14, 16, 14])
    add("slider_knob", "ui/slider_knob.svg", slider_knob(), 64, 64)
    for k in NODE_COLORS:
        if k != "none":
            add(f"map_node_{k}", f"map/map_node_{k}.svg", map_node(k), 128, 128)
    add("map_node_closed", "map/map_node_closed.svg", map_node("closed"), 128, 128)
    out["map_node_none"] = ("map/map_node_open.svg",) + out["map_node_open"][1:]
    for n in (1, 2, 3):
        add(f"seeds_pack_{n}", f"items/seeds_pack_{n}.svg", seeds_pack(n), 128, 128)
    heart = _single(heart_art)
    seed = _single(seed_art)
    add("heart", "items/heart.svg", heart, 128, 128)
    add("seed", "items/seed.svg", seed, 128, 128)
    items = {
        "life": ("items/heart.svg", heart), "seed": ("items/seed.svg", seed),
        "spoon": ("items/item_spoon.svg", spoon()), "finger": ("items/item_finger.svg", finger()),
        "hand": ("items/item_hand.svg", hand()), "shaker": ("items/item_shaker.svg", shaker()),
        "bombs": ("items/item_bombs.svg", bombs()), "ladybird": ("items/item_ladybird.svg", ladybird_item()),
        "rainbow": ("items/item_rainbow.svg", rainbow_item()), "move": ("items/item_move.svg", moves()),
        "time": ("items/item_time.svg", clock()), "spin": ("items/item_spin.svg", spin_item()),
    }
    for n, (file, text) in items.items():
        add(f"item_{n}", file, text, 128, 128)
    add("booster_locked", "items/booster_locked.svg", padlock(), 128, 128)
    add("spin_wheel", "ui/spin_wheel.svg", spin_wheel(), 512, 512)
    add("spin_pointer", "ui/spin_pointer.svg", spin_pointer(), 96, 128, pivot=(0.5, 0.05))
    add("spin_hub", "ui/spin_hub.svg", spin_hub(), 144, 144)
    for k in ("none", "jelly", "block", "color", "sugardrop", "jam"):
        add(f"goal_{k}", f"goals/goal_{k}.svg", goal(k), 128, 128)
    for k in ("glow", "sparkle", "circle", "star", "stone", "wood", "leaf", "jelly", "sugar", "jam"):
        add(f"particle_{k}", f"effects/particle_{k}.svg", particle(k), 64, 64, size=(0.2, 0.2))
    add("effect_ring", "effects/effect_ring.svg", effect_ring(), 128, 128, size=(0.7, 0.7))
    add("effect_wave", "effects/effect_wave.svg", effect_wave(), 256, 64, size=(1.4, 0.35), pivot=(1.0, 0.5))
    add("bomb_arrow", "effects/bomb_arrow.svg", bomb_arrow(), 64, 64, size=(0.35, 0.35), pivot=(0.0, 0.5))
    add("pixel", "ui/pixel.svg", pixel(), 8, 8, size=(0.08, 0.08))
    out.update(scenery.sprites())
    return out

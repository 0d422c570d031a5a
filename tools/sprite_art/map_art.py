"""The later sections of the level map: the orchard, the woods, the hills and the evening
meadow. Each is a 1024 x 2048 stretch of the path like the first two (scenery.py): the path
enters at the middle of the bottom edge and leaves at the middle of the top edge, and the
ground is the shared meadow green along both edges, so any two sections join without a seam
while the middle of each has its own look.

The level button places of each section (`section_places`, also listed in each picture's
description) are the "Buttons" places of its template in assets/templates/map.json, in world
units: x = (px - 512) / 100, y = (2048 - py) / 100."""
import math
import random

from common import svg, f, radial, linear, sparkle, rounded_polygon, star_points
from scenery import MAP_W, MAP_H, PATHS, PLACES_PER_LOCATION, smooth, sample, even_places, daisy

EDGE = "#7cc456"  # the ground colour every section has along its top and bottom edges


def mirrored(path):
    return [(MAP_W - x, y) for x, y in path]


# Each look: its path, the ground colour in the middle, and how the path is paved.
LOOKS = {
    3: {"name": "orchard", "path": mirrored(PATHS[1]), "ground": "#94d264"},
    4: {"name": "woods", "path": mirrored(PATHS[2]), "ground": "#4f9640"},
    5: {"name": "hills", "path": PATHS[1], "ground": "#a6cf62"},
    6: {"name": "evening", "path": PATHS[2], "ground": "#5a7fa0"},
}


def section_places(n):
    """Where the level buttons of section n stand (pixels from its top-left), bottom first."""
    poly = sample(LOOKS[n]["path"], 1200)
    return [(round(x), round(y)) for x, y in even_places(poly, PLACES_PER_LOCATION, 1900, 150)]


def fruit_tree(x, y, s, rnd, fruit):
    o = f'<ellipse cx="{f(x + s * 0.3)}" cy="{f(y + s * 0.6)}" rx="{f(s)}" ry="{f(s * 0.5)}" fill="#2f6a22" fill-opacity="0.35"/>'
    o += (f'<rect x="{f(x - s * 0.12)}" y="{f(y + s * 0.2)}" width="{f(s * 0.24)}" height="{f(s * 0.7)}" rx="{f(s * 0.08)}" fill="#8a5a2b"/>'
          f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(s)}" fill="#3f9a32"/>'
          f'<circle cx="{f(x - s * 0.22)}" cy="{f(y - s * 0.2)}" r="{f(s * 0.72)}" fill="#5cb843"/>'
          f'<circle cx="{f(x - s * 0.36)}" cy="{f(y - s * 0.38)}" r="{f(s * 0.3)}" fill="#8ad462"/>')
    for _ in range(6):
        a = rnd.uniform(0, 2 * math.pi)
        rr = rnd.uniform(0.25, 0.78) * s
        fx, fy = x + rr * math.cos(a), y + rr * math.sin(a)
        o += (f'<circle cx="{f(fx)}" cy="{f(fy)}" r="{f(s * 0.13)}" fill="{fruit}" stroke="#7a2a10" stroke-width="2"/>'
              f'<circle cx="{f(fx - s * 0.04)}" cy="{f(fy - s * 0.05)}" r="{f(s * 0.04)}" fill="#ffffff" fill-opacity="0.7"/>')
    return o


def pine(x, y, s, dark=False):
    greens = ("#1f5a2a", "#2f7a36", "#4a9a48") if dark else ("#2f7436", "#3f9444", "#62b856")
    o = f'<ellipse cx="{f(x + s * 0.3)}" cy="{f(y + s * 0.5)}" rx="{f(s)}" ry="{f(s * 0.55)}" fill="#17381a" fill-opacity="0.35"/>'
    o += f'<path d="{rounded_polygon(star_points(x, y, s, s * 0.62, 8), s * 0.08)}" fill="{greens[0]}"/>'
    o += f'<path d="{rounded_polygon(star_points(x, y, s * 0.7, s * 0.44, 8, -67.5), s * 0.06)}" fill="{greens[1]}"/>'
    o += f'<path d="{rounded_polygon(star_points(x, y, s * 0.38, s * 0.24, 8), s * 0.04)}" fill="{greens[2]}"/>'
    return o


def mushroom(x, y, cap="#ff5a5a"):
    return (f'<rect x="{f(x - 6)}" y="{f(y)}" width="12" height="18" rx="4" fill="#fff4dc" stroke="#b89a6a" stroke-width="2"/>'
            f'<path d="M{f(x - 20)} {f(y + 4)} A20 16 0 0 1 {f(x + 20)} {f(y + 4)} Z" fill="{cap}" stroke="#6a1a20" stroke-width="3"/>'
            f'<circle cx="{f(x - 6)}" cy="{f(y - 4)}" r="3" fill="#ffffff"/><circle cx="{f(x + 7)}" cy="{f(y - 2)}" r="2.5" fill="#ffffff"/>')


def rock(x, y, s, rnd):
    pts = []
    for i in range(7):
        a = 2 * math.pi * i / 7
        r = s * rnd.uniform(0.75, 1.0)
        pts.append((x + r * math.cos(a), y + r * 0.7 * math.sin(a)))
    return (f'<ellipse cx="{f(x + s * 0.2)}" cy="{f(y + s * 0.5)}" rx="{f(s)}" ry="{f(s * 0.45)}" fill="#3a5a22" fill-opacity="0.35"/>'
            f'<path d="{rounded_polygon(pts, s * 0.25)}" fill="#a9a49a" stroke="#6e6a60" stroke-width="3"/>'
            f'<ellipse cx="{f(x - s * 0.25)}" cy="{f(y - s * 0.25)}" rx="{f(s * 0.35)}" ry="{f(s * 0.18)}" fill="#ffffff" fill-opacity="0.35"/>')


def sheep(x, y, s):
    wool = "".join(f'<circle cx="{f(x + dx * s)}" cy="{f(y + dy * s)}" r="{f(0.42 * s)}"/>'
                   for dx, dy in ((-0.4, 0), (0, -0.25), (0.4, 0), (0, 0.22), (-0.2, 0.1), (0.2, 0.1)))
    return (f'<ellipse cx="{f(x + s * 0.2)}" cy="{f(y + s * 0.55)}" rx="{f(s)}" ry="{f(s * 0.35)}" fill="#3a5a22" fill-opacity="0.3"/>'
            f'<g fill="#fbfbf4" stroke="#cfcab8" stroke-width="2">{wool}</g>'
            f'<ellipse cx="{f(x + s * 0.82)}" cy="{f(y - s * 0.05)}" rx="{f(s * 0.26)}" ry="{f(s * 0.2)}" fill="#3a3430"/>'
            f'<circle cx="{f(x + s * 0.9)}" cy="{f(y - s * 0.1)}" r="{f(s * 0.04)}" fill="#ffffff"/>')


def lantern(x, y):
    return (f'<circle cx="{f(x)}" cy="{f(y - 44)}" r="46" fill="url(#glow)"/>'
            f'<rect x="{f(x - 3)}" y="{f(y - 40)}" width="6" height="46" fill="#4a3220"/>'
            f'<rect x="{f(x - 12)}" y="{f(y - 62)}" width="24" height="26" rx="6" fill="#ffd86a" stroke="#6a4a20" stroke-width="3"/>'
            f'<path d="M{f(x - 14)} {f(y - 62)} L{f(x)} {f(y - 74)} L{f(x + 14)} {f(y - 62)} Z" fill="#6a4a20"/>')


def map_section(n):
    look = LOOKS[n]
    name = look["name"]
    rnd = random.Random(300 + n)
    pts = look["path"]
    poly = sample(pts, 1200)
    d = smooth(pts)
    ground = look["ground"]
    # Shared green along the joins, the section's own ground in the middle; the evening
    # grows darker towards the top, which is the end of the map.
    top = "#34506e" if name == "evening" else EDGE
    stops = [(0, top), (0.12, ground), (0.88, ground), (1, EDGE)]
    if name == "evening":
        stops = [(0, top), (0.35, ground), (0.8, "#6f9c78"), (1, EDGE)]
    defs = (linear("g", stops)
            + linear("p", [(0, "#f3dba4"), (0.5, "#f6e3b0"), (1, "#f3dba4")])
            + radial("pl", [(0, ("#ffffff", 0.16)), (1, ("#ffffff", 0))], r=0.5)
            + radial("pd", [(0, ("#1f4a20", 0.16)), (1, ("#1f4a20", 0))], r=0.5)
            + radial("glow", [(0, ("#fff2a0", 0.75)), (0.5, ("#ffe070", 0.25)), (1, ("#ffe070", 0))], r=0.5))
    b = f'<rect width="{MAP_W}" height="{MAP_H}" fill="url(#g)"/>'
    for _ in range(24):
        x, y = rnd.uniform(0, MAP_W), rnd.uniform(200, MAP_H - 200)
        b += (f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rnd.uniform(60, 160))}" ry="{f(rnd.uniform(40, 100))}" '
              f'fill="url(#{rnd.choice(["pl", "pd"])})"/>')

    def far_from_path(x, y, dist):
        return min((x - px) ** 2 + (y - py) ** 2 for px, py in poly[::4]) > dist * dist

    taken = []

    def free(x, y, r):
        return all((x - a) ** 2 + (y - c) ** 2 > (r + s + 10) ** 2 for a, c, s in taken)

    if name == "hills":
        # rounded rises across the section, each a lighter band with a shadow under it
        for i, y0 in enumerate((420, 800, 1180, 1560)):
            wave = [(x, y0 + 50 * math.sin(x / 170 + i * 1.7) + 20 * math.sin(x / 61 + i)) for x in range(-40, MAP_W + 80, 40)]
            line = smooth(wave)
            b += (f'<path d="{line} L{MAP_W + 40} {y0 + 200} L-40 {y0 + 200} Z" fill="#5f9a38" fill-opacity="0.25"/>'
                  f'<path d="{line} L{MAP_W + 40} {y0 + 170} L-40 {y0 + 170} Z" fill="#c4e27e" fill-opacity="0.35"/>')
    # the path: an edge, the sand, and stepping stones
    edge = "#3c5a48" if name == "evening" else "#5a9a3a"
    b += f'<path d="{d}" fill="none" stroke="{edge}" stroke-width="112" stroke-linecap="round" stroke-opacity="0.45"/>'
    b += f'<path d="{d}" fill="none" stroke="#d8b56c" stroke-width="100" stroke-linecap="round"/>'
    b += f'<path d="{d}" fill="none" stroke="url(#p)" stroke-width="86" stroke-linecap="round"/>'
    for i in range(0, len(poly), 22):
        x, y = poly[i]
        if 40 < y < MAP_H - 40:
            b += f'<ellipse cx="{f(x + rnd.uniform(-22, 22))}" cy="{f(y)}" rx="9" ry="6" fill="#d9bd82" fill-opacity="0.8"/>'

    if name == "orchard":
        # fruit trees in rows, a fence along the path's first bend, baskets of fruit
        fruits = ["#ff4a3a", "#ff9a2e", "#ffd23a"]
        for row, y in enumerate(range(260, MAP_H - 200, 210)):
            for col, x in enumerate(range(110 + (row % 2) * 90, MAP_W - 60, 200)):
                s = 58 + rnd.uniform(-6, 8)
                if not far_from_path(x, y, 80 + s) or not free(x, y, s):
                    continue
                taken.append((x, y, s))
                b += fruit_tree(x, y, s, rnd, fruits[(row + col) % 3])
        for _ in range(200):
            if sum(1 for t in taken if t[2] == 24) >= 6:
                break
            x, y = rnd.uniform(60, MAP_W - 60), rnd.uniform(250, MAP_H - 250)
            if not far_from_path(x, y, 70) or not free(x, y, 24):
                continue
            taken.append((x, y, 24))
            fruit = rnd.choice(fruits)
            b += (f'<path d="M{f(x - 24)} {f(y - 6)} L{f(x + 24)} {f(y - 6)} L{f(x + 18)} {f(y + 18)} L{f(x - 18)} {f(y + 18)} Z" fill="#c98a4a" stroke="#6e4320" stroke-width="3"/>'
                  + "".join(f'<circle cx="{f(x + dx)}" cy="{f(y - 10)}" r="9" fill="{fruit}" stroke="#7a2a10" stroke-width="2"/>' for dx in (-12, 0, 12)))
    elif name == "woods":
        for _ in range(900):
            if len(taken) > 70:
                break
            x, y = rnd.uniform(30, MAP_W - 30), rnd.uniform(180, MAP_H - 180)
            s = rnd.uniform(46, 84)
            if not far_from_path(x, y, 70 + s) or not free(x, y, s * 0.8):
                continue
            taken.append((x, y, s * 0.8))
            b += pine(x, y, s, dark=rnd.random() < 0.5)
        for _ in range(300):
            x, y = rnd.uniform(40, MAP_W - 40), rnd.uniform(200, MAP_H - 200)
            if not far_from_path(x, y, 75) or not free(x, y, 20):
                continue
            taken.append((x, y, 20))
            b += mushroom(x, y, rnd.choice(["#ff5a5a", "#c86a2a"]))
            if sum(1 for t in taken if t[2] == 20) >= 14:
                break
    elif name == "hills":
        for _ in range(400):
            if len(taken) > 22:
                break
            x, y = rnd.uniform(50, MAP_W - 50), rnd.uniform(200, MAP_H - 200)
            s = rnd.uniform(26, 50)
            if not far_from_path(x, y, 80 + s) or not free(x, y, s):
                continue
            taken.append((x, y, s))
            b += rock(x, y, s, rnd) if rnd.random() < 0.55 else sheep(x, y, s)
        for _ in range(160):
            x, y = rnd.uniform(20, MAP_W - 20), rnd.uniform(150, MAP_H - 150)
            if not far_from_path(x, y, 70) or not free(x, y, 12):
                continue
            b += daisy(x, y, rnd.uniform(8, 13), rnd.choice(["#ffe066", "#ffffff", "#d7b4ff"]), "#ff9a2e")
    elif name == "evening":
        # lanterns light the path, trees stand dark, fireflies and the first stars
        for i in range(60, len(poly) - 60, 110):
            x, y = poly[i]
            side = 1 if (i // 110) % 2 else -1
            lx, ly = x + side * 80, y
            if 80 < ly < MAP_H - 80 and 30 < lx < MAP_W - 30:
                taken.append((lx, ly, 30))
                b += lantern(lx, ly)
        for _ in range(500):
            if len(taken) > 40:
                break
            x, y = rnd.uniform(40, MAP_W - 40), rnd.uniform(180, MAP_H - 180)
            s = rnd.uniform(44, 76)
            if not far_from_path(x, y, 80 + s) or not free(x, y, s):
                continue
            taken.append((x, y, s))
            b += pine(x, y, s, dark=True)
        for _ in range(60):
            x, y = rnd.uniform(20, MAP_W - 20), rnd.uniform(80, MAP_H - 300)
            b += (f'<circle cx="{f(x)}" cy="{f(y)}" r="14" fill="url(#glow)"/>'
                  f'<circle cx="{f(x)}" cy="{f(y)}" r="3.5" fill="#fff6b0"/>')
        for _ in range(26):
            x, y = rnd.uniform(20, MAP_W - 20), rnd.uniform(10, 500)
            b += sparkle(x, y, rnd.uniform(4, 8), fill="#fff8e0", opacity=0.9)
    if name != "evening":
        for _ in range(24):
            x, y = rnd.uniform(20, MAP_W - 20), rnd.uniform(100, MAP_H - 100)
            b += sparkle(x, y, rnd.uniform(5, 10), opacity=0.7)
    places = section_places(n)
    desc = (f"The {name}: level button places along the path, in pixels from the top-left, "
            "bottom first: " + "; ".join(f"{x},{y}" for x, y in places))
    return svg(MAP_W, MAP_H, f"<desc>{desc}</desc>" + b, defs)


def sprites():
    return {f"map_location_{n}": (f"map/map_location_{n}.svg", map_section(n), (10.24, 20.48), (0.5, 0.0), None)
            for n in LOOKS}

"""Big pictures: the meadow backgrounds behind the board, the level-map sections, the emblem."""
import math
import random

from common import svg, f, blur, radial, linear, sparkle, mix, rounded_polygon, star_points


# --- pieces -----------------------------------------------------------------------------------

def cloud(cx, cy, s, opacity=0.95):
    puffs = [(-1.0, 0.15, 0.55), (-0.45, -0.2, 0.75), (0.2, -0.35, 0.85), (0.8, -0.05, 0.65),
             (1.25, 0.2, 0.45), (0.15, 0.2, 0.7)]
    top = "".join(f'<ellipse cx="{f(cx + x * s)}" cy="{f(cy + y * s)}" rx="{f(r * s)}" ry="{f(r * s * 0.85)}"/>'
                  for x, y, r in puffs)
    base = f'<rect x="{f(cx - 1.1 * s)}" y="{f(cy)}" width="{f(2.4 * s)}" height="{f(0.5 * s)}" rx="{f(0.25 * s)}"/>'
    return (f'<g opacity="{opacity}"><g fill="#d6ecfa" transform="translate(0 {f(0.12 * s)})">{top}{base}</g>'
            f'<g fill="#ffffff">{top}{base}</g></g>')


def daisy(x, y, r, petal="#ffffff", centre="#ffd23a"):
    petals = ""
    for i in range(6):
        a = i * 60
        petals += (f'<ellipse cx="{f(x)}" cy="{f(y - r * 0.55)}" rx="{f(r * 0.32)}" ry="{f(r * 0.55)}" '
                   f'transform="rotate({a} {f(x)} {f(y)})"/>')
    return (f'<g fill="{petal}">{petals}</g>'
            f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r * 0.32)}" fill="{centre}"/>')


def hills(y0, amp, waves, phase, w):
    pts = []
    for i in range(41):
        x = w * i / 40
        y = y0 + amp * math.sin(waves * math.pi * i / 40 + phase) + amp * 0.4 * math.sin(2.3 * waves * math.pi * i / 40 + phase * 1.7)
        pts.append((x, y))
    d = f"M0 {f(pts[0][1])}" + "".join(f" L{f(x)} {f(y)}" for x, y in pts[1:])
    return d


def smooth(pts):
    """Catmull-Rom spline through pts as a cubic Bezier path."""
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(len(pts) - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < len(pts) else pts[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d


def sample(pts, n=400):
    """Points along the Catmull-Rom spline."""
    out = []
    for i in range(len(pts) - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < len(pts) else pts[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        steps = max(2, n // (len(pts) - 1))
        for k in range(steps):
            t = k / steps
            mt = 1 - t
            x = mt ** 3 * p1[0] + 3 * mt * mt * t * c1[0] + 3 * mt * t * t * c2[0] + t ** 3 * p2[0]
            y = mt ** 3 * p1[1] + 3 * mt * mt * t * c1[1] + 3 * mt * t * t * c2[1] + t ** 3 * p2[1]
            out.append((x, y))
    out.append(pts[-1])
    return out


def even_places(poly, count, y_from, y_to):
    """count points evenly spaced by length along poly, between two heights."""
    seg = [p for p in poly if y_to <= p[1] <= y_from]
    lengths = [0.0]
    for a, b in zip(seg, seg[1:]):
        lengths.append(lengths[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    out = []
    for i in range(count):
        target = lengths[-1] * i / (count - 1)
        j = min(range(len(lengths)), key=lambda k: abs(lengths[k] - target))
        out.append(seg[j])
    return out


# --- meadow backgrounds ------------------------------------------------------------------------

def meadow(variant):
    W, H = 1080, 1920
    rnd = random.Random(7 if variant == "meadow" else 11)
    defs = (linear("sky", [(0, "#62b8f0"), (0.3, "#a6dcfb"), (0.55, "#dff4ff"), (0.6, "#eefaff")])
            + radial("sun", [(0, ("#fffef0", 1)), (0.12, ("#fff8d0", 0.95)), (0.4, ("#fff4c0", 0.35)),
                             (1, ("#fff4c0", 0))], cx=170, cy=200, r=720, units="userSpaceOnUse")
            + linear("far", [(0, "#c6eaa0"), (1, "#b2de8a")])
            + linear("mid", [(0, "#a4da76"), (1, "#86c85a")])
            + linear("near", [(0, "#7cc454"), (0.5, "#62b044"), (1, "#4b9a36")])
            + linear("pond", [(0, "#8fd8f5"), (1, "#3d9fd8")])
            + radial("mist", [(0, ("#ffffff", 0.35)), (1, ("#ffffff", 0))], r=0.5)
            + radial("ray", [(0, ("#fffbe0", 0.3)), (1, ("#fffbe0", 0))], cx=170, cy=200, r=1500,
                     units="userSpaceOnUse"))
    b = f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
    # morning light from the top-left
    for a in (8, 22, 36, 52, 68):
        t = math.radians(a)
        x1, y1 = 170 + 2200 * math.cos(t - 0.05), 200 + 2200 * math.sin(t - 0.05)
        x2, y2 = 170 + 2200 * math.cos(t + 0.05), 200 + 2200 * math.sin(t + 0.05)
        b += f'<path d="M170 200 L{f(x1)} {f(y1)} L{f(x2)} {f(y2)} Z" fill="url(#ray)"/>'
    b += f'<rect width="{W}" height="{H}" fill="url(#sun)"/>'
    b += '<circle cx="170" cy="200" r="78" fill="#fffdf0"/>'
    for cx, cy, s, o in ((560, 190, 70, 0.95), (900, 330, 55, 0.9), (330, 470, 45, 0.85), (820, 620, 38, 0.75), (120, 690, 34, 0.7)):
        b += cloud(cx, cy, s, o)
    # far hills with small round trees
    far = hills(930, 28, 3, 0.6, W)
    b += f'<path d="{far} L{W} {H} L0 {H} Z" fill="url(#far)"/>'
    for x in (90, 230, 300, 760, 840, 980):
        y = 930 + 28 * math.sin(3 * math.pi * x / W + 0.6) - 4
        b += (f'<rect x="{x - 4}" y="{f(y - 30)}" width="8" height="30" fill="#8a6a44" opacity="0.8"/>'
              f'<circle cx="{x}" cy="{f(y - 44)}" r="26" fill="#98cf70"/>'
              f'<circle cx="{x - 8}" cy="{f(y - 52)}" r="12" fill="#b8e690"/>')
    mid = hills(1110, 40, 2, 2.2, W)
    b += f'<path d="{mid} L{W} {H} L0 {H} Z" fill="url(#mid)"/>'
    near = hills(1330, 46, 2.5, 4.0, W)
    b += f'<path d="{near} L{W} {H} L0 {H} Z" fill="url(#near)"/>'
    # lighter mown stripes for depth
    for i, y in enumerate((1480, 1640, 1800)):
        b += f'<path d="{hills(y, 20, 2, i * 1.3, W)} L{W} {y + 60} L0 {y + 60} Z" fill="#ffffff" opacity="0.06"/>'
    if variant == "pond":
        b += ('<ellipse cx="820" cy="1700" rx="250" ry="90" fill="#3a8a36" opacity="0.6"/>'
              '<ellipse cx="820" cy="1690" rx="236" ry="80" fill="url(#pond)"/>'
              '<ellipse cx="760" cy="1666" rx="120" ry="18" fill="#ffffff" opacity="0.35"/>')
        for x, y, r in ((700, 1710, 26), (880, 1730, 22), (940, 1670, 18)):
            b += (f'<path d="M{x} {y} m{r} 0 a{r} {r * 0.55} 0 1 1 -6 -{f(r * 0.4)} L{x} {y} Z" fill="#6cc045" stroke="#3a8a36" stroke-width="3"/>')
        b += daisy(885, 1722, 14, "#ffb8d8", "#ffe066")
        for x in (560, 590, 612, 1040, 1060):
            b += (f'<path d="M{x} 1720 C{x - 4} 1660 {x + 6} 1620 {x + 2} 1580" stroke="#4a8a2e" stroke-width="6" fill="none" stroke-linecap="round"/>'
                  f'<rect x="{x - 3}" y="1580" width="11" height="40" rx="5" fill="#8a5a2b"/>')
    # flowers and dew on the meadow, more in front
    for _ in range(70):
        x = rnd.uniform(20, W - 20)
        y = rnd.uniform(1180, H - 40)
        if variant == "pond" and ((x - 820) / 270) ** 2 + ((y - 1700) / 110) ** 2 < 1:
            continue
        k = (y - 1100) / 800
        col = rnd.choice(["#ffffff", "#ffffff", "#ffe066", "#ffb8d8", "#d7b4ff"])
        b += daisy(x, y, 6 + 12 * k, col, "#ffd23a" if col != "#ffe066" else "#ff9a2e")
    for _ in range(28):
        x = rnd.uniform(20, W - 20)
        y = rnd.uniform(1150, H - 20)
        b += sparkle(x, y, rnd.uniform(5, 12), opacity=0.85)
    # tall grass along the bottom edge
    blades = ""
    for i in range(90):
        x = i * 12.2 + rnd.uniform(-4, 4)
        hgt = rnd.uniform(50, 120)
        lean = rnd.uniform(-18, 18)
        col = rnd.choice(["#3f8f2e", "#4fa638", "#5db842", "#377f28"])
        blades += (f'<path d="M{f(x - 6)} {H} C{f(x - 4)} {f(H - hgt * 0.5)} {f(x + lean - 1)} {f(H - hgt * 0.8)} '
                   f'{f(x + lean)} {f(H - hgt)} C{f(x + lean + 1)} {f(H - hgt * 0.8)} {f(x + 4)} {f(H - hgt * 0.5)} {f(x + 6)} {H} Z" fill="{col}"/>')
    b += blades
    b += f'<ellipse cx="540" cy="1240" rx="700" ry="80" fill="url(#mist)"/>'
    return svg(W, H, b, defs)


# --- level map sections --------------------------------------------------------------------------

MAP_W, MAP_H = 1024, 2048
PATHS = {
    1: [(512, 2048), (512, 1960), (330, 1810), (250, 1610), (420, 1430), (700, 1310), (790, 1110),
        (620, 930), (360, 830), (250, 630), (400, 430), (640, 310), (570, 130), (512, 60), (512, 0)],
    2: [(512, 2048), (512, 1960), (710, 1800), (790, 1590), (610, 1410), (330, 1300), (250, 1090),
        (430, 910), (700, 790), (780, 570), (610, 390), (400, 270), (460, 120), (512, 60), (512, 0)],
}
PLACES_PER_LOCATION = 10


def map_places(n):
    """Where the level buttons of a map section stand (pixels from its top-left), bottom first."""
    return [(round(x), round(y)) for x, y in even_places(sample(PATHS[n], 1200), PLACES_PER_LOCATION, 1900, 150)]


def tree(x, y, s, rnd, kind="round"):
    o = f'<ellipse cx="{f(x + s * 0.25)}" cy="{f(y + s * 0.55)}" rx="{f(s * 0.95)}" ry="{f(s * 0.5)}" fill="#2f6a22" opacity="0.35"/>'
    if kind == "round":
        greens = ("#3f9a32", "#5cb843", "#86d45e")
        o += (f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(s)}" fill="{greens[0]}"/>'
              f'<circle cx="{f(x - s * 0.2)}" cy="{f(y - s * 0.2)}" r="{f(s * 0.75)}" fill="{greens[1]}"/>'
              f'<circle cx="{f(x - s * 0.35)}" cy="{f(y - s * 0.38)}" r="{f(s * 0.35)}" fill="{greens[2]}"/>')
        if rnd.random() < 0.5:
            for _ in range(4):
                a = rnd.uniform(0, 2 * math.pi)
                rr = rnd.uniform(0.2, 0.75) * s
                o += f'<circle cx="{f(x + rr * math.cos(a))}" cy="{f(y + rr * math.sin(a))}" r="{f(s * 0.11)}" fill="#ff5a5a" stroke="#a8162a" stroke-width="2"/>'
    else:  # a bush with flowers, seen from above
        o += (f'<path d="{rounded_polygon(star_points(x, y, s, s * 0.78, 9), s * 0.3)}" fill="#3f8f3a"/>'
              f'<path d="{rounded_polygon(star_points(x - s * 0.12, y - s * 0.12, s * 0.7, s * 0.55, 9, -70), s * 0.22)}" fill="#5aaa48"/>'
              f'<circle cx="{f(x - s * 0.25)}" cy="{f(y - s * 0.25)}" r="{f(s * 0.22)}" fill="#82c862"/>')
        col = rnd.choice(["#ffffff", "#ffb8d8", "#ffe066"])
        for _ in range(5):
            a = rnd.uniform(0, 2 * math.pi)
            rr = rnd.uniform(0.2, 0.7) * s
            o += daisy(x + rr * math.cos(a), y + rr * math.sin(a), s * 0.16, col)
    return o


def map_location(n):
    rnd = random.Random(100 + n)
    pts = PATHS[n]
    poly = sample(pts, 1200)
    d = smooth(pts)
    defs = (linear("g", [(0, "#7cc456"), (0.5, "#86cc5e" if n == 1 else "#80c85a"), (1, "#7cc456")])
            + linear("p", [(0, "#f3dba4"), (0.5, "#f6e3b0"), (1, "#f3dba4")])
            + linear("w", [(0, "#9ae0ff"), (1, "#45a8e0")])
            + radial("pl", [(0, ("#94d66a", 0.6)), (0.6, ("#94d66a", 0.4)), (1, ("#94d66a", 0))], r=0.5)
            + radial("pd", [(0, ("#6cb84a", 0.6)), (0.6, ("#6cb84a", 0.4)), (1, ("#6cb84a", 0))], r=0.5))
    b = f'<rect width="{MAP_W}" height="{MAP_H}" fill="url(#g)"/>'
    # soft light and dark patches of grass, kept off the top and bottom edges so sections join
    for _ in range(26):
        x, y = rnd.uniform(0, MAP_W), rnd.uniform(160, MAP_H - 160)
        col = rnd.choice(["pl", "pd"])
        b += f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rnd.uniform(60, 160))}" ry="{f(rnd.uniform(40, 100))}" fill="url(#{col})"/>'

    def far_from_path(x, y, dist):
        return min((x - px) ** 2 + (y - py) ** 2 for px, py in poly[::4]) > dist * dist

    taken = []

    def free(x, y, r):
        return all((x - a) ** 2 + (y - c) ** 2 > (r + s + 10) ** 2 for a, c, s in taken)

    # a pond, and in the second section a brook the path crosses on a bridge
    px, py = (210, 1160) if n == 1 else (200, 600)
    brook_y = 1500

    def brook(x):
        return brook_y + 40 * math.sin(x / 150) + 18 * math.sin(x / 53)

    if n == 2:
        line = [(x, brook(x)) for x in range(-20, MAP_W + 40, 40)]
        bd = smooth(line)
        b += (f'<path d="{bd}" fill="none" stroke="#4e9a3a" stroke-width="96" stroke-opacity="0.6"/>'
              f'<path d="{bd}" fill="none" stroke="#3f8ac0" stroke-width="82"/>'
              f'<path d="{bd}" fill="none" stroke="url(#w)" stroke-width="72"/>'
              f'<path d="{bd}" fill="none" stroke="#ffffff" stroke-width="6" stroke-opacity="0.35" stroke-dasharray="40 70" transform="translate(0 -14)"/>')
        for x in range(30, MAP_W, 90):
            taken.append((x, brook(x), 50))
    b += (f'<ellipse cx="{px + 6}" cy="{py + 10}" rx="150" ry="96" fill="#4e9a3a" opacity="0.7"/>'
          f'<ellipse cx="{px}" cy="{py}" rx="142" ry="88" fill="url(#w)" stroke="#3f8ac0" stroke-width="5"/>'
          f'<ellipse cx="{px - 40}" cy="{py - 40}" rx="60" ry="12" fill="#ffffff" opacity="0.4"/>')
    for dx, dy, r in ((-50, 20, 22), (40, 30, 18), (70, -20, 15)):
        b += f'<circle cx="{px + dx}" cy="{py + dy}" r="{r}" fill="#6cc045" stroke="#3a8a36" stroke-width="3"/>'
    b += daisy(px + 40, py + 28, 14, "#ffb8d8")
    taken.append((px, py, 150))
    # the path: an edge, the sand, and stepping stones
    b += f'<path d="{d}" fill="none" stroke="#5a9a3a" stroke-width="112" stroke-linecap="round" opacity="0.45"/>'
    b += f'<path d="{d}" fill="none" stroke="#d8b56c" stroke-width="100" stroke-linecap="round"/>'
    b += f'<path d="{d}" fill="none" stroke="url(#p)" stroke-width="86" stroke-linecap="round"/>'
    for i in range(0, len(poly), 22):
        x, y = poly[i]
        if 40 < y < MAP_H - 40 and (n == 1 or abs(y - brook(x)) > 70):
            b += f'<ellipse cx="{f(x + rnd.uniform(-22, 22))}" cy="{f(y)}" rx="9" ry="6" fill="#d9bd82" opacity="0.8"/>'
    if n == 2:
        # the bridge, laid across the brook where the path meets it
        bx, by = min(poly, key=lambda p: abs(p[1] - brook(p[0])))
        planks = "".join(f'<rect x="{f(bx - 60)}" y="{f(by - 66 + i * 19)}" width="120" height="16" rx="4" fill="#c98a4a" stroke="#6e4320" stroke-width="3"/>'
                         for i in range(7))
        b += (f'<rect x="{f(bx - 66)}" y="{f(by - 74)}" width="132" height="148" rx="10" fill="#2f6a22" fill-opacity="0.3"/>'
              + planks
              + f'<rect x="{f(bx - 72)}" y="{f(by - 76)}" width="14" height="152" rx="7" fill="#8e5526" stroke="#5a3716" stroke-width="3"/>'
              f'<rect x="{f(bx + 58)}" y="{f(by - 76)}" width="14" height="152" rx="7" fill="#8e5526" stroke="#5a3716" stroke-width="3"/>')
        taken.append((bx, by, 90))
    # trees, bushes, flowers and mushrooms beside the path
    for _ in range(400):
        if len(taken) > 40:
            break
        x, y = rnd.uniform(40, MAP_W - 40), rnd.uniform(150, MAP_H - 150)
        s = rnd.uniform(44, 82)
        if not far_from_path(x, y, 80 + s) or not free(x, y, s):
            continue
        taken.append((x, y, s))
        b += tree(x, y, s, rnd, "round" if rnd.random() < 0.65 else "pine")
    for _ in range(120):
        x, y = rnd.uniform(20, MAP_W - 20), rnd.uniform(120, MAP_H - 120)
        if not far_from_path(x, y, 70) or not free(x, y, 12) or (n == 2 and abs(y - brook(x)) < 60):
            continue
        col = rnd.choice(["#ffffff", "#ffe066", "#ffb8d8", "#d7b4ff", "#ffffff"])
        b += daisy(x, y, rnd.uniform(9, 15), col, "#ffd23a" if col != "#ffe066" else "#ff9a2e")
    for _ in range(10):
        x, y = rnd.uniform(40, MAP_W - 40), rnd.uniform(200, MAP_H - 200)
        if not far_from_path(x, y, 80) or not free(x, y, 20):
            continue
        taken.append((x, y, 20))
        b += (f'<rect x="{f(x - 6)}" y="{f(y)}" width="12" height="18" rx="4" fill="#fff4dc" stroke="#b89a6a" stroke-width="2"/>'
              f'<path d="M{f(x - 20)} {f(y + 4)} A20 16 0 0 1 {f(x + 20)} {f(y + 4)} Z" fill="#ff5a5a" stroke="#a8162a" stroke-width="3"/>'
              f'<circle cx="{f(x - 6)}" cy="{f(y - 4)}" r="3" fill="#ffffff"/><circle cx="{f(x + 7)}" cy="{f(y - 2)}" r="2.5" fill="#ffffff"/>')
    for _ in range(30):
        x, y = rnd.uniform(20, MAP_W - 20), rnd.uniform(100, MAP_H - 100)
        b += sparkle(x, y, rnd.uniform(5, 10), opacity=0.8)
    places = map_places(n)
    desc = ("Level button places along the path, in pixels from the top-left, bottom first: "
            + "; ".join(f"{x},{y}" for x, y in places))
    return svg(MAP_W, MAP_H, f"<desc>{desc}</desc>" + b, defs)


def logo():
    """The game's emblem: a dewdrop resting on a leaf in the morning sun."""
    defs = (radial("d", [(0, "#e8f8ff"), (0.35, "#8fd3ff"), (0.8, "#2f90f0"), (1, "#1753ad")], cx=0.38, cy=0.35, r=0.75)
            + linear("l", [(0, "#a8ea6a"), (1, "#3f9a2e")], 0, 0, 1, 1)
            + radial("sun", [(0, ("#fff6c0", 0.95)), (1, ("#fff6c0", 0))], r=0.5)
            + linear("h", [(0, ("#ffffff", 0.95)), (1, ("#ffffff", 0))]) + blur("s", 4, 0.3))
    leaf = "M20 200 C40 120 120 96 236 108 C210 190 120 232 20 200 Z"
    drop = "M128 26 C144 58 184 96 184 136 A56 56 0 0 1 72 136 C72 96 112 58 128 26 Z"
    b = (f'<circle cx="128" cy="120" r="128" fill="url(#sun)"/>'
         f'<path d="{leaf}" fill="#1c3310" opacity="0.3" transform="translate(3 6)" filter="url(#s)"/>'
         f'<path d="{leaf}" fill="url(#l)" stroke="#236a1a" stroke-width="5" stroke-linejoin="round"/>'
         f'<path d="M30 196 C90 170 160 140 226 112" fill="none" stroke="#236a1a" stroke-width="4" stroke-linecap="round" opacity="0.6"/>'
         f'<ellipse cx="132" cy="186" rx="52" ry="12" fill="#1c3310" opacity="0.3" filter="url(#s)"/>'
         f'<path d="{drop}" fill="url(#d)"/>'
         f'<ellipse cx="104" cy="112" rx="14" ry="30" fill="url(#h)" transform="rotate(20 104 112)"/>'
         f'<path d="{drop}" fill="none" stroke="#1753ad" stroke-width="5"/>'
         f'<circle cx="100" cy="150" r="6" fill="#ffffff" opacity="0.9"/>'
         + sparkle(190, 60, 16) + sparkle(60, 80, 9, opacity=0.9))
    return svg(256, 256, b, defs)


def sprites():
    out = {}
    for v in ("meadow", "pond"):
        out[f"background_{v}"] = (f"scenery/background_{v}.svg", meadow(v), (5.4, 9.6), (0.5, 0.5), None)
    for n in (1, 2):
        out[f"map_location_{n}"] = (f"map/map_location_{n}.svg", map_location(n), (10.24, 20.48), (0.5, 0.0), None)
    out["logo"] = ("ui/logo.svg", logo(), (2.56, 2.56), (0.5, 0.5), None)
    import map_art  # the later map sections, drawn with the pieces above
    out.update(map_art.sprites())
    return out

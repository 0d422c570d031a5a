"""The rainbow hearts: one per chip colour, a glossy heart of that colour with a rainbow rim,
carrying a small white copy of its colour's own silhouette so it reads without colour."""
from common import svg, heart_path, blur, radial, linear, sparkle, mix
from chips import PALETTE, SHAPES, COLORS, RAINBOW, S, _scaled


def rainbowheart(color, p="r"):
    light, base, dark, deep = PALETTE[color]
    path = heart_path(64, 62, 54)
    shape, _, _, tr = SHAPES[color]
    defs = (radial(f"{p}b", [(0, light), (0.45, base), (0.85, mix(base, dark, 0.55)), (1, dark)],
                   cx=0.36, cy=0.3, r=0.8)
            + linear(f"{p}w", [(i / 5, c) for i, c in enumerate(RAINBOW)], x1=0.1, y1=0.05, x2=0.85, y2=0.95)
            + linear(f"{p}h", [(0, ("#ffffff", 0.95)), (1, ("#ffffff", 0))]) + blur(f"{p}s", 2.6)
            + blur(f"{p}g", 3.0, 0.8)
            + f'<clipPath id="{p}k"><path d="{path}"/></clipPath>')
    mark = f'<path d="{shape}" transform="{tr}"/>' if tr else f'<path d="{shape}"/>'
    b = (f'<path d="{path}" transform="translate(2 5)" fill="#1c3310" opacity="0.3" filter="url(#{p}s)"/>'
         f'<path d="{path}" fill="url(#{p}b)"/>'
         f'<g clip-path="url(#{p}k)"><ellipse cx="40" cy="34" rx="22" ry="13" fill="url(#{p}h)" transform="rotate(-38 40 34)"/>'
         f'<ellipse cx="84" cy="30" rx="12" ry="7" fill="url(#{p}h)" opacity="0.7" transform="rotate(-20 84 30)"/></g>'
         # the rainbow rim marks the special chip; the dark line keeps it apart from the board
         f'<path d="{path}" fill="none" stroke="{deep}" stroke-width="13" stroke-linejoin="round"/>'
         f'<path d="{path}" fill="none" stroke="url(#{p}w)" stroke-width="8" stroke-linejoin="round"/>'
         # the colour's silhouette in white, with a soft glow
         f'<g transform="translate(64 60) scale(0.4) translate(-64 -64)">'
         f'<g fill="#fffbe0" opacity="0.6" filter="url(#{p}g)" stroke="#fffbe0" stroke-width="16">{mark}</g>'
         f'<g fill="#ffffff" stroke="{deep}" stroke-width="10" stroke-linejoin="round" paint-order="stroke">{mark}</g></g>'
         f'<circle cx="30" cy="40" r="4.5" fill="#ffffff"/>' + sparkle(98, 86, 9, opacity=0.9))
    return svg(S, S, b, defs)


def sprites():
    """name -> (relative file, svg text, world size, pivot, border)."""
    return {f"rainbowheart_{c}": (f"chips/rainbowheart_{c}.svg", _scaled(rainbowheart(c)), (0.7, 0.7),
                                  (0.5, 0.5), None) for c in COLORS}

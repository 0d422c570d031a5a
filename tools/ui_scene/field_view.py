"""The field view's part of the game scene, used by make.py: the game camera that looks at
the board, the background canvas behind it, and on the level screen the score bar with its
notches and stars, the rolling score, the colour goals, the combo praise and the field
area the board is fitted into.

Layout is in reference units of the 540 x 960 portrait canvas.
"""

# The colours of the goal items, by chip colour id: the chip's picture and its name.
CHIP_COLOURS = ["Red", "Green", "Blue", "Yellow", "Purple", "Orange"]

# What the level screen keeps free for its bars: the top bar (8 over the edge, 176 tall),
# the colour goals under it, and the booster buttons at the bottom.
TOP_BAR_BOTTOM = 168
GOALS_HEIGHT = 64
# The area fits the cells; the hedges, sprouts and badges standing out around them need room.
FIELD_TOP = TOP_BAR_BOTTOM + GOALS_HEIGHT + 20
FIELD_BOTTOM = 168
FIELD_MARGIN = 14

BROWN = "#6b4322"
WHITE = "#ffffff"


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amax if amax is not None else amin
    r = {"type": "RectTransform"}
    for key, value, default in (("anchorMin", amin, (0.5, 0.5)), ("anchorMax", amax, (0.5, 0.5)),
                                ("pivot", pivot, (0.5, 0.5)), ("anchoredPosition", pos, (0, 0)),
                                ("sizeDelta", size, (100, 100))):
        if tuple(value) != tuple(default):
            r[key] = list(value)
    return r


def _node(name, components, children=(), **extra):
    n = {"name": name}
    n.update(extra)
    n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def _image(sprite, **kw):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": False}
    c.update(kw)
    return c


def _text(value, size, color=BROWN, align="MiddleCenter", bold=True):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
         "horizontalOverflow": "Overflow"}
    if bold:
        c["font"] = "Bold"
    return c


def _phrase(value):
    """The label that looks a page text up in the language files, when the text is one."""
    key = getattr(value, "key", None)
    return [{"type": "DinaLabel", "localized": True, "key": key}] if key else []


# --- scene roots -----------------------------------------------------------------------------


def game_camera():
    """Looks at the board from z = -10; waits above it while no level is shown."""
    return _node("GameCamera", [
        {"type": "Camera", "orthographicSize": 5, "backgroundColor": "#9fd6f0",
         "clearFlags": "SolidColor"},
        {"type": "GameCamera"},
    ], tag="MainCamera", position=[0, 10, -10])


def background_canvas():
    """The picture behind the board and the map, in front of the game camera but sorted
    behind everything it draws."""
    return _node("BackgroundCanvas", [
        rect(),
        {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "cameraName": "GameCamera",
         "planeDistance": 20, "sortingLayerName": "Background"},
    ], [_node("Background", [
        rect((0, 0), (1, 1), size=(0, 0)),
        _image("background_meadow"),
        {"type": "FieldBackground"},
    ])])


# The interface canvas stands in front of the game camera, so its elements have world
# positions: destroyed chips fly to the colour goals on it.
INTERFACE_CANVAS = {"renderMode": "ScreenSpaceCamera", "cameraName": "GameCamera",
                    "planeDistance": 5}


# --- on the level screen's top bar ---------------------------------------------------------


BAR_WIDTH = 250
NOTCH_WIDTH = 8


def score_bar(r):
    """The bar that fills toward the third star, its three notches and their stars."""
    notches = []
    for i, star in enumerate(["First", "Second", "Third"]):
        full = _node("Full", [
            rect(size=(40, 40)), _image("star", preserveAspect=True),
            {"type": "Animation", "clips": ["ScoreBarStarGet"], "clip": "ScoreBarStarGet",
             "playAutomatically": False, "useUnscaledTime": True},
            {"type": "ScoreBarStar", "starType": star},
        ])
        holder = _node("Star", [rect((0.5, 0.5), pos=(0, 2), size=(40, 40)),
                                _image("star_empty", preserveAspect=True)], [full])
        # Placed by the level's thresholds when shown; these are only the places at rest.
        at = BAR_WIDTH * (0.4, 0.7, 1.0)[i] - NOTCH_WIDTH
        notches.append(_node("Notch%d" % (i + 1), [
            rect((0, 0.5), pos=(at, 0), size=(NOTCH_WIDTH, 44), pivot=(0, 0.5)),
            _image("scorebar_notch", color="#ffffffaa"),
            {"type": "ScoreBarNotch", "star": star},
        ], [holder]))
    fill_area = _node("FillArea", [rect((0, 0), (1, 1), size=(-12, -12))], [
        _node("Fill", [rect((0, 0), (0, 1), size=(0, 0)),
                       _image("scorebar_fill", imageType="Sliced")]),
    ])
    return _node("ScoreBar", [
        r, _image("scorebar_frame", imageType="Sliced"),
        {"type": "Slider", "fillRect": "./FillArea/Fill", "interactable": False},
        {"type": "ScoreBar"},
    ], [fill_area] + notches)


def score_label(r, caption):
    """The rolling score under the bar: a small caption and the number."""
    return _node("Score", [r], [
        _node("Caption", [rect((0, 0), (0.5, 1), pos=(-4, 0), size=(-8, 0)),
                          _text(caption, 22, color="#8a6440", align="MiddleRight")]
              + _phrase(caption)),
        _node("Count", [rect((0.5, 0), (1, 1), pos=(4, 0), size=(-8, 0)),
                        _text("0", 26, align="MiddleLeft"), {"type": "ScoreCounter"}]),
    ])


# --- over the board ------------------------------------------------------------------------


def colour_goals():
    """One item per chip colour with the count still to collect; shown only on colour
    goals and only while a colour still needs chips."""
    items, counters, children = [], [], []
    width = 80
    for i, colour in enumerate(CHIP_COLOURS):
        name = "ColorTargetItem" + colour
        x = (i - 2.5) * (width + 4)
        children.append(_node(name, [
            rect((0.5, 0.5), pos=(x, 0), size=(width, GOALS_HEIGHT - 4)),
            _image("panel_inner", imageType="Sliced"),
        ], [
            _node("Chip", [rect((0, 0.5), pos=(24, 0), size=(40, 40)),
                           _image("chip_" + colour.lower(), preserveAspect=True)]),
            _node("Count", [rect((1, 0.5), pos=(-20, 0), size=(36, 40)),
                            _text("0", 24)]),
        ]))
        items.append("./" + name)
        counters.append("./" + name + "/Count")
    return _node("Goals", [
        rect((0.5, 1), pos=(0, -TOP_BAR_BOTTOM - 4), size=(524, GOALS_HEIGHT), pivot=(0.5, 1)),
        # Hidden items leave no gap: the shown ones stand in a centred row.
        {"type": "HorizontalLayoutGroup", "spacing": 8, "childAlignment": "MiddleCenter",
         "childForceExpand": False},
        {"type": "ColorTargetBar", "items": items, "counters": counters, "modeMask": ["Color"]},
    ], children)


def field_area():
    """The rectangle the board is fitted into; its picture only marks it while authoring."""
    lo = (FIELD_MARGIN, FIELD_BOTTOM)
    hi = (-FIELD_MARGIN, -FIELD_TOP)
    size = (hi[0] - lo[0], hi[1] - lo[1])
    pos = ((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2)
    return _node("FieldArea", [
        rect((0, 0), (1, 1), pos=pos, size=size),
        {"type": "Image", "color": "#ff00ff33", "raycastTarget": False},
        {"type": "FieldArea"},
    ])


def combo_feedback():
    """The praise after a swap that set off many matches, over the middle of the board."""
    return _node("ComboFeedback", [
        rect((0.5, 0.5), pos=(0, (FIELD_BOTTOM - FIELD_TOP) / 2), size=(460, 110)),
        {"type": "CanvasGroup"},
        {"type": "Animation", "clips": ["ComboPraise"], "clip": "ComboPraise",
         "playAutomatically": False, "useUnscaledTime": True},
        {"type": "ComboFeedback"},
    ], [_node("Text", [
        rect((0, 0), (1, 1), size=(0, 0)),
        _text("", 64, color=WHITE),
        {"type": "Gradient", "StartColor": "#fff8d8", "EndColor": "#ffb43a"},
        {"type": "Outline", "effectColor": "#8a4a12ff", "effectDistance": [3, -3]},
    ])])


def field_view_nodes():
    """What the field view adds to the level screen's panel, behind its bar."""
    return [field_area(), colour_goals(), combo_feedback()]

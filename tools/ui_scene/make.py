#!/usr/bin/env python3
"""Writes the interface content of the game from one description: the game scene
(assets/scenes/1_game.json) with its managers, canvas, pages and panels, the consent scene
(assets/scenes/0_consent.json), and the debug panel's templates
(assets/templates/debug_panel.json).

Layout is in reference units of the 540 x 960 portrait canvas. Every page keeps its texts in
one table (TEXTS below), so they can become phrase keys when the game is localized.

    tools/ui_scene/make.py          # rewrite the files
    tools/ui_scene/make.py --check  # exit 1 when a file is not what this script writes
"""

import json
import sys
from pathlib import Path

import field_view

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

# --- the texts of each page ------------------------------------------------------------------

TEXTS = {
    "LevelList": {"title": "Dewdrop Meadow", "play": "Play", "store": "Store",
                  "spin": "Daily Spin", "hint": "The level map grows here"},
    "TopBar": {"lives": "5", "timer": "Full", "seeds": "1250"},
    "LevelSelectedPopup": {"title": "Level 1", "goal": "Reach the target score",
                           "goal_detail": "in 25 moves", "boosters": "Boosters",
                           "play": "Play"},
    "NotEnoughLifes": {"title": "No Lives Left", "text": "Next life in",
                       "timer": "29:59", "refill": "Get Lives"},
    "Store": {"title": "Store", "hint": "Seeds buy boosters and lives",
              "packs": [("seeds_pack_1", "100 seeds", "$0.99"),
                        ("seeds_pack_2", "550 seeds", "$4.99"),
                        ("seeds_pack_3", "1200 seeds", "$9.99")]},
    "SpinWheel": {"title": "Daily Spin", "spin": "Spin", "cost": "Free today"},
    "SpinWheelReward": {"title": "You Won!", "reward": "3 spoons", "collect": "Collect"},
    "RateIt": {"title": "Enjoying the Game?",
               "text": "Tell us how you like it with a rating.",
               "rate": "Rate", "later": "Later", "never": "No, thanks"},
    "Field": {"level": "Level 1", "moves_label": "Moves", "moves": "25",
              "time_label": "Time", "time": "01:30", "score_label": "Score", "score": "0",
              "goal_score": "250", "goal_count": "12", "goal_of": "0/4"},
    "Booster": {"title": "Use a Booster", "text": "Tap a chip to use it", "cancel": "Cancel"},
    "TargetIsReached": {"title": "Target Reached!", "text": "Moves left turn into bombs",
                        "text_time": "Time left turns into bombs"},
    "NoMoreMoves": {"title": "Out of Moves", "text": "Keep playing with 5 more moves?",
                    "offer": "+5", "add": "Add Moves", "give_up": "Give Up",
                    "title_time": "Out of Time",
                    "text_time": "Keep playing with 15 more seconds?", "offer_time": "+15",
                    "add_time": "Add Time", "score": "Score: {0}"},
    "YouWin": {"title": "Level Complete!", "score_label": "Score", "score": "2450",
               "best": "Best: {0}", "next": "Next", "map": "Map"},
    "YouWinBestScore": {"title": "Level Complete!", "best": "New Best Score!",
                        "score": "3120", "next": "Next", "map": "Map"},
    "YouLose": {"title": "Level Failed", "text": "So close! Try again?",
                "score": "Score: {0}", "best": "Best: {0}", "retry": "Retry", "map": "Map"},
    "Pause": {"title": "Paused", "resume": "Resume", "restart": "Restart", "quit": "Quit"},
    "Loading": {"text": "Loading..."},
    "Connection": {"waiting": "Connecting..."},
    "Settings": {"title": "Settings", "music": "Music", "sound": "Sound",
                 "language": "Language"},
    "Consent": {"title": "Welcome!",
                "text": "Free to play with ads. May we show ads that fit your interests?",
                "accept": "Yes, fine", "decline": "No, thanks"},
}

class Phrase(str):
    """A page text that the game looks up in the language files (assets/languages/) under
    `key`; the string itself is the English text, shown until the game replaces it."""

    def __new__(cls, value, key):
        s = super().__new__(cls, value)
        s.key = key
        return s


class Words(str):
    """A text the game builds from its own values: a template whose {tokens} are replaced by
    named words (the level number, the score ...). The template is a phrase when `shown` is
    a Phrase, else `template`; the string itself is a sample shown until then."""

    def __new__(cls, shown, masks, template="{0}", update=False):
        s = super().__new__(cls, shown)
        s.label = {"type": "DinaLabel"}
        if isinstance(shown, Phrase):
            s.label.update({"localized": True, "key": shown.key})
        else:
            s.label["text"] = template
        s.label["masks"] = [{"key": k, "value": v} for k, v in masks.items()]
        if update:
            s.label["update"] = True
        return s


def page_texts(page):
    """The texts of a page, each a phrase under the key "<page>_<name>" (the page name in
    lower case)."""
    return {k: Phrase(v, page.lower() + "_" + k) if isinstance(v, str) else v
            for k, v in TEXTS[page].items()}


def plain(value):
    """A text that is the same in every language (a number, a price)."""
    return str(value)


# --- colours and sizes -----------------------------------------------------------------------

BROWN = "#6b4322"
BROWN_SOFT = "#8a6440"
WHITE = "#ffffff"
GREEN_SHADOW = "#2f7a1fcc"
BLUE_SHADOW = "#1f5d9acc"
BROWN_SHADOW = "#3a2410aa"
DIM = "#1d3a1a99"

TITLE = 46
BUTTON = 34
BODY = 28
SMALL = 24

# The key of an image's kind (simple, sliced ...): "type" already names the component.
IMAGE_KIND = "imageType"

# --- building blocks -------------------------------------------------------------------------


# A node's rectangle: only what differs from the engine's defaults is written.
rect = field_view.rect


STRETCH = dict(amin=(0, 0), amax=(1, 1), size=(0, 0))


def node(name, components, children=(), active=True):
    n = {"name": name, "components": list(components)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(sprite="", sliced=False, color=None, raycast=True, aspect=False):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c[IMAGE_KIND] = "Sliced"
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size=BODY, bold=False, align="MiddleCenter", color=BROWN, shadow=None,
         fit=False):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color}
    if bold:
        c["font"] = "Bold"
    if fit:
        # One line, shrunk until it fits the box.
        c.update({"resizeTextForBestFit": True, "resizeTextMinSize": max(12, size // 2),
                  "resizeTextMaxSize": size, "horizontalOverflow": "Overflow"})
    out = [c]
    if isinstance(value, Words):
        out.append(value.label)
    elif isinstance(value, Phrase):
        out.append({"type": "DinaLabel", "localized": True, "key": value.key})
    if shadow:
        out.append({"type": "Shadow", "effectColor": shadow, "effectDistance": [0, -3]})
    return out


def label(name, value, r, **kw):
    return node(name, [r] + text(value, **kw))


def icon(name, sprite, r, color=None):
    return node(name, [r, image(sprite, raycast=False, aspect=True, color=color)])


def button(name, caption, r, style="green", page=None, previous=False, back=False,
           icon_sprite=None, size=BUTTON, action=None):
    comps = [r, image("button_" + style, sliced=True), {"type": "Button"}]
    if page or previous:
        comps.append(page_action(page, previous))
    if action:
        # A player's action on the level: start, restart, quit, next, the offer's answers.
        comps.append({"type": "SessionButton", "action": action})
    if back:
        comps.append({"type": "AndroidBackButton"})
    shadow = GREEN_SHADOW if style == "green" else BLUE_SHADOW
    children = []
    if icon_sprite:
        comps.append({"type": "IconLabel", "icon": "./Icon", "label": "./Label"})
        children.append(icon("Icon", icon_sprite, rect(pos=(0, 4), size=(48, 48))))
    children.append(label("Label", caption, rect((0, 0), (1, 1), pos=(0, 4), size=(-40, 0)),
                          size=size, bold=True, color=WHITE, shadow=shadow, fit=True))
    return node(name, comps, children)


def round_button(name, icon_sprite, r, style="blue", page=None, previous=False, back=False):
    comps = [r, image("button_round_" + style, aspect=True), {"type": "Button"}]
    if page or previous:
        comps.append(page_action(page, previous))
    if back:
        comps.append({"type": "AndroidBackButton"})
    return node(name, comps, [icon("Icon", icon_sprite, rect((0, 0), (1, 1), pos=(0, 2),
                                                             size=(-34, -34)))])


def page_action(page, previous=False):
    if previous:
        return {"type": "PageButton", "previous": True}
    return {"type": "PageButton", "page": page}


def panel_root(name, children, show="PanelShow", hide="PanelHide", active=False, extra=()):
    comps = [rect(**STRETCH), {"type": "CanvasGroup"},
             {"type": "Animation", "clips": [show, hide], "playAutomatically": False},
             {"type": "CPanel", "show": show, "hide": hide}]
    comps.extend(extra)
    return node(name, comps, children, active=active)


def ribbon(value):
    return node("Title", [rect((0.5, 1), pos=(0, 6), size=(440, 112)), image("ribbon", sliced=True,
                                                                            raycast=False)],
                [label("Text", value, rect((0, 0), (1, 1), pos=(0, 14), size=(-150, -24)),
                       size=TITLE - 4, bold=True, color=WHITE, shadow=GREEN_SHADOW, fit=True)])


def popup(name, title, height, content, close=None, close_previous=False, width=468,
          ribbon_title=True):
    """A dimmed screen with a cream window, a title ribbon and a round close button."""
    window_children = ([ribbon(title)] if ribbon_title else []) + list(content)
    if close or close_previous:
        window_children.append(round_button("Close", "icon_close",
                                            rect((1, 1), pos=(-14, -14), size=(84, 84)),
                                            page=close, previous=close_previous, back=True))
    window = node("Window", [rect(pos=(0, -10), size=(width, height)),
                             image("panel", sliced=True)], window_children)
    dim = node("Dim", [rect(**STRETCH), image(color=DIM)])
    return panel_root(name, [dim, window], show="PopupShow", hide="PopupHide")


STAR_TYPES = ["First", "Second", "Third"]


def stars(y, count=3, big=88, small=72, live=False, best=False):
    """Three stars in an arch; `live` ones light up as the level's score (with `best`, the
    best score the player has made on it) reaches each threshold, else `count` of them are
    drawn filled."""
    out = []
    for i in range(3):
        filled = i < count
        s = big if i == 1 else small
        x = (i - 1) * 104
        yy = y + (14 if i == 1 else 0)
        star = icon("Star%d" % (i + 1), "star" if filled and not live else "star_empty",
                    rect((0.5, 1), pos=(x, yy), size=(s, s)))
        if live:
            star["components"] += [
                {"type": "Animation", "clips": ["ScoreStarGet"], "clip": "ScoreStarGet",
                 "useUnscaledTime": True},
                dict({"type": "ScoreStar", "starType": STAR_TYPES[i]},
                     **({"fromCurrentScore": False} if best else {}))]
        out.append(star)
    return out


def inner_box(name, r, children):
    return node(name, [r, image("panel_inner", sliced=True, raycast=False)], children)


# --- the pages -------------------------------------------------------------------------------


def top_bar():
    t = page_texts("TopBar")
    lives = inner_box("Lives", rect((0, 1), pos=(130, -52), size=(220, 72)), [
        icon("Heart", "item_life", rect((0, 0.5), pos=(34, 2), size=(76, 76))),
        label("Count", Words(plain(t["lives"]), {"0": "LifesCount"}),
              rect((0, 0.5), pos=(92, 2), size=(44, 56)), size=34, bold=True),
        label("Timer", Words(plain(t["timer"]), {"0": "NextLifeTimer"}, update=True),
              rect((1, 0.5), pos=(-44, 2), size=(78, 56)), size=SMALL, bold=True,
              color=BROWN_SOFT, fit=True),
    ])
    seeds = inner_box("Seeds", rect((1, 1), pos=(-138, -52), size=(236, 72)), [
        icon("Seed", "item_seed", rect((0, 0.5), pos=(34, 2), size=(72, 72))),
        label("Count", plain(t["seeds"]), rect((0, 0.5), pos=(114, 2), size=(104, 56)), size=32,
              bold=True),
        round_button("Add", "icon_plus", rect((1, 0.5), pos=(-38, 0), size=(68, 68)),
                     style="green", page="Store"),
    ])
    return panel_root("TopBar", [lives, seeds], show="TopShow", hide="TopHide")


def level_list():
    t = page_texts("LevelList")
    title = node("Logo", [rect((0.5, 1), pos=(0, -250), size=(500, 150))], [
        icon("Leaf", "logo", rect((0.5, 1), pos=(0, 40), size=(140, 140))),
        node("Text", [rect((0, 0), (1, 0), pos=(0, 30), size=(0, 76))]
             + text(t["title"], size=52, bold=True, color=WHITE, fit=True)
             + [{"type": "Outline", "effectColor": "#2f6b1fff", "effectDistance": [2, -2]}]),
    ])
    play = button("Play", t["play"], rect(pos=(0, -70), size=(360, 112)),
                  action="SelectLevel", icon_sprite="icon_play", size=38)
    store = button("Store", t["store"], rect((0.5, 0), pos=(-126, 110), size=(236, 96)),
                   style="blue", page="Store", icon_sprite="icon_shop", size=30)
    spin = button("Spin", t["spin"], rect((0.5, 0), pos=(126, 110), size=(236, 96)),
                  style="blue", page="SpinWheel", icon_sprite="icon_star", size=30)
    gear = round_button("Settings", "icon_settings",
                        rect((0, 1), pos=(62, -164), size=(84, 84)), page="Settings")
    return panel_root("LevelListPanel", [title, play, store, spin, gear])


GOAL_KINDS = ["None", "Jelly", "Block", "Color", "SugarDrop", "Jam"]


def goal_badge(r):
    """The picture of the chosen level's goal: one per goal kind, the level's own shown."""
    return node("Badge", [r], [
        node(kind, [rect(**STRETCH), {"type": "ModeMask", "visibleMask": [kind]}],
             [icon("Icon", "goal_" + kind.lower(), rect(**STRETCH))])
        for kind in GOAL_KINDS])


def level_selected_popup():
    t = page_texts("LevelSelectedPopup")
    # The goal and the limit in one sentence, written by the game for the chosen level.
    detail = label("Detail", plain(t["goal_detail"]),
                   rect((0, 0.5), pos=(248, -18), size=(250, 64)), size=22, color=BROWN_SOFT)
    detail["components"].append({"type": "TargetDescriptionDisplay"})
    goal = inner_box("Goal", rect((0.5, 1), pos=(0, -260), size=(392, 130)), [
        goal_badge(rect((0, 0.5), pos=(70, 0), size=(96, 96))),
        label("Text", Words(plain(t["goal"]), {"0": "TargetModeName"}),
              rect((0, 0.5), pos=(248, 30), size=(240, 44)), size=BODY, bold=True, fit=True),
        detail,
    ])
    boosters_title = label("BoostersTitle", t["boosters"],
                           rect((0.5, 1), pos=(0, -360), size=(300, 40)), size=SMALL, bold=True,
                           color=BROWN_SOFT)
    slots = []
    for i, sprite in enumerate(["item_bombs", "item_rainbow", "item_ladybird"]):
        slots.append(inner_box("Booster%d" % (i + 1),
                               rect((0.5, 1), pos=((i - 1) * 124, -444), size=(108, 108)),
                               [icon("Icon", sprite, rect(size=(84, 84)))]))
    play = button("Play", t["play"], rect((0.5, 0), pos=(0, 14), size=(300, 108)),
                  action="StartLevel", size=40)
    # The stars the player has already won on the level.
    content = stars(-100, live=True, best=True) + [goal, boosters_title] + slots + [play]
    return popup("LevelSelectedPopup", Words(t["title"], {"0": "CurrentLevel"}), 610, content,
                 close="LevelList")


def not_enough_lifes():
    t = page_texts("NotEnoughLifes")
    content = [
        icon("Heart", "item_life", rect((0.5, 1), pos=(0, -170), size=(150, 150))),
        label("Text", t["text"], rect((0.5, 1), pos=(0, -290), size=(380, 44)), size=BODY),
        label("Timer", Words(plain(t["timer"]), {"0": "NextLifeTimer"}, update=True),
              rect((0.5, 1), pos=(0, -342), size=(380, 60)), size=48, bold=True),
        button("Refill", t["refill"], rect((0.5, 0), pos=(0, 14), size=(300, 104)),
               page="Store", icon_sprite="icon_heart"),
    ]
    return popup("NotEnoughLifes", t["title"], 520, content, close="LevelList")


def store():
    t = page_texts("Store")
    content = [label("Hint", t["hint"], rect((0.5, 1), pos=(0, -104), size=(400, 40)),
                     size=SMALL, color=BROWN_SOFT)]
    for i, (sprite, amount, price) in enumerate(t["packs"]):
        y = -186 - i * 140
        content.append(inner_box("Pack%d" % (i + 1), rect((0.5, 1), pos=(0, y), size=(408, 124)), [
            icon("Icon", sprite, rect((0, 0.5), pos=(66, 0), size=(100, 100))),
            label("Amount", amount, rect((0, 0.5), pos=(190, 0), size=(150, 50)), size=BODY,
                  bold=True, align="MiddleLeft"),
            button("Buy", price, rect((1, 0.5), pos=(-84, 0), size=(150, 96)), size=28),
        ]))
    return popup("Store", t["title"], 580, content, close_previous=True)


def spin_wheel():
    t = page_texts("SpinWheel")
    wheel = node("Wheel", [rect((0.5, 1), pos=(0, -300), size=(340, 340))], [
        icon("Disc", "spin_wheel", rect(**STRETCH)),
        icon("Hub", "spin_hub", rect(size=(92, 92))),
        icon("Pointer", "spin_pointer", rect((0.5, 1), pos=(0, 12), size=(62, 84))),
    ])
    content = [
        wheel,
        label("Cost", t["cost"], rect((0.5, 0), pos=(0, 140), size=(360, 40)), size=SMALL,
              bold=True, color=BROWN_SOFT),
        button("Spin", t["spin"], rect((0.5, 0), pos=(0, 16), size=(280, 108)), size=40),
    ]
    return popup("SpinWheel", t["title"], 640, content, close="LevelList")


def spin_wheel_reward():
    t = page_texts("SpinWheelReward")
    content = [
        icon("Reward", "item_spoon", rect((0.5, 1), pos=(0, -190), size=(170, 170))),
        label("Text", Words(plain(t["reward"]), {"0": "LastReward"}),
              rect((0.5, 1), pos=(0, -320), size=(380, 56)), size=38, bold=True, fit=True),
        button("Collect", t["collect"], rect((0.5, 0), pos=(0, 14), size=(300, 104)),
               page="LevelList", back=True),
    ]
    return popup("SpinWheelReward", t["title"], 500, content)


def rate_it():
    t = page_texts("RateIt")
    row = [icon("Star%d" % (i + 1), "star", rect((0.5, 1), pos=((i - 2) * 74, -130),
                                                 size=(68, 68))) for i in range(5)]
    content = row + [
        label("Text", t["text"], rect((0.5, 1), pos=(0, -230), size=(380, 80)), size=BODY),
        button("Rate", t["rate"], rect((0.5, 0), pos=(0, 134), size=(300, 100)),
               page="LevelList"),
        button("Later", t["later"], rect((0.5, 0), pos=(-102, 18), size=(190, 92)),
               style="blue", page="LevelList", back=True, size=30),
        button("NoThanks", t["never"], rect((0.5, 0), pos=(102, 18), size=(190, 92)),
               style="blue", page="LevelList", size=30),
    ]
    return popup("RateIt", t["title"], 560, content)


def counter(words, r, size=52):
    """A number of the level in play, redrawn every frame so it changes the frame the game
    changes it."""
    lbl = label("Count", words, r, size=size, bold=True, fit=True)
    lbl["components"][-1]["delay"] = 0
    return lbl


def field_panel():
    t = page_texts("Field")
    caption = dict(size=22, bold=True, color=BROWN_SOFT, fit=True)
    # Moves on move-limited levels, the clock on timed ones.
    limit = by_limit("Limit", rect(**STRETCH), [
        label("Label", t["moves_label"], rect((0.5, 1), pos=(0, -22), size=(116, 30)),
              **caption),
        counter(Words(plain(t["moves"]), {"0": "CurrentMoves"}, update=True),
                rect((0.5, 0), pos=(0, 38), size=(116, 64))),
    ], [
        label("Label", t["time_label"], rect((0.5, 1), pos=(0, -22), size=(116, 30)),
              **caption),
        counter(Words(plain(t["time"]), {"0": "CurrentTime"}, update=True),
                rect((0.5, 0), pos=(0, 38), size=(116, 64)), size=34),
    ])
    bar = node("Bar", [rect((0.5, 1), pos=(0, 8), size=(524, 176), pivot=(0.5, 1)),
                       image("panel", sliced=True)], [
        inner_box("Moves", rect((0, 0.5), pos=(84, -4), size=(128, 128)), [limit]),
        label("Level", Words(t["level"], {"0": "CurrentLevel"}),
              rect((0.5, 1), pos=(0, -52), size=(260, 44)), size=30, bold=True, fit=True),
        field_view.score_bar(rect((0.5, 0.5), pos=(0, -22), size=(field_view.BAR_WIDTH, 56))),
        field_view.score_label(rect((0.5, 0), pos=(0, 26), size=(260, 36)), t["score_label"]),
        round_button("Pause", "icon_pause", rect((1, 0.5), pos=(-74, -4), size=(100, 100)),
                     page="Pause", back=True),
    ])
    return panel_root("FieldPanel", field_view.field_view_nodes() + [goal(t), bar],
                      show="TopShow", hide="TopHide")


# The goal box's sugar-drop count ("collected/total"), as a path from the scene's roots.
SUGAR_RECORD = "/Canvas/Pages/FieldPanel/Goal/SugarDrop/Box/Count"


def goal(t):
    """The level's goal under the bar, for every goal but the colours (their own bar shows
    them): its picture, its name and what is left of it."""
    kinds = [
        ("None", "goal_none", Words(plain(t["goal_score"]), {"0": "ThirdStarScore"})),
        ("Jelly", "goal_jelly", Words(plain(t["goal_count"]), {"0": "JellyCount"},
                                      update=True)),
        ("Block", "goal_block", Words(plain(t["goal_count"]), {"0": "BlockCount"},
                                      update=True)),
        ("SugarDrop", "goal_sugardrop", Words(plain(t["goal_of"]),
                                              {"0": "SugarCount", "1": "SugarCountTotal"},
                                              template="{0}/{1}", update=True)),
        ("Jam", "goal_jam", Words(plain(t["goal_of"]), {"0": "JamCount", "1": "JamCountTotal"},
                                  template="{0}/{1}", update=True)),
    ]
    children = []
    for kind, sprite, count in kinds:
        # Picture, name and count side by side; the count has room for six digits.
        box = inner_box("Box", rect(size=(380, field_view.GOALS_HEIGHT - 4)), [
            icon("Icon", sprite, rect((0, 0.5), pos=(34, 0), size=(48, 48))),
            label("Name", Words(plain("Score Goal"), {"0": "TargetModeName"}),
                  rect((0, 0.5), pos=(156, 0), size=(176, 40)), size=22, bold=True,
                  color=BROWN_SOFT, fit=True),
            counter(count, rect((1, 0.5), pos=(-70, 0), size=(120, 44)), size=30),
        ])
        children.append(node(kind, [rect(**STRETCH), {"type": "ModeMask", "visibleMask": [kind]}],
                             [box]))
    return node("Goal", [rect((0.5, 1), pos=(0, -field_view.TOP_BAR_BOTTOM - 4),
                              size=(524, field_view.GOALS_HEIGHT), pivot=(0.5, 1))], children)


def booster_bar():
    items = [("Spoon", "item_spoon", "3"), ("Finger", "item_finger", "2"),
             ("Hand", "item_hand", "1"), ("Shaker", "item_shaker", "0")]
    buttons = []
    for i, (name, sprite, count) in enumerate(items):
        x = (i - 1.5) * 118
        buttons.append(node(name, [rect((0.5, 0), pos=(x, 90), size=(104, 104)),
                                   image("panel_inner", sliced=True), {"type": "Button"},
                                   page_action("Booster")], [
            icon("Icon", sprite, rect(pos=(0, 2), size=(82, 82))),
            node("Badge", [rect((1, 1), pos=(-8, -8), size=(44, 44)),
                           image("button_round_green", aspect=True, raycast=False)],
                 [label("Count", count, rect(**STRETCH), size=22, bold=True, color=WHITE)]),
        ]))
    return panel_root("BoosterBar", buttons)


def booster_panel():
    t = page_texts("Booster")
    box = node("Banner", [rect((0.5, 1), pos=(0, -40), size=(460, 200), pivot=(0.5, 1)),
                          image("panel", sliced=True)], [
        label("Title", t["title"], rect((0.5, 1), pos=(0, -50), size=(400, 56)), size=36,
              bold=True),
        label("Text", t["text"], rect((0.5, 1), pos=(0, -100), size=(400, 40)), size=BODY,
              color=BROWN_SOFT),
    ])
    cancel = button("Cancel", t["cancel"], rect((0.5, 0), pos=(0, 96), size=(260, 100)),
                    style="blue", page="Field", back=True, icon_sprite="icon_close")
    return panel_root("BoosterPanel", [box, cancel], show="TopShow", hide="TopHide")


def target_is_reached():
    t = page_texts("TargetIsReached")
    banner = node("Window", [rect(pos=(0, 40), size=(500, 150))], [
        node("Ribbon", [rect(**STRETCH), image("ribbon", sliced=True, raycast=False)], [
            label("Text", t["title"], rect((0, 0), (1, 1), pos=(0, 22), size=(-170, -40)),
                  size=TITLE, bold=True, color=WHITE, shadow=GREEN_SHADOW, fit=True)]),
        # On a cream plate: the board is busy behind it.
        inner_box("Hint", rect((0.5, 0), pos=(0, -42), size=(480, 60)), [
            by_limit("ByLimit", rect(**STRETCH),
                     [label("Text", t["text"], rect((0, 0), (1, 1), size=(-28, 0)),
                            size=BODY - 2, bold=True, fit=True)],
                     [label("Text", t["text_time"], rect((0, 0), (1, 1), size=(-28, 0)),
                            size=BODY - 2, bold=True, fit=True)])]),
    ])
    return panel_root("TargetIsReached", [banner], show="PopupShow", hide="PopupHide")


def by_limit(name, r, moves, time):
    """Children shown by the level's limit: `moves` on move-limited levels, `time` on timed
    ones. Each list is wrapped in its own full-size node."""
    return node(name, [r], [
        node("Moves", [rect(**STRETCH), {"type": "LimitationMask", "visibleMask": ["Moves"]}],
             [node("Content", [rect(**STRETCH)], moves)]),
        node("Time", [rect(**STRETCH), {"type": "LimitationMask", "visibleMask": ["Time"]}],
             [node("Content", [rect(**STRETCH)], time)]),
    ])


def no_more_moves():
    t = page_texts("NoMoreMoves")

    def offer(line, sprite, amount):
        return [
            label("Text", line, rect((0.5, 1), pos=(0, -130), size=(380, 80)), size=BODY),
            inner_box("Offer", rect((0.5, 1), pos=(0, -250), size=(250, 124)), [
                icon("Icon", sprite, rect((0, 0.5), pos=(62, 0), size=(96, 96))),
                label("Amount", plain(amount), rect((1, 0.5), pos=(-68, 0), size=(124, 70)),
                      size=52, bold=True, fit=True),
            ]),
        ]
    content = [
        by_limit("ByLimit", rect(**STRETCH),
                 offer(t["text"], "item_move", t["offer"]),
                 offer(t["text_time"], "item_time", t["offer_time"])),
        label("Score", Words(t["score"], {"0": "CurrentScore"}, update=True),
              rect((0.5, 1), pos=(0, -336), size=(380, 40)), size=SMALL, bold=True,
              color=BROWN_SOFT, fit=True),
        by_limit("Add", rect((0.5, 0), pos=(0, 128), size=(300, 100)),
                 [button("Button", t["add"], rect(**STRETCH), action="AddExtra")],
                 [button("Button", t["add_time"], rect(**STRETCH), action="AddExtra")]),
        button("GiveUp", t["give_up"], rect((0.5, 0), pos=(0, 18), size=(260, 92)),
               style="blue", action="Decline", back=True, size=30),
    ]
    # The ribbon's title says what ran out.
    title = ribbon(t["title"])
    moves_text = title["children"][0]
    time_text = ribbon(t["title_time"])["children"][0]
    title["children"] = [by_limit("Text", rect(**STRETCH), [moves_text], [time_text])]
    return popup("NoMoreMoves", "", 560, [title] + content, ribbon_title=False)


def level_caption(y):
    """The level's number under a result popup's ribbon."""
    return label("Level", Words(Phrase("Level 1", "field_level"), {"0": "CurrentLevel"}),
                 rect((0.5, 1), pos=(0, y), size=(300, 36)), size=SMALL, bold=True,
                 color=BROWN_SOFT)


def you_win(name, best):
    t = page_texts(name)
    content = [level_caption(-80)] + stars(-156, live=True)
    if best:
        content.append(label("Best", t["best"], rect((0.5, 1), pos=(0, -246), size=(400, 44)),
                             size=32, bold=True, color="#e08a00", shadow="#ffffffaa", fit=True))
    else:
        content.append(label("ScoreLabel", t["score_label"],
                             rect((0.5, 1), pos=(0, -248), size=(380, 40)), size=BODY,
                             color=BROWN_SOFT))
    content.append(label("Score", Words(plain(t["score"]), {"0": "CurrentScore"}),
                         rect((0.5, 1), pos=(0, -312 if best else -306), size=(380, 70)),
                         size=64 if best else 58, bold=True))
    if not best:
        content.append(label("BestScore", Words(t["best"], {"0": "BestScore"}),
                             rect((0.5, 1), pos=(0, -364), size=(380, 36)), size=SMALL,
                             bold=True, color=BROWN_SOFT, fit=True))
    content += [
        button("Next", t["next"], rect((0.5, 0), pos=(96, 16), size=(200, 104)),
               action="PlayNextLevel", icon_sprite="icon_next", size=32),
        button("Map", t["map"], rect((0.5, 0), pos=(-118, 16), size=(176, 104)), style="blue",
               action="Quit", back=True, icon_sprite="icon_home", size=30),
    ]
    return popup(name, t["title"], 540, content)


def you_lose():
    t = page_texts("YouLose")
    content = [
        level_caption(-80),
        icon("Star", "star_empty", rect((0.5, 1), pos=(0, -190), size=(120, 120))),
        label("Text", t["text"], rect((0.5, 1), pos=(0, -286), size=(380, 50)), size=BODY),
        label("Score", Words(t["score"], {"0": "CurrentScore"}),
              rect((0.5, 1), pos=(0, -334), size=(380, 44)), size=32, bold=True, fit=True),
        label("BestScore", Words(t["best"], {"0": "BestScore"}),
              rect((0.5, 1), pos=(0, -376), size=(380, 34)), size=SMALL, bold=True,
              color=BROWN_SOFT, fit=True),
        button("Retry", t["retry"], rect((0.5, 0), pos=(96, 16), size=(200, 104)),
               action="RestartLevel", icon_sprite="icon_restart", size=32),
        button("Map", t["map"], rect((0.5, 0), pos=(-118, 16), size=(176, 104)), style="blue",
               action="Quit", back=True, icon_sprite="icon_home", size=30),
    ]
    return popup("YouLose", t["title"], 540, content)


def pause():
    t = page_texts("Pause")
    content = [
        level_caption(-80),
        button("Resume", t["resume"], rect((0.5, 1), pos=(0, -170), size=(320, 104)),
               page="Field", back=True, icon_sprite="icon_play"),
        button("Restart", t["restart"], rect((0.5, 1), pos=(0, -290), size=(320, 104)),
               style="blue", action="RestartLevel", icon_sprite="icon_restart"),
        button("Quit", t["quit"], rect((0.5, 1), pos=(0, -410), size=(320, 104)), style="blue",
               action="Quit", icon_sprite="icon_home"),
        mute_button("Music", rect((0.5, 0), pos=(-104, 30), size=(88, 88))),
        sound_button("Sound", rect((0.5, 0), pos=(0, 30), size=(88, 88))),
        round_button("Settings", "icon_settings", rect((0.5, 0), pos=(104, 30), size=(88, 88)),
                     page="Settings"),
    ]
    return popup("Pause", t["title"], 600, content)


def mute_button(name, r):
    """The music's switch: a round button whose icon shows whether the music plays."""
    b = round_button(name, "icon_music", r)
    b["components"].append({"type": "AudioControl", "action": "MuteButton"})
    b["children"][0]["components"].append(
        {"type": "MuteIcon", "on": "icon_music", "off": "icon_music_off"})
    return b


def sound_button(name, r):
    """The effects' switch: a round button whose icon shows whether the effects are heard."""
    b = round_button(name, "icon_sound", r)
    b["components"].append({"type": "AudioControl", "action": "SoundButton"})
    b["children"][0]["components"].append(
        {"type": "MuteIcon", "on": "icon_sound", "off": "icon_sound_off", "sound": True})
    return b


def volume_slider(name, key, action, r):
    """A volume control that shows the stored volume and changes it."""
    return node(name, [r, image("slider_track", sliced=True),
                       {"type": "Slider", "fillRect": "./Fill", "handleRect": "./Handle"},
                       {"type": "AudioControl", "action": action},
                       {"type": "SliderValueFromMemory", "key": key}], [
        node("Fill", [rect((0, 0), (0.5, 1), size=(0, 0)),
                      image("slider_fill", sliced=True, raycast=False)]),
        node("Handle", [rect(size=(56, 56)), image("slider_knob", raycast=False)]),
    ])


def settings():
    t = page_texts("Settings")
    caption = dict(size=SMALL, bold=True, color=BROWN_SOFT, fit=True)
    language = node("Language", [rect((0.5, 1), pos=(0, -404), size=(300, 84)),
                                 image("button_blue", sliced=True),
                                 {"type": "Dropdown", "captionText": "./Label"},
                                 {"type": "LanguagesDropdownMenu"}], [
        label("Label", "English", rect((0, 0), (1, 1), pos=(-20, 4), size=(-80, 0)), size=30,
              bold=True, color=WHITE, shadow=BLUE_SHADOW, fit=True),
        icon("Arrow", "icon_arrow_down", rect((1, 0.5), pos=(-40, 2), size=(40, 40))),
    ])
    content = [
        mute_button("Music", rect((0.5, 1), pos=(-150, -156), size=(88, 88))),
        label("MusicLabel", t["music"], rect((0.5, 1), pos=(50, -126), size=(260, 34)),
              **caption),
        volume_slider("MusicVolume", "Music Volume", "ChangeMusicVolume",
                      rect((0.5, 1), pos=(50, -170), size=(260, 36))),
        icon("SoundIcon", "icon_sound", rect((0.5, 1), pos=(-150, -266), size=(64, 64)),
             color=BROWN_SOFT + "ff"),
        label("SoundLabel", t["sound"], rect((0.5, 1), pos=(50, -236), size=(260, 34)),
              **caption),
        volume_slider("SoundVolume", "SFX Volume", "ChangeSFXVolume",
                      rect((0.5, 1), pos=(50, -280), size=(260, 36))),
        label("LanguageLabel", t["language"], rect((0.5, 1), pos=(0, -338), size=(300, 34)),
              **caption),
        language,
    ]
    return popup("Settings", t["title"], 500, content, close_previous=True)


def loading():
    t = page_texts("Loading")
    return panel_root("Loading", [
        node("Dim", [rect(**STRETCH), image(color="#2a5a2acc")]),
        icon("Logo", "logo", rect(pos=(0, 80), size=(200, 200))),
        label("Text", t["text"], rect(pos=(0, -70), size=(400, 60)), size=40, bold=True,
              color=WHITE, shadow=BROWN_SHADOW),
    ], show="PanelShow", hide="PanelHide")


def connection():
    """The connection status panel: a small box under the top bar that can shrink into its
    corner; a template, placed into the pages of the game scene."""
    t = page_texts("Connection")
    waiting = node("Waiting", [rect(**STRETCH),
                               {"type": "IconLabel", "icon": "./Icon", "label": "./Text"}], [
        icon("Icon", "icon_settings", rect((0, 0.5), pos=(44, 0), size=(52, 52)),
             color="#8a6440ff"),
        label("Text", t["waiting"], rect((0, 0), (1, 1), pos=(36, 0), size=(-96, -16)),
              size=BODY, bold=True, fit=True),
    ])
    message = node("Message", [rect(**STRETCH)], [
        label("Text", "", rect((0, 0), (1, 1), size=(-32, -16)), size=SMALL, fit=True),
    ], active=False)
    window = node("Window", [rect((1, 1), pos=(-16, -196), size=(360, 92), pivot=(1, 1)),
                             image("panel", sliced=True, raycast=False)], [waiting, message])
    root = panel_root("Connection", [window], show="PopupShow", hide="PopupHide",
                      extra=[{"type": "ConnectionView",
                              "minimizingClipName": "ConnectionMinimize",
                              "maximizingClipName": "ConnectionMaximize",
                              "messageLabel": "Window/Message/Text",
                              "connectionView": "Window/Waiting",
                              "messageView": "Window/Message"}])
    # Status only: taps go through to the page below.
    root["components"][1]["blocksRaycasts"] = False
    root["components"][2]["clips"] += ["ConnectionMinimize", "ConnectionMaximize"]
    root.pop("active", None)
    return root


def ui_templates():
    return {"templates": [connection()]}


def background():
    return node("Background", [rect(**STRETCH), image("background_meadow", raycast=False)])


PAGES = [
    # name, panels, extra settings
    ("LevelList", ["LevelListPanel", "TopBar"], {"default_page": True, "soundtrack": "MapTheme"}),
    ("LevelSelectedPopup", ["LevelListPanel", "TopBar", "LevelSelectedPopup"], {}),
    ("NotEnoughLifes", ["LevelListPanel", "TopBar", "NotEnoughLifes"], {}),
    ("Store", ["TopBar", "Store"], {}),
    ("SpinWheel", ["LevelListPanel", "TopBar", "SpinWheel"], {}),
    ("SpinWheelReward", ["LevelListPanel", "TopBar", "SpinWheelReward"], {}),
    ("RateIt", ["LevelListPanel", "TopBar", "RateIt"], {}),
    ("Loading", ["Loading"], {}),
    ("Field", ["FieldPanel", "BoosterBar"], {"soundtrack": "FieldTheme"}),
    ("Booster", ["BoosterPanel"], {}),
    ("TargetIsReached", ["FieldPanel", "TargetIsReached"], {}),
    # Not with the field's bar: its pause button would take the back key from the offer.
    ("NoMoreMoves", ["NoMoreMoves"], {}),
    ("YouWin", ["YouWin"], {}),
    ("YouWinBestScore", ["YouWinBestScore"], {}),
    ("YouLose", ["YouLose"], {}),
    ("Pause", ["FieldPanel", "Pause"], {"timeScale": 0}),
    ("Settings", ["Settings"],
     {"timeScale": 0, "ignoring_panels": ["Pages/LevelListPanel", "Pages/TopBar",
                                          "Pages/FieldPanel"]}),
]


# The languages the game offers, in the order its language menu lists them.
LOCALIZATION = {"type": "LocalizationAssistant", "languages": ["English", "Russian"]}


def game_scene():
    panels = [
        level_list(), top_bar(), level_selected_popup(), not_enough_lifes(), store(),
        spin_wheel(), spin_wheel_reward(), rate_it(), field_panel(), booster_bar(),
        booster_panel(), target_is_reached(), no_more_moves(), you_win("YouWin", False),
        you_win("YouWinBestScore", True), you_lose(), pause(), settings(), loading(),
        {"template": "Connection", "name": "Connection", "active": False},
    ]
    names = {p["name"] for p in panels}
    pages = []
    for name, members, extra in PAGES:
        for m in members:
            assert m in names, m
        page = {"name": name, "panels": ["Pages/" + m for m in members]}
        page.update(extra)
        pages.append(page)
    canvas = node("Canvas", [
        rect(), dict({"type": "Canvas", "sortingLayerName": "UI"}, **field_view.INTERFACE_CANVAS),
        {"type": "UIAssistant", "pages": pages},
    ], [node("Pages", [rect(**STRETCH)], panels)])
    managers = node("Managers", [
        {"type": "ProjectParameters"}, {"type": "ContentAssistant"},
        {"type": "ProfileAssistant"}, LOCALIZATION, {"type": "AudioAssistant"},
        # The sugar-drop count of the goal box is the counter whose "4/4" wins level 18.
        {"type": "FieldAssistant", "SugarRecord": SUGAR_RECORD}, {"type": "SessionAssistant"},
        {"type": "ControlAssistant"}, {"type": "AnimationAssistant"},
    ])
    debug = {"template": "DebugCanvas", "name": "DebugCanvas"}
    return {"objects": [
        debug,
        managers,
        node("EventSystem", [{"type": "EventSystem"}]),
        field_view.game_camera(),
        field_view.background_canvas(),
        canvas,
    ]}


def consent_scene():
    t = page_texts("Consent")
    window = node("Window", [rect(pos=(0, -20), size=(468, 520)), image("panel", sliced=True)], [
        ribbon(t["title"]),
        icon("Logo", "logo", rect((0.5, 1), pos=(0, -170), size=(130, 130))),
        label("Text", t["text"], rect((0.5, 1), pos=(0, -290), size=(390, 110)), size=BODY),
        button("Accept", t["accept"], rect((0.5, 0), pos=(96, 18), size=(200, 100)),
               size=30),
        button("Decline", t["decline"], rect((0.5, 0), pos=(-110, 18), size=(196, 100)),
               style="blue", size=28),
    ])
    window["children"][3]["components"].append({"type": "SceneButton", "scene": 1})
    window["children"][4]["components"].append({"type": "SceneButton", "scene": 1})
    canvas = node("Canvas", [rect(), {"type": "Canvas", "sortingLayerName": "UI"}],
                  [background(), node("Dim", [rect(**STRETCH), image(color="#1d3a1a55")]), window])
    managers = node("Managers", [LOCALIZATION, {"type": "AudioAssistant"}])
    return {"objects": [managers, node("EventSystem", [{"type": "EventSystem"}]), canvas]}


# --- the debug panel -------------------------------------------------------------------------

DEBUG_BG = "#101820d9"
DEBUG_BUTTON = "#2c3e50ff"


def debug_button(name, caption, r, color=DEBUG_BUTTON, text_color=WHITE):
    return node(name, [r, image(color=color), {"type": "Button", "clickSound": ""}],
                [label("Label", caption, rect(**STRETCH), size=20, bold=True, color=text_color)])


def debug_templates():
    line = node("DebugLine", [rect((0, 1), (1, 1), size=(0, 26), pivot=(0.5, 1)),
                              {"type": "Text", "text": "", "fontSize": 18,
                               "alignment": "UpperLeft", "color": WHITE}])
    action = node("DebugActionButton",
                  [rect((0, 1), (1, 1), size=(0, 52), pivot=(0.5, 1)),
                   image(color="#3b6fb6ff"), {"type": "Button", "clickSound": ""}],
                  [label("Label", "", rect(**STRETCH), size=20, bold=True, color=WHITE)])
    category = node("DebugCategoryButton",
                    [rect((0, 1), size=(120, 48), pivot=(0, 1)), image(color=WHITE),
                     {"type": "Button", "clickSound": "", "targetGraphic": ""}],
                    [label("Label", "", rect(**STRETCH), size=18, bold=True, color="#101820")])
    controls = [("Lock", "lockButton"), ("Clear", "clearButton"), ("Engine log", "deflogButton"),
                ("Show all", "showAllButton"), ("Hide all", "hideAllButton"),
                ("Close", "closeButton")]
    row = []
    width = 1.0 / len(controls)
    for i, (caption, field) in enumerate(controls):
        # The engine-log control is tinted white or green by the panel: its caption is dark.
        light = field == "deflogButton"
        row.append(debug_button(caption.replace(" ", ""), caption,
                                rect((i * width, 0), ((i + 1) * width, 1), size=(-6, -6)),
                                color=WHITE if light else DEBUG_BUTTON,
                                text_color="#101820" if light else WHITE))
    group = node("Group", [rect(**STRETCH), {"type": "CanvasGroup"}], [
        node("Back", [rect(**STRETCH), image(color=DEBUG_BG, raycast=False)]),
        node("ControlPanel", [rect((0, 1), (1, 1), pos=(0, -8), size=(-16, 56), pivot=(0.5, 1))],
             row),
        node("Categories", [rect((0, 1), (1, 1), pos=(0, -72), size=(-16, 104), pivot=(0.5, 1))]),
        node("Log", [rect((0, 0), (1, 1), pos=(0, -94), size=(-16, -196))]),
    ])
    # At the left edge, half way down: clear of the game's corner buttons.
    unlock = node("UnlockPanel", [rect((0, 0.5), pos=(8, 0), size=(120, 56), pivot=(0, 0.5))],
                  [debug_button("Unlock", "Unlock", rect(**STRETCH), color="#3b6fb6ff")])
    refs = {"lockButton": "Group/ControlPanel/Lock", "clearButton": "Group/ControlPanel/Clear",
            "deflogButton": "Group/ControlPanel/Enginelog",
            "showAllButton": "Group/ControlPanel/Showall",
            "hideAllButton": "Group/ControlPanel/Hideall",
            "closeButton": "Group/ControlPanel/Close", "unlockButton": "UnlockPanel/Unlock"}
    panel_comp = {"type": "DebugPanel", "lineTemplate": "DebugLine",
                  "actionButtonTemplate": "DebugActionButton",
                  "categoryButtonTemplate": "DebugCategoryButton",
                  "logContent": "Group/Log", "categoryContent": "Group/Categories",
                  "controlPanel": "Group/ControlPanel", "group": "Group",
                  "unlockPanel": "UnlockPanel"}
    panel_comp.update(refs)
    # References name objects from the template's root, the canvas.
    for key, value in panel_comp.items():
        if key in refs or key in ("logContent", "categoryContent", "controlPanel", "group",
                                  "unlockPanel"):
            panel_comp[key] = "DebugPanel/" + value
    panel = node("DebugPanel", [rect(**STRETCH), panel_comp], [group, unlock])
    canvas = node("DebugCanvas", [rect(), {"type": "Canvas", "sortingLayerName": "Overlay",
                                           "sortingOrder": 100},
                                  {"type": "DebugPanelKey", "panel": "DebugPanel"}], [panel])
    return {"templates": [line, action, category, canvas]}


# --- writing ---------------------------------------------------------------------------------

FILES = {
    ASSETS / "scenes" / "1_game.json": game_scene,
    ASSETS / "scenes" / "0_consent.json": consent_scene,
    ASSETS / "templates" / "debug_panel.json": debug_templates,
    ASSETS / "templates" / "ui.json": ui_templates,
}


def resolve_local_refs(root, prefix=""):
    """A reference written "./Child" names a child of the object it is written on; scenes
    and templates want paths from the root object, so they are rewritten here."""
    here = prefix

    def resolve(value):
        if isinstance(value, list):
            return [resolve(v) for v in value]
        if isinstance(value, str) and value.startswith("./"):
            return (here + "/" if here else "") + value[2:]
        return value

    for comp in root.get("components", []):
        for key, value in comp.items():
            comp[key] = resolve(value)
    for child in root.get("children", []):
        resolve_local_refs(child, (here + "/" if here else "") + child["name"])


def dumps(value, indent=0, width=100):
    """JSON with every value on one line when it fits, else one entry per line."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, make in FILES.items():
        made = make()
        for root in made.get("objects", []) + made.get("templates", []):
            resolve_local_refs(root)
        content = dumps(made) + "\n"
        if check:
            if not path.exists() or path.read_text() != content:
                stale.append(path)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(content)
        print(path.relative_to(ROOT))
    if stale:
        for p in stale:
            print("out of date:", p.relative_to(ROOT))
        sys.exit(1)


if __name__ == "__main__":
    main()

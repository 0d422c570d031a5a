#!/usr/bin/env python3
"""Writes the shipped level set, assets/levels/NNN.json, from the boards drawn below.

Each level is a drawing of its board (top row first) plus its goal and limit. The limit
and star scores that the bot calibration found live in tools/levels/calibration.json;
`make.py` merges them in, so re-calibrating never touches the drawings.

    tools/levels/make.py                 write the levels with their calibrated numbers
    tools/levels/make.py --measure WHAT  write measuring versions (see calibrate.py)

Cell codes in a drawing:
    .  a cell with a random chip          -  no cell (a hole in the board)
    j  one layer of jelly                 J  two layers of jelly
    1 2 3  a block with that many hits    r  a branch caging a chip
    w  weed                               a  a cell that starts with jam
    s  a stone                            x  an exit for sugar drops
Generators are put on every cell that nothing feeds: no cell upstream of it (against its
gravity) and no teleport sending chips into it, unless a level lists its own.

Besides the drawing a level may list walls (`walls_v`: on the left edge of a cell,
`walls_h`: on its bottom edge), teleports (from a cell into another), and vaults: boxes of
cells (x, y, width, height from the bottom-left) walled in on their sides and bottom, so that
no match beside or below them reaches in: only bombs, waves, flying chips and matches right
above them do, and once their blocks are broken chips fall in through the open top.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LEVELS_DIR = os.path.join(ROOT, "assets", "levels")
CALIBRATION = os.path.join(HERE, "calibration.json")

UPSTREAM = {"Bottom": (0, 1), "Top": (0, -1), "Left": (1, 0), "Right": (-1, 0)}

# The ramp: each level brings one new thing; from level 16 on they combine and grow.
LEVELS = [
    {  # 1
        "teaches": "first steps: match three, reach the score",
        "colors": 4, "target": "None", "limit": 10,
        "grid": ["......"] * 6,
    },
    {  # 2
        "teaches": "jelly",
        "colors": 4, "target": "Jelly", "limit": 10,
        "grid": ["jj...jj",
                 "jjjjjjj",
                 "jjJJJjj",
                 "jjJJJjj",
                 "jjJJJjj",
                 "jjjjjjj",
                 "JJ...JJ"],
    },
    {  # 3
        "teaches": "blocks",
        "colors": 5, "target": "Block", "limit": 10,
        "grid": [".......",
                 ".......",
                 "1.1.1.1",
                 ".......",
                 ".1.1.1.",
                 ".......",
                 "2.1.1.2"],
    },
    {  # 4
        "teaches": "colour collection",
        "colors": 5, "target": "Color", "limit": 10, "counts": [33, 33, 33, 0, 0, 0],
        "grid": ["......."] * 8,
    },
    {  # 5
        "teaches": "sugar drops",
        "colors": 4, "target": "SugarDrop", "limit": 2, "drops": 3, "probe": 2,
        "grid": ["......."] * 4 + ["xxxxxxx"],
    },
    {  # 6
        "teaches": "jam",
        "colors": 4, "target": "Jam", "limit": 15,
        "grid": ["......",
                 "......",
                 "......",
                 "......",
                 "......",
                 "aa..aa"],
    },
    {  # 7
        "teaches": "a timed level",
        "colors": 5, "target": "None", "limitation": "Time", "limit": 60,
        "grid": ["........"] * 8,
    },
    {  # 8
        "teaches": "stones",
        "colors": 5, "target": "Jelly", "limit": 15, "stones": 0.08,
        "grid": ["........",
                 ".jjjjjj.",
                 ".sJJJJs.",
                 ".jJJJJj.",
                 ".jJJJJj.",
                 ".sJJJJs.",
                 ".jjjjjj.",
                 "jj....jj"],
    },
    {  # 9
        "teaches": "branches",
        "colors": 5, "target": "Color", "limit": 15, "counts": [35, 35, 35, 35, 0, 0],
        "grid": ["........",
                 "........",
                 "rr....rr",
                 "rrr..rrr",
                 "........",
                 "..rrrr..",
                 "..rrrr..",
                 "........"],
    },
    {  # 10
        "teaches": "weed",
        "colors": 5, "target": "Jelly", "limit": 15,
        "grid": ["........",
                 "........",
                 "jJJJJJJj",
                 "jJJJJJJj",
                 "jJJJJJJj",
                 "jjjjjjjj",
                 "ww.jj.ww",
                 "www..www"],
    },
    {  # 11
        "teaches": "walls",
        "colors": 5, "target": "Jelly", "limit": 15,
        "grid": ["........",
                 "........",
                 "jjjjjjjj",
                 "jjjjjjjj",
                 "JjjjjjjJ",
                 "jj....jj",
                 "jj....jj",
                 "JJ....JJ"],
        # a wall down the middle of the board, and a shelf over each side's lower half
        "walls_v": [(4, y) for y in range(0, 8)],
        "walls_h": [(1, 4), (2, 4), (5, 4), (6, 4)],
    },
    {  # 12
        "teaches": "holes in the board",
        "colors": 5, "target": "Jelly", "limit": 15,
        "grid": ["---...---",
                 "--.jjj.--",
                 "-.jJJJj.-",
                 ".jJJJJJj.",
                 "jjJJ-JJjj",
                 ".jJJJJJj.",
                 "-.jJJJj.-",
                 "--.jjj.--",
                 "---JJJ---"],
    },
    {  # 13
        "teaches": "teleports",
        "colors": 5, "target": "Jelly", "limit": 15,
        "grid": [".........",
                 ".........",
                 ".........",
                 "---------",
                 "jjjjjjjjj",
                 "jjjJJJjjj",
                 "jjjjjjjjj",
                 "jj.....jj"],
        # the gap in row 4 is crossed through a teleport in every column
        "teleports": [((x, 5), (x, 3)) for x in range(9)],
    },
    {  # 14
        "teaches": "sideways gravity",
        "colors": 6, "target": "Color", "limit": 15, "gravity": "Left",
        "counts": [30, 30, 30, 30, 0, 0],
        "grid": ["........"] * 8,
    },
    {  # 15
        "teaches": "upward gravity",
        "colors": 5, "target": "Block", "limit": 15, "gravity": "Top",
        "grid": ["3......3",
                 "3..33..3",
                 "........",
                 "3.3..3.3",
                 ".3.33.3.",
                 ".3....3.",
                 "2..22..2",
                 "........"],
    },
    {  # 16
        "teaches": "a 10 x 10 board: thick jelly and blocks",
        "colors": 5, "target": "Jelly", "limit": 20,
        "grid": ["jj......jj",
                 ".jjjjjjjj.",
                 ".jJ3JJ3Jj.",
                 ".JJJJJJJJ.",
                 ".JJ3jj3JJ.",
                 ".JJ3jj3JJ.",
                 ".JJJJJJJJ.",
                 ".jJ3JJ3Jj.",
                 ".jjjjjjjj.",
                 "JJ......JJ"],
    },
    {  # 17
        "teaches": "jam behind walls",
        "colors": 5, "target": "Jam", "limit": 20,
        "grid": ["--....--",
                 "-......-",
                 "........",
                 "........",
                 "........",
                 "........",
                 "aaaaaaaa",
                 "aaaaaaaa"],
        "walls_h": [(0, 3), (7, 3), (1, 5), (6, 5)],
    },
    {  # 18
        "teaches": "four sugar drops past blocks",
        "colors": 4, "target": "SugarDrop", "limit": 2, "drops": 4, "probe": 2,
        "grid": [".......",
                 ".......",
                 ".......",
                 ".3...3.",
                 ".......",
                 "..3.3..",
                 ".......",
                 "xxxxxxx"],
    },
    {  # 19
        "teaches": "blocks against the clock",
        "colors": 5, "target": "Block", "limitation": "Time", "limit": 90,
        "grid": [".........",
                 ".........",
                 "2.3.2.3.2",
                 ".........",
                 "3.2.3.2.3",
                 ".........",
                 "2.3.2.3.2",
                 ".........",
                 "1.......1"],
    },
    {  # 20
        "teaches": "colours among stones",
        "colors": 6, "target": "Color", "limit": 20, "stones": 0.08,
        "counts": [35, 35, 35, 35, 35, 0],
        "grid": ["..........",
                 "..........",
                 "..s....s..",
                 "..........",
                 "...s..s...",
                 "...s..s...",
                 "..........",
                 "..s....s..",
                 "..........",
                 ".........."],
    },
    {  # 21
        "teaches": "blocks in the weed",
        "colors": 6, "target": "Block", "limit": 20,
        "grid": ["..........",
                 ".3..33..3.",
                 "..........",
                 "33..33..33",
                 "..........",
                 ".3..33..3.",
                 "..........",
                 "w........w",
                 "www....www",
                 "wwww..wwww"],
    },
    {  # 22
        "teaches": "an 11 x 11 board with holes and teleports",
        "colors": 5, "target": "Jelly", "limit": 20,
        "grid": ["...........",
                 "...........",
                 "...jjjjj...",
                 "...jjjjj...",
                 "---.....---",
                 "JJJ.....JJJ",
                 "JJJ.JJJ.JJJ",
                 "jjjjJJJjjjj",
                 "jj..JJJ..jj",
                 "JJ2.....2JJ",
                 "JJ.......JJ"],
        # the wings below the gap are fed through teleports from the columns above
        "teleports": [((x, 7), (x, 5)) for x in (0, 1, 2, 8, 9, 10)],
    },
    {  # 23
        "teaches": "gravity to the right among branches",
        "colors": 6, "target": "Color", "limit": 20, "gravity": "Right",
        "counts": [45, 45, 45, 45, 45, 0],
        "grid": ["...........",
                 "...........",
                 "...r...r...",
                 "...r...r...",
                 "...........",
                 "...........",
                 "...........",
                 "...r...r...",
                 "...r...r...",
                 "...........",
                 "..........."],
    },
    {  # 24
        "teaches": "the 12 x 12 meadow: jelly, blocks, walls and stones",
        "colors": 6, "target": "Jelly", "limit": 25, "stones": 0.03,
        "grid": ["............",
                 "............",
                 ".jjjjjjjjjj.",
                 ".jJ2JJJJ2Jj.",
                 ".jJJJssJJJj.",
                 ".jJJJJJJJJj.",
                 ".jJJJJJJJJj.",
                 ".jJJJssJJJj.",
                 ".jJ2JJJJ2Jj.",
                 ".jJJJJJJJJj.",
                 ".jjjjjjjjjj.",
                 "jj........jj"],
        "walls_h": [(0, 6), (11, 6), (1, 5), (10, 5)],
    },
    # From here on the second half of the season: the obstacles come back one at a time in
    # harder forms (pockets only special chips reach, vaults behind walls, islands fed
    # through teleports, timed goals), then mix. Every few levels a harder "wall" level
    # ("wall": True) and, after it, an easier one ("breather": True); "rate" is the share of
    # runs the greedy bot should win.
    {  # 25
        "teaches": "a breather: jam in a round garden",
        "rate": 0.95, "breather": True,
        "colors": 4, "target": "Jam", "limit": 15,
        "grid": ["-.....-",
                 ".......",
                 ".......",
                 "...a...",
                 ".......",
                 ".......",
                 "-a...a-"],
    },
    {  # 26
        "teaches": "jelly against the clock",
        "rate": 0.93,
        "colors": 5, "target": "Jelly", "limitation": "Time", "limit": 90,
        "grid": ["........",
                 ".jjjjjj.",
                 ".jJJJJj.",
                 ".jJ..Jj.",
                 ".jJ..Jj.",
                 ".jJJJJj.",
                 ".jjjjjj.",
                 "........"],
    },
    {  # 27
        "teaches": "weed that spreads: break the blocks before it grows",
        "rate": 0.91,
        "colors": 5, "target": "Block", "limit": 15,
        "grid": ["........",
                 "..3..3..",
                 "........",
                 ".3.ww.3.",
                 ".3.ww.3.",
                 "........",
                 "..3..3..",
                 "3......3"],
    },
    {  # 28
        "teaches": "sugar drops that rise: gravity upward, exits at the top",
        "rate": 0.90,
        "colors": 5, "target": "SugarDrop", "limit": 18, "drops": 4, "probe": 18,
        "gravity": "Top",
        "grid": ["xxxxxxx",
                 ".......",
                 ".......",
                 "..3.3..",
                 ".......",
                 ".......",
                 "......."],
    },
    {  # 29
        "teaches": "wall: three-hit blocks caged in branches",
        "rate": 0.78, "wall": True,
        "colors": 5, "target": "Block", "limit": 20,
        "grid": ["..........",
                 ".3r....r3.",
                 ".rr....rr.",
                 "....33....",
                 "...3rr3...",
                 "...3rr3...",
                 "....33....",
                 ".rr....rr.",
                 ".3r....r3.",
                 ".........."],
    },
    {  # 30
        "teaches": "a breather: four colours around little holes",
        "rate": 0.92, "breather": True,
        "colors": 4, "target": "Color", "limit": 15, "counts": [30, 30, 30, 30, 0, 0],
        "grid": [".........",
                 ".........",
                 "..--.--..",
                 "..--.--..",
                 ".........",
                 "..--.--..",
                 "..--.--..",
                 ".........",
                 "........."],
    },
    {  # 31
        "teaches": "jelly in pockets only special chips reach",
        "rate": 0.87,
        "colors": 5, "target": "Jelly", "limit": 15,
        "grid": ["J-.....-J",
                 "--.....--",
                 "..jjjjj..",
                 "..jJJJj..",
                 "..jJJJj..",
                 "..jjjjj..",
                 "--.....--",
                 "J-.....-J"],
    },
    {  # 32
        "teaches": "two islands joined by teleports",
        "rate": 0.86,
        "colors": 5, "target": "Jelly", "limit": 15,
        "grid": [".....-----",
                 ".....-----",
                 "jjjjj-----",
                 "jJJJj-----",
                 "jjjjj-----",
                 "----------",
                 "-----jjjjj",
                 "-----jJJJj",
                 "-----jJJJj",
                 "-----jjjjj"],
        # the upper island's bottom row pours into the lower island's top row
        "teleports": [((x, 5), (x + 5, 3)) for x in range(5)],
    },
    {  # 33
        "teaches": "colours against the clock",
        "rate": 0.85,
        "colors": 5, "target": "Color", "limitation": "Time", "limit": 90,
        "counts": [35, 35, 35, 0, 0, 0],
        "grid": ["........"] * 8,
    },
    {  # 34
        "teaches": "wall: an 11 x 11 jelly field with weed in the corners",
        "rate": 0.73, "wall": True,
        "colors": 5, "target": "Jelly", "limit": 20,
        "grid": ["...........",
                 "...........",
                 "..jjjjjjj..",
                 ".jjJJJJJjj.",
                 ".jJJjjjJJj.",
                 ".jJj...jJj.",
                 ".jJJjjjJJj.",
                 ".jjJJJJJjj.",
                 "..jjjjjjj..",
                 "ww.......ww",
                 "www.....www"],
    },
    {  # 35
        "teaches": "a breather: a score race among stones",
        "rate": 0.90, "breather": True,
        "colors": 4, "target": "None", "limit": 15, "stones": 0.05,
        "grid": [".........",
                 ".........",
                 "..s...s..",
                 ".........",
                 "....s....",
                 ".........",
                 "..s...s..",
                 ".........",
                 "........."],
    },
    {  # 36
        "teaches": "jam carried sideways: gravity to the right",
        "rate": 0.82,
        "colors": 4, "target": "Jam", "limit": 20, "gravity": "Right",
        "grid": ["........a",
                 "........a",
                 ".........",
                 "-.......-",
                 "--......a",
                 "-.......-",
                 ".........",
                 "........a",
                 "........a"],
    },
    {  # 37
        "teaches": "a 10 x 10 board of blocks among falling stones",
        "rate": 0.80,
        "colors": 5, "target": "Block", "limit": 20, "stones": 0.06,
        "grid": ["..........",
                 "..........",
                 ".2..22..2.",
                 "..........",
                 "3.2....2.3",
                 "3.2....2.3",
                 "..........",
                 ".2..22..2.",
                 "..........",
                 "1........1"],
    },
    {  # 38
        "teaches": "four sugar drops through teleports",
        "rate": 0.79,
        "colors": 4, "target": "SugarDrop", "limit": 9, "drops": 4, "probe": 9,
        "grid": [".........",
                 ".........",
                 ".........",
                 "---------",
                 ".........",
                 ".........",
                 ".........",
                 ".........",
                 "xxxxxxxxx"],
        "teleports": [((x, 6), (x, 4)) for x in range(9)],
    },
    {  # 39
        "teaches": "wall: blocks against the clock on a 10 x 10 board",
        "rate": 0.68, "wall": True,
        "colors": 5, "target": "Block", "limitation": "Time", "limit": 120,
        "grid": ["..........",
                 "..........",
                 ".3..3..3..",
                 "..2..2..2.",
                 "3..3..3..3",
                 "..........",
                 ".2..3..2..",
                 "..3..2..3.",
                 "..........",
                 "2........2"],
    },
    {  # 40
        "teaches": "a breather: an open jelly field",
        "rate": 0.86, "breather": True,
        "colors": 5, "target": "Jelly", "limit": 15,
        "grid": ["........",
                 "jjjjjjjj",
                 "jjjjjjjj",
                 "jjJJJJjj",
                 "jjJJJJjj",
                 "jjjjjjjj",
                 "jjjjjjjj",
                 "JJ....JJ"],
    },
    {  # 41
        "teaches": "a walled vault: blocks only bombs and cross waves reach",
        "rate": 0.75,
        "colors": 5, "target": "Block", "limit": 20,
        "grid": ["..........",
                 "..........",
                 ".33....33.",
                 ".33....33.",
                 "..........",
                 "....33....",
                 "....33....",
                 "..........",
                 "..........",
                 ".........."],
        "vaults": [(1, 6, 2, 2), (7, 6, 2, 2), (4, 3, 2, 2)],
    },
    {  # 42
        "teaches": "a well: jelly under upward gravity",
        "rate": 0.73,
        "colors": 5, "target": "Jelly", "limit": 20, "gravity": "Top",
        "grid": ["JJjjjjjJJ",
                 "JjjJJJjjJ",
                 "jjJJJJJjj",
                 "-jjJJJjj-",
                 "--jjjjj--",
                 "---...---",
                 "---...---",
                 "--.....--",
                 "........."],
    },
    {  # 43
        "teaches": "an 11 x 11 basket of six colours",
        "rate": 0.71,
        "colors": 6, "target": "Color", "limit": 20, "counts": [40, 40, 40, 40, 0, 0],
        "grid": ["...........",
                 "...........",
                 "...r...r...",
                 "...........",
                 "-....r....-",
                 "--.......--",
                 "-....r....-",
                 "...........",
                 "...r...r...",
                 "...........",
                 "..........."],
    },
    {  # 44
        "teaches": "wall: jam spread around stones and thick blocks",
        "rate": 0.60, "wall": True,
        "colors": 5, "target": "Jam", "limit": 20, "stones": 0.04,
        "grid": ["..........",
                 "..........",
                 "..........",
                 "....33....",
                 "....33....",
                 "..........",
                 "..........",
                 "..........",
                 "a........a",
                 "aa......aa"],
    },
    {  # 45
        "teaches": "a breather: a minute and a half for points",
        "rate": 0.80, "breather": True,
        "colors": 4, "target": "None", "limitation": "Time", "limit": 90,
        "grid": ["-........-",
                 ".........."] + [".........."] * 6 + ["..........", "-........-"],
    },
    {  # 46
        "teaches": "three islands on a 12 x 12 board, fed through teleports",
        "rate": 0.68,
        "colors": 5, "target": "Jelly", "limit": 20,
        "grid": ["............",
                 "............",
                 "jjjjjjjjjjjj",
                 "jjJJjjjjJJjj",
                 "------------",
                 "jjjjj--jjjjj",
                 "jJJJj--jJJJj",
                 "jjjjj--jjjjj",
                 "------------",
                 "---jjjjjj---",
                 "---jJJJJj---",
                 "---jjjjjj---"],
        # the top band pours into the two middle islands, and they into the bottom one
        "teleports": [((x, 8), (x, 6)) for x in (0, 1, 2, 3, 4, 7, 8, 9, 10, 11)]
                     + [((x, 4), (x, 2)) for x in (3, 4)]
                     + [((x, 4), (x, 2)) for x in (7, 8)]
                     + [((2, 4), (5, 2)), ((9, 4), (6, 2))],
    },
    {  # 47
        "teaches": "colours behind thick branches",
        "rate": 0.67,
        "colors": 5, "target": "Color", "limit": 20, "counts": [40, 40, 40, 40, 40, 0],
        "grid": [".........",
                 ".........",
                 "rr.....rr",
                 "r.rr.rr.r",
                 ".........",
                 "r.rr.rr.r",
                 "rr.....rr",
                 ".........",
                 "........."],
    },
    {  # 48
        "teaches": "five sugar drops carried to the left past blocks",
        "rate": 0.66,
        "colors": 4, "target": "SugarDrop", "limit": 1, "drops": 5, "probe": 1,
        "gravity": "Left",
        "grid": ["x........",
                 "x..3.....",
                 "x...2....",
                 "x.....3..",
                 "x...2....",
                 "x..3.....",
                 "x........"],
    },
    {  # 49
        "teaches": "wall: the 12 x 12 orchard of blocks, stones and weed",
        "rate": 0.55, "wall": True,
        "colors": 6, "target": "Block", "limit": 25, "stones": 0.03,
        "grid": ["............",
                 "............",
                 "..3..33..3..",
                 "............",
                 ".2..2..2..2.",
                 "............",
                 "3..3....3..3",
                 "............",
                 ".2..2..2..2.",
                 "............",
                 "ww........ww",
                 "www......www"],
    },
    {  # 50
        "teaches": "a breather: jelly on two shelves",
        "rate": 0.78, "breather": True,
        "colors": 5, "target": "Jelly", "limit": 15,
        "grid": ["........",
                 "........",
                 "jjjjjjjj",
                 "jJJJJJJj",
                 "jjjjjjjj",
                 "jjjjjjjj",
                 "jJJJJJJj",
                 "JJjjjjJJ"],
        "walls_h": [(x, 4) for x in (1, 2, 5, 6)],
    },
    {  # 51
        "teaches": "jam against the clock",
        "rate": 0.64,
        "colors": 4, "target": "Jam", "limitation": "Time", "limit": 90,
        "grid": ["-........-",
                 "..........",
                 "..........",
                 "..........",
                 "..........",
                 "..........",
                 "..........",
                 "...aaaa...",
                 "-..aaaa..-"],
    },
    {  # 52
        "teaches": "gravity to the left: jelly piled against the far wall",
        "rate": 0.62,
        "colors": 5, "target": "Jelly", "limit": 20, "gravity": "Left",
        "grid": ["J-.......",
                 "jjjjjjj..",
                 "jJJJJjj..",
                 "jjjjjjj..",
                 "J-.......",
                 "jjjjjjj..",
                 "jJJJJjj..",
                 "jjjjjjj..",
                 "J-......."],
    },
    {  # 53
        "teaches": "six colours against the clock",
        "rate": 0.60,
        "colors": 6, "target": "Color", "limitation": "Time", "limit": 120,
        "counts": [30, 30, 30, 30, 0, 0],
        "grid": [".........",
                 ".........",
                 ".........",
                 "....s....",
                 "...s.s...",
                 "....s....",
                 ".........",
                 ".........",
                 "........."],
    },
    {  # 54
        "teaches": "wall: an 11 x 11 board of thick jelly and blocks",
        "rate": 0.48, "wall": True,
        "colors": 5, "target": "Jelly", "limit": 25,
        "grid": ["...........",
                 "...........",
                 ".JJJJJJJJJ.",
                 ".JJ2JJJ2JJ.",
                 ".JJJJJJJJJ.",
                 ".JJJJJJJJJ.",
                 ".JJJJJJJJJ.",
                 ".JJ2JJJ2JJ.",
                 ".JJJJJJJJJ.",
                 "...........",
                 "JJ.......JJ"],
    },
    {  # 55
        "teaches": "a breather: points on a board with a hole",
        "rate": 0.72, "breather": True,
        "colors": 4, "target": "None", "limit": 15,
        "grid": ["..........",
                 "..........",
                 "..........",
                 "..........",
                 "....--....",
                 "....--....",
                 "..........",
                 "..........",
                 "..........",
                 ".........."],
    },
    {  # 56
        "teaches": "four sugar drops past branches and blocks",
        "rate": 0.58,
        "colors": 5, "target": "SugarDrop", "limit": 13, "drops": 4, "probe": 13,
        "grid": ["........",
                 "........",
                 ".rr..rr.",
                 "........",
                 "..3..3..",
                 "........",
                 "........",
                 "........",
                 "xxxxxxxx"],
    },
    {  # 57
        "teaches": "a 12 x 12 jam garden with holes and teleports",
        "rate": 0.55,
        "colors": 5, "target": "Jam", "limit": 25,
        "grid": ["............",
                 "............",
                 "............",
                 "--........--",
                 "---......---",
                 "------------",
                 "............",
                 "............",
                 "............",
                 "............",
                 "aaa......aaa",
                 "aaaaaaaaaaaa"],
        # the upper garden pours through the gap, its narrow edge columns too
        "teleports": [((x, 7), (x, 5)) for x in range(3, 9)] + [((2, 8), (2, 5)), ((9, 8), (9, 5))],
    },
    {  # 58
        "teaches": "three-hit blocks in the weed on a 12 x 12 board",
        "rate": 0.53,
        "colors": 6, "target": "Block", "limit": 25,
        "grid": ["............",
                 "............",
                 ".3..3..3..3.",
                 "............",
                 "..3..33..3..",
                 "............",
                 ".3..3..3..3.",
                 "............",
                 "w..........w",
                 "ww........ww",
                 "www......www",
                 "wwww....wwww"],
    },
    {  # 59
        "teaches": "wall: the great jelly meadow with vaults and weed",
        "rate": 0.42, "wall": True,
        "colors": 5, "target": "Jelly", "limit": 30,
        "grid": ["............",
                 "............",
                 "JJJJJJJJJJJJ",
                 "JJ33JJJJ33JJ",
                 "JJ33JJJJ33JJ",
                 "JJJJJssJJJJJ",
                 "JJJJJssJJJJJ",
                 "JJ33JJJJ33JJ",
                 "JJ33JJJJ33JJ",
                 "JJJJJJJJJJJJ",
                 "ww........ww",
                 "JJ........JJ"],
        "vaults": [(2, 7, 2, 2), (8, 7, 2, 2), (2, 3, 2, 2), (8, 3, 2, 2)],
    },
    {  # 60
        "teaches": "the last meadow: two fields joined by teleports, a vault and stones",
        "rate": 0.45,
        "colors": 5, "target": "Jelly", "limit": 30, "stones": 0.02,
        "grid": ["............",
                 "............",
                 "jjjjjjjjjjjj",
                 "jJJjjjjjjJJj",
                 "jJJjj33jjJJj",
                 "jjjjj33jjjjj",
                 "------------",
                 "jjjjjjjjjjjj",
                 "jJJJjjjjJJJj",
                 "jJJJjjjjJJJj",
                 "jjjjjjjjjjjj",
                 "JJ........JJ"],
        "teleports": [((x, 6), (x, 4)) for x in range(12)],
        "vaults": [(5, 6, 2, 2)],
    },
]


def target_rate(number):
    """The share of runs the greedy bot should win on a level: almost all of the first
    levels, then a slope down to about 60 % at level 24; from level 25 on each level names
    its own, falling towards 45 % near 60, lower on a wall level, higher on the level
    after one."""
    if number > len(LEVELS):
        return 0.0
    rate = LEVELS[number - 1].get("rate")
    if rate is not None:
        return rate
    if number <= 3:
        return 0.99
    return 0.97 - (number - 4) * (0.37 / 20)


def vault_walls(vaults, width, height):
    """The walls on the sides and bottom of each vault, kept to the board."""
    walls_v, walls_h = [], []
    for x0, y0, w, h in vaults:
        for y in range(y0, y0 + h):
            walls_v += [(x, y) for x in (x0, x0 + w) if 0 < x < width]
        if 0 < y0 < height:
            walls_h += [(x, y0) for x in range(x0, x0 + w)]
    return walls_v, walls_h


def cell_settings(code, x, y, gravity):
    s = {"position": [x, y], "gravity": gravity}
    chip, jelly = "SimpleChip", 0
    if code == "j":
        jelly = 1
    elif code == "J":
        jelly = 2
    elif code in "123":
        s["block_type"], s["block_level"], chip = "Block", int(code), ""
    elif code == "r":
        s["block_type"], s["block_level"] = "Branch", 1
    elif code == "w":
        s["block_type"], s["block_level"], chip = "Weed", 1, ""
    elif code == "a":
        s["jam"] = "Jam A"
    elif code == "s":
        chip = "Stone"
    elif code == "x":
        s["tags"] = ["SugarDrop"]
    elif code != ".":
        raise ValueError(f"unknown cell code {code!r} at ({x}, {y})")
    if chip:
        s["chip"] = chip
    if jelly:
        s["jelly_level"] = jelly
    return s


def build(number, entry, numbers):
    grid = entry["grid"]
    height, width = len(grid), len(grid[0])
    gravity = entry.get("gravity", "Bottom")
    teleports = {tuple(a): tuple(b) for a, b in entry.get("teleports", [])}
    targets = set(teleports.values())
    cells = {}
    for row, line in enumerate(grid):
        if len(line) != width:
            raise ValueError(f"level {number}: row {row} is {len(line)} wide, not {width}")
        y = height - 1 - row
        for x, code in enumerate(line):
            if code != "-":
                cells[(x, y)] = cell_settings(code, x, y, gravity)
    dx, dy = UPSTREAM[gravity]
    for (x, y), s in cells.items():
        if (x, y) in teleports:
            s["teleport"] = list(teleports[(x, y)])
        fed = (x + dx, y + dy) in cells or (x, y) in targets
        blocked = s.get("block_type") in ("Block", "Weed")
        if not fed and not blocked:
            s["generator"] = True
    # Rows from the top, as the board reads.
    slots = sorted(cells.values(), key=lambda s: (-s["position"][1], s["position"][0]))
    walls_v, walls_h = list(entry.get("walls_v", [])), list(entry.get("walls_h", []))
    more_v, more_h = vault_walls(entry.get("vaults", []), width, height)
    walls_v += [w for w in more_v if w not in walls_v]
    walls_h += [w for w in more_h if w not in walls_h]
    first, second, third = numbers["stars"]
    level = {
        "width": width, "height": height, "colorCount": entry["colors"],
        "firstStarScore": first, "secondStarScore": second, "thirdStarScore": third,
        "target": entry["target"], "limitation": entry.get("limitation", "Moves"),
        "limit": numbers["limit"], "stonePortion": entry.get("stones", 0.0),
        "targetSugarDropsCount": entry.get("drops", 0),
        "countOfEachTargetCount": entry.get("counts", [0] * 6),
        "levelID": number, "slots": slots,
        "wall_vertical": [list(w) for w in walls_v],
        "wall_horizontal": [list(w) for w in walls_h],
    }
    return level


def write_level(path, level):
    # One cell per line keeps diffs of a re-drawn board readable.
    head = {k: v for k, v in level.items() if k not in ("slots", "wall_vertical",
                                                         "wall_horizontal")}
    lines = ["{"]
    for k, v in head.items():
        lines.append(f"  {json.dumps(k)}: {json.dumps(v)},")
    lines.append('  "slots": [')
    lines.append(",\n".join("    " + json.dumps(s) for s in level["slots"]))
    lines.append("  ],")
    lines.append(f'  "wall_vertical": {json.dumps(level["wall_vertical"])},')
    lines.append(f'  "wall_horizontal": {json.dumps(level["wall_horizontal"])}')
    lines.append("}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def load_calibration():
    if not os.path.exists(CALIBRATION):
        return {}
    with open(CALIBRATION) as f:
        return json.load(f)


def numbers_for(number, entry, calibration, measure=None):
    """The limit and star scores a level is written with.

    measure="limits": generous limits for goal levels, to see how long the bot takes;
    measure="stars": the calibrated limits. In both a goal level is won by its goal alone
    (first star at 0) and a score-only level is never won early, so every run plays its
    whole limit and shows the score it reaches.
    """
    found = calibration.get(str(number), {})
    limit = found.get("limit", entry["limit"])
    if measure == "limits" and entry["target"] != "None":
        default = 150 if entry.get("limitation") == "Time" else 40
        limit = entry.get("probe", default)
    if measure:
        if entry["target"] == "None":
            return {"limit": limit, "stars": [1000000, 1000001, 1000002]}
        return {"limit": limit, "stars": [0, 1000000, 1000001]}
    return {"limit": limit, "stars": found.get("stars", [100, 200, 300])}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--measure", choices=["limits", "stars"],
                        help="write the measuring versions used by calibrate.py")
    parser.add_argument("--only", type=int, metavar="N",
                        help="write level N alone, to the file --out names")
    parser.add_argument("--out", metavar="FILE", help="where --only writes its level")
    args = parser.parse_args()
    calibration = load_calibration()
    if args.only:
        number = args.only
        numbers = numbers_for(number, LEVELS[number - 1], calibration, args.measure)
        write_level(args.out, build(number, LEVELS[number - 1], numbers))
        return
    for name in os.listdir(LEVELS_DIR):
        if name.endswith(".json"):
            os.remove(os.path.join(LEVELS_DIR, name))
    for number, entry in enumerate(LEVELS, start=1):
        numbers = numbers_for(number, entry, calibration, args.measure)
        write_level(os.path.join(LEVELS_DIR, f"{number:03d}.json"),
                    build(number, entry, numbers))
    print(f"wrote {len(LEVELS)} levels to {os.path.relpath(LEVELS_DIR, ROOT)}"
          + (f" (measuring {args.measure})" if args.measure else ""), file=sys.stderr)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Café 1, "The Corner Café": the room (back wall, kitchen tiles and shelf, the menu board, a window, the wooden
floor with the dining rug and the stools of the tables), the cooks' counter, the bar where clients order, the
round tables and the plants. Every piece has its plain look (skin "") and its look after the visual upgrade
(skin "up"); each is a picture of its own so that it can be redrawn alone. The room's upgrade changes only its
floor.

The room is drawn for the layout of cfg/scene_cafe1.xml: the cooks' counter spans x 140-700 with its top at
y 180, the machines stand at x 760-980 on y 262, the tables stand at (200, 520) and (420, 620) with their seats
at (-62, -22), (62, -22), (-48, 34) and (48, 34) from the table. The stools are part of the floor so that they
stand behind whoever sits on them, whatever the depth of the table."""

import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, circle, ellipse, group, line, path, poly, rect, skinned_pieces  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import products  # noqa: E402

INK = PAL["ink"]

SKINS = {
    "": {"wall": "#f8ead2", "stripe": "#f1dcbb", "panel": "#c98b4a", "panel_dark": "#a86f38", "tile": "#e9f1ee",
         "tile_line": "#c9dad4", "floor": "#e3b77c", "floor_dark": "#cf9f62", "floor_line": "#b98550",
         "wood": "#8a5632", "wood_dark": "#6a3f22", "top": "#f6ead6", "top_edge": "#dccbb0",
         "accent": PAL["cherry"], "accent2": PAL["teal"], "rug": "#d9876f", "rug_border": "#f2c76b",
         "cushion": PAL["cherry"], "leaf": PAL["sage"], "leaf2": PAL["mint"], "pot": "#d9734f"},
    "up": {"wall": "#eef0e2", "stripe": "#dfe5cf", "panel": "#5f9a78", "panel_dark": "#4a7d5f", "tile": "#fbf3e6",
           "tile_line": "#e3d1b6", "floor": "#b7774a", "floor_dark": "#a2653c", "floor_line": "#7f4a2a",
           "wood": "#5a3620", "wood_dark": "#3f2414", "top": "#fdfaf4", "top_edge": "#e2d9cc",
           "accent": PAL["teal"], "accent2": PAL["honey"], "rug": "#3f8c8c", "rug_border": "#f0b840",
           "cushion": PAL["honey"], "leaf": "#4f8c62", "leaf2": "#7cc4a0", "pot": "#f0b840"},
}

WALL_BOTTOM = 182
KITCHEN = (128, 712)         # the cooks' tiled corner behind their counter
TABLES = [(200, 520), (420, 620)]
SEATS = [(-62, -22), (62, -22), (-48, 34), (48, 34)]


def floor(c):
    """Wooden boards across the room, their joints staggered, a soft shadow under the wall."""
    items = [rect(0, WALL_BOTTOM, 1024, 768 - WALL_BOTTOM, c["floor"])]
    rnd = random.Random(7)
    y = WALL_BOTTOM
    row = 0
    while y < 768:
        h = 30 + row // 3 * 1.2
        offset = rnd.randrange(0, 220)
        x = -offset
        while x < 1024:
            w = rnd.choice((180, 220, 260))
            if rnd.random() < 0.35:
                items.append(rect(max(x, 0) + 1, y + 1, min(w, 1024 - max(x, 0)) - 2, h - 2, c["floor_dark"],
                                  opacity=0.45))
            items.append(line(x, y + 2, x, y + h - 2, c["floor_line"], sw=1.5, opacity=0.7))
            if rnd.random() < 0.25:
                gx = x + rnd.randrange(30, w - 30)
                items.append(path("M %d %g q 14 -3 28 0" % (gx, y + h / 2), stroke=c["floor_line"], sw=1,
                                  opacity=0.35))
            x += w
        items.append(line(0, y, 1024, y, c["floor_line"], sw=1.6, cap="butt", opacity=0.8))
        y += h
        row += 1
    items.append(rect(0, WALL_BOTTOM, 1024, 14, PAL["shadow"], opacity=0.12))
    items.append(rect(0, WALL_BOTTOM, 1024, 5, PAL["shadow"], opacity=0.1))
    return items


def rug(c):
    """The dining rug under the two tables."""
    x, y, w, h = 116, 428, 408, 280
    items = [rect(x + 4, y + 6, w, h, PAL["shadow"], rx=26, opacity=0.12),
             rect(x, y, w, h, c["rug"], rx=26, stroke=INK, sw=2),
             rect(x + 12, y + 12, w - 24, h - 24, "none", rx=18, stroke=c["rug_border"], sw=5),
             rect(x + 24, y + 24, w - 48, h - 48, "none", rx=12, stroke=PAL["cream"], sw=1.5, opacity=0.6)]
    for k in range(5):
        cx = x + 64 + k * 70
        items.append(poly([(cx, y + 40), (cx + 10, y + 50), (cx, y + 60), (cx - 10, y + 50)], c["rug_border"],
                          opacity=0.7))
        items.append(poly([(cx, y + h - 60), (cx + 10, y + h - 50), (cx, y + h - 40), (cx - 10, y + h - 50)],
                          c["rug_border"], opacity=0.7))
    for fx in range(x + 10, x + w - 5, 12):
        items.append(line(fx, y - 6, fx, y, c["rug_border"], sw=2))
        items.append(line(fx, y + h, fx, y + h + 6, c["rug_border"], sw=2))
    return items


def stool(c, x, y):
    """A round stool, its seat where a sitting client's hips come."""
    return [ellipse(x, y, 16, 5, PAL["shadow"], opacity=0.2),
            line(x - 8, y - 2, x - 6, y - 30, c["wood_dark"], sw=3), line(x + 8, y - 2, x + 6, y - 30, c["wood_dark"],
                                                                          sw=3),
            line(x, y, x, y - 30, c["wood"], sw=3.5),
            ellipse(x, y - 14, 8, 2.5, "none", stroke=c["wood_dark"], sw=2),
            ellipse(x, y - 32, 15, 6, c["wood"], stroke=INK, sw=1.8),
            ellipse(x, y - 34, 13, 4.5, c["cushion"], stroke=INK, sw=1.4),
            path("M %g %g q 6 -2 12 0" % (x - 8, y - 35), stroke=PAL["white"], sw=1.3, opacity=0.5)]


def wall(c):
    items = [rect(0, 0, 1024, WALL_BOTTOM, c["wall"])]
    for x in range(0, 1024, 28):
        items.append(rect(x, 0, 12, 112, c["stripe"]))
    # Wainscot: wooden panels under a rail.
    items.append(rect(0, 112, 1024, WALL_BOTTOM - 112, c["panel"]))
    for x in range(8, 1024, 64):
        items.append(rect(x, 122, 52, WALL_BOTTOM - 134, c["panel_dark"], rx=3, opacity=0.6))
        items.append(line(x + 2, WALL_BOTTOM - 13, x + 50, WALL_BOTTOM - 13, PAL["white"], sw=1, opacity=0.2))
    items += [rect(0, 106, 1024, 9, c["wood"], stroke=INK, sw=1), rect(0, 106, 1024, 3, PAL["white"], opacity=0.2),
              rect(0, WALL_BOTTOM - 6, 1024, 6, c["wood_dark"]), rect(0, 0, 1024, 10, c["wood"]),
              rect(0, 10, 1024, 3, PAL["shadow"], opacity=0.12)]
    return items


def kitchen(c):
    """The cooks' corner: tiles and a shelf with jars, cups, teapots and plates."""
    x0, x1 = KITCHEN
    items = [rect(x0, 10, x1 - x0, WALL_BOTTOM - 16, c["tile"])]
    for row, y in enumerate(range(10, WALL_BOTTOM - 6, 16)):
        items.append(line(x0, y, x1, y, c["tile_line"], sw=1.2, cap="butt"))
        for x in range(x0 + (16 if row % 2 else 0), x1, 32):
            items.append(line(x, y, x, min(y + 16, WALL_BOTTOM - 6), c["tile_line"], sw=1.2, cap="butt"))
    items += [rect(x0 - 6, 10, 6, WALL_BOTTOM - 16, c["wood_dark"]), rect(x1, 10, 6, WALL_BOTTOM - 16, c["wood_dark"])]
    # Two shelves with what stands on them, the menu board between them over the middle cook.
    board = (x0 + (x1 - x0) // 2 - 92, x0 + (x1 - x0) // 2 + 92)
    for sx0, sx1 in ((x0 + 10, board[0] - 14), (board[1] + 14, x1 - 10)):
        items += shelf(c, sx0, sx1, 62)
    items += menu_board(c, board[0], 14, board[1] - board[0], 74)
    return items


def shelf(c, x0, x1, sy):
    items = [rect(x0, sy, x1 - x0, 8, c["wood"], rx=2, stroke=INK, sw=1.5),
             poly([(x0 + 20, sy + 8), (x0 + 30, sy + 8), (x0 + 20, sy + 22)], c["wood_dark"]),
             poly([(x1 - 20, sy + 8), (x1 - 30, sy + 8), (x1 - 20, sy + 22)], c["wood_dark"])]
    jars = [PAL["honey"], PAL["rose"], PAL["mint"], PAL["caramel"], PAL["plum"], PAL["butter"]]
    x = x0 + 12
    k = (x0 // 7) % 4
    while x < x1 - 36:
        kind = k % 4
        if kind == 0:       # a jar with a lid
            items += [rect(x, sy - 24, 18, 24, "#e8f2f4", rx=4, stroke=INK, sw=1.3),
                      rect(x + 2, sy - 14, 14, 12, jars[k % len(jars)], rx=2),
                      rect(x - 1, sy - 28, 20, 5, c["accent"], rx=2, stroke=INK, sw=1)]
            x += 28
        elif kind == 1:     # a stack of cups
            for j in range(3):
                items.append(path("M %g %g h 16 l -2 8 h -12 z" % (x, sy - 8 - j * 8), fill=PAL["white"], stroke=INK,
                                  sw=1.1))
            x += 26
        elif kind == 2:     # a teapot
            items += [ellipse(x + 12, sy - 10, 12, 10, c["accent2"], stroke=INK, sw=1.4),
                      path("M %g %g q 8 -2 9 -9" % (x + 22, sy - 10), stroke=INK, sw=2.5),
                      path("M %g %g q -7 0 -5 -8" % (x + 1, sy - 8), stroke=INK, sw=2),
                      circle(x + 12, sy - 21, 2.5, c["accent2"], stroke=INK, sw=1)]
            x += 36
        else:               # a stack of plates
            for j in range(4):
                items.append(ellipse(x + 12, sy - 3 - j * 3, 12, 3, PAL["white"], stroke=INK, sw=1))
            x += 32
        x += 10
        k += 1
    return items


def window(c, x, y, w, h):
    items = [rect(x - 8, y - 8, w + 16, h + 16, c["wood"], rx=4, stroke=INK, sw=2),
             rect(x, y, w, h, "#bfe0ec", stroke=INK, sw=1.5),
             poly([(x, y + h * 0.55), (x + w * 0.5, y), (x + w * 0.85, y), (x, y + h)], PAL["white"], opacity=0.35),
             line(x + w / 2, y, x + w / 2, y + h, c["wood"], sw=5, cap="butt"),
             line(x, y + h / 2, x + w, y + h / 2, c["wood"], sw=5, cap="butt"),
             rect(x - 12, y + h + 6, w + 24, 7, c["wood"], rx=2, stroke=INK, sw=1.5)]
    # Curtains tied at the sides.
    for side in (-1, 1):
        cx = x if side < 0 else x + w
        items.append(path("M %g %g q %g %g %g %g q %g %g %g %g Z" % (cx, y - 10, side * 26, 20, side * 10, h * 0.6,
                                                                   side * 14, h * 0.3, 0, h * 0.5),
                          fill=c["accent"], stroke=INK, sw=1.5))
    items.append(rect(x - 14, y - 14, w + 28, 7, c["wood_dark"], rx=3))
    return items


def menu_board(c, x, y, w, h):
    """The menu: a chalk board with the café's products and their prices."""
    items = [rect(x - 6, y - 6, w + 12, h + 12, c["wood"], rx=5, stroke=INK, sw=2),
             rect(x, y, w, h, "#34403c", rx=2),
             path("M %g %g q 30 -6 60 0 q 30 6 60 0" % (x + w / 2 - 60, y + 9), stroke=PAL["butter"], sw=2,
                  opacity=0.8)]
    for i, code in enumerate(["01", "02", "03", "04", "05", "06"]):
        cx = x + 24 + (i % 3) * (w - 20) / 3
        cy = y + 32 + (i // 3) * 30
        items.append(group(products.single(code), tx=cx, ty=cy + 5, scale=0.72, opacity=0.92))
        items.append(path("M %g %g h 20" % (cx + 13, cy - 3), stroke="#e9e4d8", sw=1.5, opacity=0.7))
        items.append(path("M %g %g h 13" % (cx + 13, cy + 3), stroke="#e9e4d8", sw=1.5, opacity=0.5))
    return items


def room(c):
    # The room's upgrade is the floor's ("floor01" in cfg.xml): the walls, the kitchen and the window keep their
    # plain colours whichever floor lies below them.
    plain = SKINS[""]
    items = wall(plain) + kitchen(plain) + window(plain, 26, 26, 72, 66)
    items += floor(c) + rug(c)
    for tx, ty in TABLES:
        for sx, sy in SEATS:
            items += stool(c, tx + sx, ty + sy)
    return items


def kitchen_counter(c):
    """The cooks' long counter: a wooden front with panels, a pale stone top."""
    w, h = 560, 84
    items = [rect(-w / 2 + 4, -6, w, 10, PAL["shadow"], rx=4, opacity=0.2),
             rect(-w / 2, -h, w, h, c["wood"], rx=4, stroke=INK, sw=2)]
    for k in range(4):
        px = -w / 2 + 12 + k * ((w - 24) / 4)
        items += [rect(px + 4, -h + 16, (w - 24) / 4 - 8, h - 28, c["wood_dark"], rx=4, opacity=0.55),
                  rect(px + 8, -h + 20, (w - 24) / 4 - 16, h - 36, "none", rx=3, stroke=PAL["white"], sw=1,
                       opacity=0.15)]
    items += [rect(-w / 2, -12, w, 12, c["wood_dark"], rx=3),
              rect(-w / 2 - 8, -h - 18, w + 16, 22, c["top"], rx=5, stroke=INK, sw=2),
              rect(-w / 2 - 8, -h - 1, w + 16, 5, c["top_edge"], rx=2),
              path("M %d %d h %d" % (-w / 2 + 4, -h - 13, w - 8), stroke=PAL["white"], sw=2, opacity=0.7)]
    return items


def bar_counter(c):
    """The bar where the clients order: a wooden front with an accent stripe, a pale top."""
    w, h = 460, 66
    items = [rect(-w / 2 + 4, -4, w, 8, PAL["shadow"], rx=4, opacity=0.2),
             rect(-w / 2, -h, w, h, c["wood"], rx=4, stroke=INK, sw=2)]
    for k in range(6):
        px = -w / 2 + 10 + k * ((w - 20) / 6)
        items.append(rect(px + 4, -h + 22, (w - 20) / 6 - 8, h - 34, c["wood_dark"], rx=4, opacity=0.5))
    items += [rect(-w / 2, -h + 8, w, 7, c["accent"], stroke=INK, sw=1),
              rect(-w / 2, -10, w, 10, c["wood_dark"], rx=3),
              rect(-w / 2 - 8, -h - 16, w + 16, 20, c["top"], rx=5, stroke=INK, sw=2),
              rect(-w / 2 - 8, -h + 1, w + 16, 4, c["top_edge"], rx=2),
              path("M %d %d h %d" % (-w / 2 + 4, -h - 11, w - 8), stroke=PAL["white"], sw=2, opacity=0.7)]
    return items


def client_table(c):
    """A round table on one foot."""
    return [ellipse(0, -2, 40, 9, PAL["shadow"], opacity=0.18),
            ellipse(0, -3, 22, 5, c["wood_dark"], stroke=INK, sw=1.5),
            rect(-5, -40, 10, 36, c["wood"], stroke=INK, sw=1.5),
            ellipse(0, -40, 64, 24, c["wood"], stroke=INK, sw=2),
            ellipse(0, -45, 62, 22, c["top"], stroke=INK, sw=2),
            ellipse(0, -46, 50, 16, "none", stroke=c["top_edge"], sw=1.5),
            ellipse(0, -47, 14, 6, c["accent"], stroke=INK, sw=1.2),
            rect(-3, -58, 6, 10, PAL["white"], rx=2, stroke=INK, sw=1),
            circle(0, -60, 4, c["accent2"], stroke=INK, sw=1)]


def plant(c):
    """A plant in a pot."""
    items = [ellipse(0, -1, 18, 5, PAL["shadow"], opacity=0.2),
             path("M -15 -30 h 30 l -4 29 h -22 Z", fill=c["pot"], stroke=INK, sw=2),
             rect(-17, -34, 34, 7, c["pot"], rx=2, stroke=INK, sw=1.8)]
    leaves = [(-14, -52, -30), (12, -56, 30), (0, -68, 0), (-8, -62, -15), (8, -64, 15), (-18, -42, -55),
              (18, -44, 55)]
    for k, (x, y, angle) in enumerate(leaves):
        items.append(group([path("M 0 10 Q -9 0 0 -14 Q 9 0 0 10 Z", fill=c["leaf"] if k % 2 else c["leaf2"],
                                 stroke=INK, sw=1.3),
                            line(0, 8, 0, -10, INK, sw=0.8, opacity=0.5)], tx=x, ty=y, rotate=angle))
    return items


PIECES = {
    # part: (drawing, cell width, cell height, anchor x, anchor y)
    "cafe1_room": (room, 1024, 768, 0, 0),
    "cafe1_kitchen_counter": (kitchen_counter, 590, 116, 295, 110),
    "cafe1_bar_counter": (bar_counter, 490, 96, 245, 90),
    "cafe1_client_table": (client_table, 140, 84, 70, 78),
    "cafe1_plant": (plant, 70, 96, 35, 90),
}


def build():
    return skinned_pieces(PIECES, SKINS)


if __name__ == "__main__":
    sys.exit(build().main())

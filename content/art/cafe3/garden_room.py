#!/usr/bin/env python3
"""Café 3, "The Garden Café": an old glasshouse turned café. The room (the glass wall with the garden behind it,
the herb bed on its plinth, the tiled floor with the garden chairs of the tables), the cooks' long potting-bench
counter, the bar of crates and flower boxes, the round iron tables, a potted palm, a lemon tree and the hanging
baskets. Every piece has its plain look (skin "") and its look after the visual upgrade (skin "up"); the room's
upgrade changes only its floor.

The room is drawn for the layout of cfg/scene_cafe3.xml: the cooks stand at x 190, 330, 470 and 610 behind
their counter (its front at y 385, its top at y 283), the drinks corner stands at x 760-985 on y 370, the tables
stand at (200, 600) and (460, 600) with their seats at (-62, -22), (62, -22), (-48, 34) and (48, 34), and the bar
of the standing guests spans x 580-1000 with its front at y 640. The garden chairs are part of the floor so that
they stand behind whoever sits on them."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, circle, ellipse, group, line, path, poly, rect, skinned_pieces  # noqa: E402

INK = PAL["ink"]

# The glasshouse's own colours: white-painted iron, pale glass, leaf greens, terracotta and brass.
GARDEN = {
    "iron": "#f3f4ee", "iron_shade": "#cfd6cc", "glass": "#cfe9ec", "glass_deep": "#a9d4d8", "sky": "#bfe4f2",
    "sky_low": "#eef8f0", "leaf": "#5f9a44", "leaf_light": "#8cc45e", "leaf_dark": "#3f7434", "leaf_pale": "#b8e08a",
    "brick": "#c9785a", "brick_dark": "#a85c42", "mortar": "#e8d4bc", "soil": "#6a4a30", "brass": "#c9a040",
    "sun": "#f7d860", "lavender": "#a890c8", "blossom": "#f4a6b8", "lemon": "#f5d040",
}

SKINS = {
    "": {"floor": "#d9906a", "floor_alt": "#cf845c", "grout": "#b86f4c", "floor_mark": "#e8a882",
         "wood": "#b07a48", "wood_dark": "#87572f", "paint": "#8fb89a", "paint_dark": "#6f9a7c",
         "top": "#efe6d2", "top_edge": "#d6c8aa", "accent": "#e0644a", "accent2": "#f0b840",
         "chair": "#f3f4ee", "chair_shade": "#c8d0c4", "cushion": "#e0644a", "table_top": "#e9e4d8",
         "table_edge": "#c8c0b0", "leaf": GARDEN["leaf"], "leaf2": GARDEN["leaf_light"], "pot": "#d9825a",
         "flower": GARDEN["sun"], "fruit": GARDEN["lemon"]},
    "up": {"floor": "#f2ead6", "floor_alt": "#e9dfc6", "grout": "#cfc2a2", "floor_mark": "#5f9aa0",
           "wood": "#f0ece0", "wood_dark": "#c8c0a8", "paint": "#4f8c9a", "paint_dark": "#3a6e7a",
           "top": "#c9a060", "top_edge": "#a8803c", "accent": "#4f8c9a", "accent2": "#f4a6b8",
           "chair": "#4f8c7a", "chair_shade": "#3a6e5e", "cushion": "#f5d040", "table_top": "#f6f2e8",
           "table_edge": "#5f9aa0", "leaf": "#4f8c3e", "leaf2": "#7cc46a", "pot": "#4f8c9a",
           "flower": GARDEN["blossom"], "fruit": "#f08a3a"},
}

WALL_BOTTOM = 262       # the floor starts here
PLINTH = 222            # the glass stands on a low brick plinth
TABLES = [(200, 600), (460, 600)]
SEATS = [(-62, -22), (62, -22), (-48, 34), (48, 34)]


# --- the room -------------------------------------------------------------------------------------------------

def garden_outside():
    """What shows through the glass: sky, the far trees, a hedge and sunflowers, the light falling in."""
    items = [rect(0, 0, 1024, PLINTH, GARDEN["sky"]), rect(0, 90, 1024, PLINTH - 90, GARDEN["sky_low"], opacity=0.7)]
    rnd = random.Random(36)
    for x in range(-40, 1064, 58):
        h = rnd.uniform(60, 110)
        items.append(ellipse(x, PLINTH - 40 - h * 0.4, 46, h * 0.6, GARDEN["leaf_pale"], opacity=0.8))
    for x in range(-30, 1064, 40):
        items.append(ellipse(x, PLINTH - 40, 34, 30, GARDEN["leaf_light"], opacity=0.9))
    items.append(rect(0, PLINTH - 44, 1024, 44, GARDEN["leaf"]))
    for x in range(6, 1024, 22):
        items.append(path("M %d %d q 5 -12 11 0" % (x, PLINTH - 44), fill=GARDEN["leaf"]))
    for x in (52, 118, 392, 452, 884, 944):
        stem_top = PLINTH - 70 - (x % 3) * 8
        items += [line(x, PLINTH, x, stem_top, GARDEN["leaf_dark"], sw=2.5),
                  circle(x, stem_top, 9, GARDEN["sun"], stroke=INK, sw=1.2), circle(x, stem_top, 4, "#8a5a2a")]
    # Sunbeams slanting in from the upper left.
    for x in (80, 300, 560, 800):
        items.append(poly([(x, 0), (x + 70, 0), (x + 210, PLINTH), (x + 150, PLINTH)], PAL["white"], opacity=0.18))
    return items


def glass_wall():
    """The white iron frame of the glasshouse: arched panes between slim posts, a transom and the plinth."""
    items = garden_outside()
    items.append(rect(0, 0, 1024, PLINTH, GARDEN["glass"], opacity=0.25))
    pane = 64
    for x in range(0, 1024 + pane, pane):
        items += [rect(x - 4, 0, 8, PLINTH, GARDEN["iron"], stroke=GARDEN["iron_shade"], sw=1),
                  path("M %d 70 q %d -44 %d 0" % (x + 4, pane / 2 - 4, pane - 8), stroke=GARDEN["iron"], sw=4)]
        items.append(path("M %d 72 l 20 -20" % (x + 16), stroke=PAL["white"], sw=3, opacity=0.45))
    items += [rect(0, 66, 1024, 8, GARDEN["iron"], stroke=GARDEN["iron_shade"], sw=1),
              rect(0, 0, 1024, 10, GARDEN["iron"], stroke=GARDEN["iron_shade"], sw=1)]
    # The plinth: brick under a stone sill, a bed of herbs along it.
    items.append(rect(0, PLINTH, 1024, WALL_BOTTOM - PLINTH, GARDEN["brick"]))
    for row, y in enumerate(range(PLINTH + 8, WALL_BOTTOM, 10)):
        items.append(line(0, y, 1024, y, GARDEN["mortar"], sw=1.2, cap="butt", opacity=0.8))
        for x in range(12 + (row % 2) * 16, 1024, 32):
            items.append(line(x, y, x, y + 10, GARDEN["mortar"], sw=1.2, cap="butt", opacity=0.8))
    items += [rect(0, PLINTH - 4, 1024, 12, "#e6dcc8", stroke=INK, sw=1.2),
              rect(0, PLINTH - 4, 1024, 3, PAL["white"], opacity=0.5)]
    rnd = random.Random(3)
    for x in range(14, 1024, 26):
        kind = rnd.randrange(3)
        if kind == 0:      # a tuft of chives or grass
            for dx in (-4, 0, 4):
                items.append(path("M %d %d q %d -10 %d -16" % (x + dx, PLINTH - 2, dx, dx * 2), stroke=GARDEN["leaf"],
                                  sw=2))
        elif kind == 1:    # basil
            for dx, dy in ((-5, -6), (5, -6), (0, -12)):
                items.append(ellipse(x + dx, PLINTH - 2 + dy, 5, 4, GARDEN["leaf_light"], stroke=INK, sw=0.8))
        else:              # lavender
            for dx in (-4, 0, 4):
                items += [line(x + dx, PLINTH - 2, x + dx * 1.5, PLINTH - 16, GARDEN["leaf"], sw=1.2),
                          ellipse(x + dx * 1.5, PLINTH - 18, 2, 4, GARDEN["lavender"])]
    items += [rect(0, WALL_BOTTOM - 6, 1024, 6, GARDEN["brick_dark"])]
    return items


def hanging_ivy():
    """Ivy hanging from the roof beam along the top of the glass."""
    items = []
    rnd = random.Random(11)
    for x in range(20, 1024, 90):
        length = rnd.uniform(40, 90)
        d = "M %d 8 q 8 %g 0 %g" % (x, length / 2, length)
        items.append(path(d, stroke=GARDEN["leaf_dark"], sw=1.5))
        for k in range(int(length // 12)):
            y = 14 + k * 12
            side = 1 if k % 2 else -1
            items.append(ellipse(x + side * 5 + 3 * math.sin(y / 9), y, 5, 3.5, GARDEN["leaf"], stroke=INK, sw=0.7))
    return items


def floor(c):
    """Square tiles across the room: plain terracotta, or cream cement tiles with a painted flower."""
    items = [rect(0, WALL_BOTTOM, 1024, 768 - WALL_BOTTOM, c["floor"])]
    size = 48
    rnd = random.Random(9)
    for row, y in enumerate(range(WALL_BOTTOM, 768, size)):
        for col, x in enumerate(range(-12, 1024, size)):
            if (row + col) % 2:
                items.append(rect(x, y, size, size, c["floor_alt"]))
            if c is SKINS["up"]:
                cx, cy = x + size / 2, y + size / 2
                items += [circle(cx, cy, 7, "none", stroke=c["floor_mark"], sw=2, opacity=0.7)]
                for a in range(4):
                    ang = math.radians(45 + 90 * a)
                    items.append(ellipse(cx + 14 * math.cos(ang), cy + 14 * math.sin(ang), 4, 4, c["floor_mark"],
                                         opacity=0.55))
                items.append(rect(x + 2, y + 2, size - 4, size - 4, "none", stroke=c["floor_mark"], sw=1, opacity=0.3))
            elif rnd.random() < 0.2:
                items.append(ellipse(x + rnd.uniform(12, 36), y + rnd.uniform(12, 36), rnd.uniform(5, 10), 3,
                                     c["floor_mark"], opacity=0.4))
        items.append(line(0, y, 1024, y, c["grout"], sw=1.5, cap="butt"))
    for x in range(-12, 1024, size):
        items.append(line(x, WALL_BOTTOM, x, 768, c["grout"], sw=1.5, cap="butt"))
    items += [rect(0, WALL_BOTTOM, 1024, 16, PAL["shadow"], opacity=0.12),
              rect(0, WALL_BOTTOM, 1024, 5, PAL["shadow"], opacity=0.1)]
    return items


def chair(c, x, y, facing):
    """A garden chair of bent iron, its seat where a sitting guest's hips come and its back away from the
    table (facing -1: the guest looks left)."""
    back_x = x - facing * 12
    items = [ellipse(x, y, 17, 5, PAL["shadow"], opacity=0.2)]
    for dx in (-11, 11):
        items.append(line(x + dx, y - 1, x + dx * 0.8, y - 26, c["chair_shade"], sw=2.5))
        items.append(line(x + dx, y - 1, x + dx * 0.8, y - 26, INK, sw=0.6, opacity=0.6))
    items += [path("M %g %g q %g -22 %g -40" % (back_x, y - 26, -facing * 4, -facing * 2), stroke=INK, sw=5),
              path("M %g %g q %g -22 %g -40" % (back_x, y - 26, -facing * 4, -facing * 2), stroke=c["chair"], sw=3),
              ellipse(back_x - facing * 3, y - 58, 7, 9, "none", stroke=c["chair"], sw=2.5),
              ellipse(x, y - 28, 16, 6, c["chair"], stroke=INK, sw=1.6),
              ellipse(x, y - 30, 13, 4, c["cushion"], stroke=INK, sw=1.2),
              path("M %g %g q 6 -2 12 0" % (x - 8, y - 31), stroke=PAL["white"], sw=1.2, opacity=0.5)]
    return items


def room(c):
    # The upgrade changes only the floor: the glass wall keeps its look whatever lies below it.
    items = glass_wall() + hanging_ivy() + floor(c)
    for tx, ty in TABLES:
        for sx, sy in SEATS:
            items += chair(c, tx + sx, ty + sy, -1 if sx > 0 else 1)
    return items


# --- the pieces -------------------------------------------------------------------------------------------------

def kitchen_counter(c):
    """The cooks' counter, a long potting bench: a pale top, painted plank doors, crates of greens below."""
    w, h = 580, 84
    items = [rect(-w / 2 + 4, -6, w, 10, PAL["shadow"], rx=4, opacity=0.2),
             rect(-w / 2, -h, w, h, c["paint"], rx=4, stroke=INK, sw=2)]
    for k in range(4):
        px = -w / 2 + 10 + k * ((w - 20) / 4)
        pw = (w - 20) / 4
        items.append(rect(px + 4, -h + 14, pw - 8, h - 24, c["paint_dark"], rx=3, opacity=0.45))
        for j in range(1, 5):
            items.append(line(px + 4 + j * (pw - 8) / 5, -h + 16, px + 4 + j * (pw - 8) / 5, -12, c["paint_dark"],
                              sw=1.2, opacity=0.6))
        # A little crate of produce in the middle of each door.
        cx = px + pw / 2
        items += [rect(cx - 22, -40, 44, 24, c["wood"], rx=2, stroke=INK, sw=1.3),
                  line(cx - 22, -30, cx + 22, -30, c["wood_dark"], sw=1.2)]
        produce = [("#5fae4e", "#a8dc7a"), ("#f0892e", "#5fae4e"), (PAL["cherry"], "#5fae4e"),
                   ("#f5d040", "#5fae4e")][k]
        for j in range(4):
            items.append(circle(cx - 14 + 9.3 * j, -42, 5.5, produce[0], stroke=INK, sw=0.9))
            items.append(path("M %g -47 l 2 -4" % (cx - 14 + 9.3 * j), stroke=produce[1], sw=1.6))
    items += [rect(-w / 2, -12, w, 12, c["paint_dark"], rx=3),
              rect(-w / 2 - 8, -h - 18, w + 16, 22, c["top"], rx=5, stroke=INK, sw=2),
              rect(-w / 2 - 8, -h - 1, w + 16, 5, c["top_edge"], rx=2),
              path("M %d %d h %d" % (-w / 2 + 4, -h - 13, w - 8), stroke=PAL["white"], sw=2, opacity=0.7)]
    return items


def bar_counter(c):
    """The bar where the guests order: wooden crates stacked under a long top, flower boxes along the front."""
    w, h = 420, 66
    items = [rect(-w / 2 + 4, -4, w, 8, PAL["shadow"], rx=4, opacity=0.2)]
    crates = 5
    cw = w / crates
    for k in range(crates):
        x = -w / 2 + k * cw
        items += [rect(x, -h, cw, h, c["wood"], stroke=INK, sw=1.8),
                  rect(x + 5, -h + 6, cw - 10, h - 12, c["wood_dark"], opacity=0.35),
                  line(x + 5, -h / 2, x + cw - 5, -h / 2, c["wood_dark"], sw=2)]
    # Flower boxes hung on the front.
    rnd = random.Random(5)
    for k in range(crates):
        x = -w / 2 + k * cw + cw / 2
        items.append(rect(x - 30, -30, 60, 14, c["accent"], rx=3, stroke=INK, sw=1.4))
        for j in range(5):
            fx = x - 24 + 12 * j
            items += [ellipse(fx, -33, 6, 4, c["leaf"], stroke=INK, sw=0.8),
                      circle(fx + rnd.uniform(-2, 2), -38, 3.4, (c["flower"], PAL["white"], c["accent2"])[j % 3],
                             stroke=INK, sw=0.8)]
    items += [rect(-w / 2 - 8, -h - 16, w + 16, 20, c["top"], rx=5, stroke=INK, sw=2),
              rect(-w / 2 - 8, -h + 1, w + 16, 4, c["top_edge"], rx=2),
              path("M %d %d h %d" % (-w / 2 + 4, -h - 11, w - 8), stroke=PAL["white"], sw=2, opacity=0.7)]
    return items


def client_table(c):
    """A round garden table: a tiled top on a curled iron stand, a jar of flowers in the middle."""
    items = [ellipse(0, -2, 40, 9, PAL["shadow"], opacity=0.18)]
    for dx in (-14, 14):
        items.append(path("M %d -2 q %d -16 %d -36" % (dx * 1.6, -dx * 0.6, -dx), stroke=INK, sw=4.5))
        items.append(path("M %d -2 q %d -16 %d -36" % (dx * 1.6, -dx * 0.6, -dx), stroke=c["chair"], sw=2.5))
    items += [ellipse(0, -40, 64, 24, c["table_edge"], stroke=INK, sw=2),
              ellipse(0, -45, 62, 22, c["table_top"], stroke=INK, sw=2)]
    # The tiles of the top.
    for ring, (rx, ry, count) in enumerate(((46, 15, 10), (26, 8, 6))):
        for k in range(count):
            a = 2 * math.pi * (k + 0.5 * ring) / count
            items.append(ellipse(rx * math.cos(a), -45 + ry * math.sin(a), 5, 2.6,
                                 (c["accent"], c["accent2"], c["floor_mark"] if "floor_mark" in c else c["leaf2"])[k % 3],
                                 opacity=0.8))
    items += [rect(-5, -62, 10, 14, "#e8f4f6", rx=3, stroke=INK, sw=1, opacity=0.95),
              line(-1, -62, -4, -72, c["leaf"], sw=1.4), line(1, -62, 4, -74, c["leaf"], sw=1.4),
              circle(-4, -73, 3.4, c["flower"], stroke=INK, sw=0.8), circle(4, -75, 3, PAL["white"], stroke=INK,
                                                                            sw=0.8)]
    return items


def palm(c):
    """A potted palm with long fronds."""
    items = [ellipse(0, -1, 22, 6, PAL["shadow"], opacity=0.2),
             path("M -18 -36 h 36 l -5 35 h -26 Z", fill=c["pot"], stroke=INK, sw=2),
             rect(-20, -40, 40, 8, c["pot"], rx=2, stroke=INK, sw=1.8)]
    for k, angle in enumerate((-70, -40, -15, 10, 35, 62, -55, 50)):
        length = 58 if k < 6 else 44
        frond = [path("M 0 0 Q %d %d 0 %d" % (8, -length / 2, -length), stroke=INK, sw=1.2)]
        for j in range(1, 7):
            y = -length * j / 7
            frond.append(path("M 0 %g l -10 %g M 0 %g l 10 %g" % (y, 6, y, 6),
                              stroke=c["leaf"] if k % 2 else c["leaf2"], sw=3))
        items.append(group(frond, tx=0, ty=-40, rotate=angle))
    return items


def lemon_tree(c):
    """A little lemon tree in a tub, its fruit (and, after the upgrade, its blossom) among the leaves."""
    items = [ellipse(0, -1, 22, 6, PAL["shadow"], opacity=0.2),
             rect(-20, -34, 40, 33, c["wood"], rx=3, stroke=INK, sw=2),
             line(-20, -22, 20, -22, c["wood_dark"], sw=1.5), line(-20, -11, 20, -11, c["wood_dark"], sw=1.5),
             path("M 0 -34 q -3 -20 0 -34", stroke=PAL["cocoa"], sw=5), path("M 0 -34 q -3 -20 0 -34", stroke=INK, sw=1,
                                                                          opacity=0.4)]
    rnd = random.Random(4)
    for k in range(16):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(4, 24)
        items.append(ellipse(r * math.cos(a), -84 + 0.8 * r * math.sin(a), 8, 5, c["leaf"] if k % 2 else c["leaf2"],
                             stroke=INK, sw=0.8))
    for x, y in ((-14, -78), (10, -92), (16, -74), (-4, -100), (-18, -94)):
        items.append(ellipse(x, y, 4.5, 3.6, c["fruit"], stroke=INK, sw=0.9))
    return items


def hanging_basket(c):
    """A basket of trailing flowers hanging on three chains from the roof beam; its anchor is its bottom."""
    items = [line(0, -100, -16, -40, INK, sw=1), line(0, -100, 16, -40, INK, sw=1), line(0, -100, 0, -40, INK, sw=1),
             path("M -22 -40 q 22 30 44 0 Z", fill=c["wood"], stroke=INK, sw=1.6),
             path("M -18 -34 q 18 10 36 0", stroke=c["wood_dark"], sw=1.2)]
    rnd = random.Random(8)
    for k in range(7):
        x = -20 + k * 6.6
        drop = rnd.uniform(10, 34)
        items.append(path("M %g -38 q %g %g %g %g" % (x, rnd.uniform(-6, 6), drop / 2, rnd.uniform(-4, 4), drop),
                          stroke=c["leaf"], sw=1.6))
        items.append(circle(x, -38 + drop, 3, c["flower"] if k % 2 else PAL["white"], stroke=INK, sw=0.7))
    for k in range(6):
        items.append(ellipse(-16 + k * 6.4, -42 - (k % 2) * 3, 6, 4, c["leaf2"], stroke=INK, sw=0.8))
    return items


PIECES = {
    # part: (drawing, cell width, cell height, anchor x, anchor y)
    "cafe3_room": (room, 1024, 768, 0, 0),
    "cafe3_kitchen_counter": (kitchen_counter, 610, 116, 305, 110),
    "cafe3_bar_counter": (bar_counter, 450, 96, 225, 90),
    "cafe3_client_table": (client_table, 140, 90, 70, 84),
    "cafe3_palm": (palm, 120, 120, 60, 114),
    "cafe3_lemon_tree": (lemon_tree, 70, 120, 35, 114),
    "cafe3_hanging_basket": (hanging_basket, 60, 110, 30, 106),
}


def build():
    return skinned_pieces(PIECES, SKINS)


if __name__ == "__main__":
    sys.exit(build().main())

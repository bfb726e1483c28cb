#!/usr/bin/env python3
"""Café 2, "The Harbour Café": the room by the fishing quay (whitewashed plank walls over a navy wainscot with a
rope rail, windows onto the harbour with its boats, gulls and lighthouse, the galley's blue-and-white tiles with a
rack of pans and ladles, a deck of weathered planks and a sailcloth rug with a compass rose under the tables),
the galley counter of the four cooks, the bar where the guests order, the barrel tables and the lanterns. Every
piece has its plain look (skin "") and its look after the visual upgrade (skin "up"); each is a picture of its
own so that it can be redrawn alone. The room's upgrade changes only its floor.

The room is drawn for the layout of cfg/scene_cafe2.xml: the galley counter spans x 170-810 with its front at
y 380, the cooks stand at x 250, 410, 570 and 730, the machines at x 875 and 955 on y 360, the tables at
(215, 555) and (435, 645) with their seats at (-62, -22), (62, -22), (-48, 34) and (48, 34) from the table, the
bar from x 550 to 1010 with its front at y 650. The stools are part of the floor so that they stand behind
whoever sits on them. The top 110 pixels lie under the interface's panels: what matters on the walls hangs
below them."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, circle, ellipse, group, line, path, poly, rect, skinned_pieces  # noqa: E402

INK = PAL["ink"]
NAVY = "#2c4a78"
SEA = "#3f7fa8"
ROPE = "#c8a46a"
BRASS = "#e8b84a"
BUOY = "#d9533f"

SKINS = {
    "": {"plank": "#e9eef0", "plank_line": "#c9d3d8", "wainscot": NAVY, "wainscot_dark": "#24406a",
         "tile": "#f4f8fa", "tile_motif": "#5b8fc0", "floor": "#cbbfa8", "floor_dark": "#b6a98f",
         "floor_line": "#8f826c", "wood": "#8a6a4a", "wood_dark": "#65492f", "top": "#f2ece0",
         "top_edge": "#d6cdbd", "accent": BUOY, "accent2": SEA, "rug": "#ece3cf", "rug_border": SEA,
         "rug_rose": NAVY, "cushion": SEA, "front": "#4f86b4", "front_dark": "#3c6d98", "lamp_glass": "#fff0b0",
         "barrel": "#a27448", "barrel_band": "#5a5450", "cloth": None},
    "up": {"plank": "#e9eef0", "plank_line": "#c9d3d8", "wainscot": NAVY, "wainscot_dark": "#24406a",
           "tile": "#fbf6ec", "tile_motif": "#c86b3c", "floor": "#b5784a", "floor_dark": "#a0663c",
           "floor_line": "#6e4226", "wood": "#6e4226", "wood_dark": "#4e2c16", "top": "#fbf7ee",
           "top_edge": "#e4d8c4", "accent": BRASS, "accent2": NAVY, "rug": "#f4ecd8", "rug_border": BUOY,
           "rug_rose": "#8c3a2c", "cushion": BUOY, "front": "#7a4a2a", "front_dark": "#5e3820",
           "lamp_glass": "#ffe08a", "barrel": "#8a5a32", "barrel_band": BRASS, "cloth": "#f6f2ea"},
}

WALL_BOTTOM = 262
GALLEY = (160, 820)          # the galley's tiled wall behind the cooks' counter
TABLES = [(215, 555), (435, 645)]
SEATS = [(-62, -22), (62, -22), (-48, 34), (48, 34)]


# --- the walls ---------------------------------------------------------------------------------------------

def walls(c):
    """Whitewashed planks over a navy wainscot with a rope rail."""
    items = [rect(0, 0, 1024, WALL_BOTTOM, c["plank"])]
    for x in range(0, 1024, 34):
        items.append(line(x, 0, x, 196, c["plank_line"], sw=1.5, cap="butt"))
        items.append(circle(x + 5, 120, 1.2, c["plank_line"]))
        items.append(circle(x + 5, 180, 1.2, c["plank_line"]))
    items += [rect(0, 200, 1024, WALL_BOTTOM - 200, c["wainscot"])]
    for x in range(0, 1024, 40):
        items.append(line(x, 204, x, WALL_BOTTOM, c["wainscot_dark"], sw=2, cap="butt"))
    # The rope rail: a twisted rope along the top of the wainscot.
    items.append(rect(0, 194, 1024, 8, ROPE, stroke=INK, sw=1.2))
    for x in range(0, 1024, 8):
        items.append(line(x, 195, x + 6, 201, "#a8844a", sw=1.5))
    items += [rect(0, WALL_BOTTOM - 5, 1024, 5, c["wainscot_dark"]),
              rect(0, 0, 1024, 8, c["wood_dark"]), rect(0, 8, 1024, 3, PAL["shadow"], opacity=0.12)]
    return items


def harbour_view(x, y, w, h, seed, lighthouse=True):
    """The harbour through a window: sky, sea, the far quay with its lighthouse (or a sailing boat), a fishing
    boat and gulls."""
    rnd = random.Random(seed)
    horizon = y + h * 0.55
    items = [rect(x, y, w, h, "#bfe3f2"),
             rect(x, y, w, h * 0.3, "#a6d6ec", opacity=0.7),
             ellipse(x + w * 0.3, y + h * 0.2, w * 0.16, h * 0.06, PAL["white"], opacity=0.85),
             ellipse(x + w * 0.72, y + h * 0.14, w * 0.12, h * 0.05, PAL["white"], opacity=0.75),
             rect(x, horizon, w, y + h - horizon, SEA)]
    if not lighthouse:
        # A sailing boat on the horizon instead of the quay.
        sx, sy = x + w * 0.25, horizon
        items += [path("M %g %g L %g %g L %g %g Z" % (sx - 14, sy - 4, sx + 14, sy - 4, sx + 9, sy + 3), fill=NAVY,
                       stroke=INK, sw=1),
                  poly([(sx - 1, sy - 6), (sx - 1, sy - 36), (sx - 16, sy - 7)], PAL["white"], stroke=INK, sw=1),
                  poly([(sx + 2, sy - 6), (sx + 2, sy - 30), (sx + 14, sy - 7)], PAL["cream"], stroke=INK, sw=1)]
    # The far quay and the lighthouse.
    items += [] if not lighthouse else [rect(x, horizon - 6, w * 0.45, 6, "#9a9288"),
              poly([(x + w * 0.2, horizon - 6), (x + w * 0.23, horizon - 40), (x + w * 0.29, horizon - 40),
                    (x + w * 0.32, horizon - 6)], PAL["white"], stroke=INK, sw=1),
              rect(x + w * 0.22, horizon - 30, w * 0.09, 6, BUOY),
              rect(x + w * 0.22, horizon - 18, w * 0.09, 6, BUOY),
              rect(x + w * 0.23, horizon - 48, w * 0.06, 8, "#fff2b0", stroke=INK, sw=1),
              poly([(x + w * 0.225, horizon - 48), (x + w * 0.26, horizon - 56), (x + w * 0.295, horizon - 48)],
                   BUOY, stroke=INK, sw=1)]
    # Waves.
    for k in range(6):
        wx = x + rnd.uniform(0.05, 0.9) * w
        wy = horizon + rnd.uniform(0.15, 0.85) * (y + h - horizon)
        items.append(path("M %g %g q 4 -3 8 0 q 4 -3 8 0" % (wx, wy), stroke=PAL["white"], sw=1.3, opacity=0.7))
    # A fishing boat with a red hull and a little wheelhouse.
    bx, by = x + w * 0.62, horizon + (y + h - horizon) * 0.45
    items += [path("M %g %g L %g %g L %g %g L %g %g Z" % (bx - 26, by - 8, bx + 28, by - 10, bx + 20, by + 4, bx - 20,
                                                       by + 4), fill=BUOY, stroke=INK, sw=1.5),
              rect(bx - 4, by - 22, 16, 13, PAL["white"], stroke=INK, sw=1.2),
              rect(bx, by - 19, 5, 5, "#bfe3f2", stroke=INK, sw=0.8),
              line(bx - 12, by - 9, bx - 12, by - 40, INK, sw=1.8),
              line(bx - 12, by - 38, bx + 4, by - 22, INK, sw=0.8),
              line(bx - 12, by - 38, bx - 26, by - 9, INK, sw=0.8)]
    # Gulls.
    for gx, gy in ((x + w * 0.5, y + h * 0.18), (x + w * 0.62, y + h * 0.27), (x + w * 0.12, y + h * 0.33)):
        items.append(path("M %g %g q 4 -4 7 0 q 3 -4 7 0" % (gx - 7, gy), stroke=INK, sw=1.4))
    return items


def window(c, x, y, w, h, seed, lighthouse=True):
    """A window onto the harbour, its white frame with a sill, a net with a starfish beside it."""
    items = [rect(x - 7, y - 7, w + 14, h + 14, PAL["white"], rx=3, stroke=INK, sw=2)]
    items += harbour_view(x, y, w, h, seed, lighthouse)
    items += [poly([(x, y + h * 0.5), (x + w * 0.4, y), (x + w * 0.62, y), (x, y + h * 0.85)], PAL["white"],
                   opacity=0.25),
              line(x + w / 2, y, x + w / 2, y + h, PAL["white"], sw=5, cap="butt"),
              line(x, y + h * 0.45, x + w, y + h * 0.45, PAL["white"], sw=5, cap="butt"),
              rect(x, y, w, h, "none", stroke=INK, sw=1.5),
              rect(x - 12, y + h + 5, w + 24, 8, c["wood"], rx=2, stroke=INK, sw=1.5)]
    return items


def life_ring(cx, cy, r):
    items = [circle(cx, cy, r, PAL["white"], stroke=INK, sw=2), circle(cx, cy, r * 0.55, "none", stroke=INK, sw=2)]
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        items.append(path("M %g %g A %g %g 0 0 1 %g %g" % (
            cx + r * 0.78 * math.cos(a - 0.35), cy + r * 0.78 * math.sin(a - 0.35), r * 0.78, r * 0.78,
            cx + r * 0.78 * math.cos(a + 0.35), cy + r * 0.78 * math.sin(a + 0.35)), stroke=BUOY, sw=r * 0.42))
    items.append(circle(cx, cy, r, "none", stroke=INK, sw=2))
    items.append(circle(cx, cy, r * 0.55, "none", stroke=INK, sw=2))
    return items


def galley(c):
    """The cooks' wall: blue-and-white tiles, a shelf of jars and tins, a rack of pans and ladles."""
    x0, x1 = GALLEY
    top = 100
    items = [rect(x0, top, x1 - x0, WALL_BOTTOM - top - 4, c["tile"])]
    size = 20
    for row, y in enumerate(range(top, WALL_BOTTOM - 4, size)):
        for col, x in enumerate(range(x0, x1, size)):
            items.append(rect(x, y, size, min(size, WALL_BOTTOM - 4 - y), "none", stroke="#d6e0e6", sw=1))
            if (row + col) % 2 == 0 and y + size <= WALL_BOTTOM - 4:
                # A little blue motif: a wave or a star in the tile's middle.
                mx, my = x + size / 2, y + size / 2
                if (row // 2 + col) % 3 == 0:
                    items.append(path("M %g %g q 3 -3 5 0 q 3 -3 5 0" % (mx - 5, my + 1), stroke=c["tile_motif"],
                                      sw=1.3))
                else:
                    items.append(circle(mx, my, 2.2, c["tile_motif"], opacity=0.8))
    items += [rect(x0 - 8, top - 6, 8, WALL_BOTTOM - top + 2, c["wood_dark"]),
              rect(x1, top - 6, 8, WALL_BOTTOM - top + 2, c["wood_dark"]),
              rect(x0 - 10, top - 10, x1 - x0 + 20, 10, c["wood"], stroke=INK, sw=1.5)]
    # The shelf over the two cooks on the left: jars of pickles, tins of fish, a bottle in a net.
    items += shelf(c, 190, 470, 150)
    # The rack over the two on the right: pans, a ladle, a sieve and a net of lemons.
    items += rack(c, 520, 790, 128)
    return items


def shelf(c, x0, x1, sy):
    items = [rect(x0, sy, x1 - x0, 7, c["wood"], rx=2, stroke=INK, sw=1.4),
             poly([(x0 + 16, sy + 7), (x0 + 26, sy + 7), (x0 + 16, sy + 20)], c["wood_dark"]),
             poly([(x1 - 16, sy + 7), (x1 - 26, sy + 7), (x1 - 16, sy + 20)], c["wood_dark"])]
    x = x0 + 10
    k = 0
    while x < x1 - 30:
        kind = k % 4
        if kind == 0:      # a jar of pickled herring
            items += [rect(x, sy - 26, 20, 26, "#e8f2f4", rx=5, stroke=INK, sw=1.2),
                      rect(x + 2, sy - 16, 16, 14, "#b8c89a", rx=3),
                      path("M %g %g q 4 -3 8 0" % (x + 5, sy - 10), stroke="#8ea0b0", sw=2),
                      rect(x - 1, sy - 30, 22, 5, SEA, rx=2, stroke=INK, sw=1)]
            x += 30
        elif kind == 1:    # a stack of fish tins
            for j in range(3):
                items += [rect(x, sy - 8 - j * 8, 26, 7, (BUOY, PAL["honey"], SEA)[j], rx=3, stroke=INK, sw=1),
                          path("M %g %g h 12" % (x + 7, sy - 4.5 - j * 8), stroke=PAL["white"], sw=1.1)]
            x += 34
        elif kind == 2:    # a bottle in a net
            items += [path("M %g %g q -8 0 -8 -10 l 0 -8 q 0 -4 5 -6 l 0 -8 h 6 l 0 8 q 5 2 5 6 l 0 8 q 0 10 -8 10 Z"
                           % (x + 8, sy), fill="#6aa88a", stroke=INK, sw=1.2),
                      path("M %g %g l 12 -14 M %g %g l -12 -14" % (x + 1, sy - 2, x + 15, sy - 2), stroke=ROPE, sw=0.9)]
            x += 24
        else:              # a teapot, for the tea cook
            items += [ellipse(x + 12, sy - 10, 12, 10, c["accent2"], stroke=INK, sw=1.3),
                      path("M %g %g q 8 -2 9 -9" % (x + 22, sy - 10), stroke=INK, sw=2.5),
                      circle(x + 12, sy - 21, 2.5, c["accent2"], stroke=INK, sw=1)]
            x += 34
        x += 8
        k += 1
    return items


def rack(c, x0, x1, ry):
    """A brass rail with hooks; pans, a ladle, a sieve and a net of lemons hang from it."""
    items = [line(x0, ry, x1, ry, BRASS, sw=5), line(x0, ry, x1, ry, INK, sw=1, opacity=0.4),
             circle(x0, ry, 4, BRASS, stroke=INK, sw=1), circle(x1, ry, 4, BRASS, stroke=INK, sw=1)]
    hooks = [x0 + 24 + k * (x1 - x0 - 48) / 5 for k in range(6)]
    for k, hx in enumerate(hooks):
        items.append(path("M %g %g q 4 4 0 8" % (hx, ry), stroke=INK, sw=1.3))
        kind = k % 4
        if kind == 0:      # a frying pan
            items += [line(hx, ry + 8, hx, ry + 26, "#4a4440", sw=4),
                      circle(hx, ry + 40, 15, "#5a5450", stroke=INK, sw=1.5),
                      circle(hx, ry + 40, 10, "#6a6460")]
        elif kind == 1:    # a ladle
            items += [line(hx, ry + 8, hx, ry + 44, PAL["grey"], sw=2.5),
                      path("M %g %g a 7 6 0 0 0 14 0 Z" % (hx - 7, ry + 44), fill=PAL["grey"], stroke=INK, sw=1.2)]
        elif kind == 2:    # a net of lemons
            items += [path("M %g %g L %g %g L %g %g Z" % (hx, ry + 8, hx - 12, ry + 40, hx + 12, ry + 40), fill="none",
                           stroke=ROPE, sw=1.2)]
            for lx, ly in ((-5, 30), (5, 32), (0, 38), (-7, 39), (7, 40)):
                items.append(ellipse(hx + lx, ry + ly, 4.5, 3.5, PAL["butter"], stroke=INK, sw=0.8))
        else:              # a sieve
            items += [line(hx, ry + 8, hx, ry + 22, PAL["grey"], sw=2),
                      path("M %g %g a 11 11 0 0 0 22 0 Z" % (hx - 11, ry + 26), fill="#dcdcd6", stroke=INK, sw=1.2),
                      path("M %g %g h 16 M %g %g h 12" % (hx - 8, ry + 30, hx - 6, ry + 34), stroke=PAL["grey"], sw=0.8)]
    return items


def wall_things(c):
    """The harbour on the walls: a window each side of the galley. The wall above the galley lies under the HUD's
    task icons, so nothing hangs there."""
    items = window(c, 14, 116, 120, 66, seed=5)
    items += window(c, 846, 112, 150, 70, seed=9, lighthouse=False)
    return items


# --- the floor ---------------------------------------------------------------------------------------------

def floor(c):
    """A deck of long planks running across the room, their joints staggered and nailed."""
    items = [rect(0, WALL_BOTTOM, 1024, 768 - WALL_BOTTOM, c["floor"])]
    rnd = random.Random(11)
    y = WALL_BOTTOM
    row = 0
    while y < 768:
        h = 26 + row // 3 * 1.3
        x = -rnd.randrange(0, 300)
        while x < 1024:
            w = rnd.choice((260, 300, 340))
            if rnd.random() < 0.4:
                items.append(rect(max(x, 0) + 1, y + 1, min(w, 1024 - max(x, 0)) - 2, h - 2, c["floor_dark"],
                                  opacity=0.5))
            items.append(line(x, y + 2, x, y + h - 2, c["floor_line"], sw=1.5, opacity=0.7))
            for nx in (x + 6, x + w - 6):
                items.append(circle(nx, y + h * 0.3, 1.1, c["floor_line"], opacity=0.8))
                items.append(circle(nx, y + h * 0.7, 1.1, c["floor_line"], opacity=0.8))
            if rnd.random() < 0.3:
                gx = x + rnd.randrange(40, w - 40)
                items.append(path("M %d %g q 18 -2 36 0" % (gx, y + h / 2), stroke=c["floor_line"], sw=1,
                                  opacity=0.35))
            x += w
        items.append(line(0, y, 1024, y, c["floor_line"], sw=1.8, cap="butt", opacity=0.85))
        y += h
        row += 1
    items.append(rect(0, WALL_BOTTOM, 1024, 16, PAL["shadow"], opacity=0.12))
    items.append(rect(0, WALL_BOTTOM, 1024, 5, PAL["shadow"], opacity=0.1))
    return items


def compass_rug(c):
    """A sailcloth rug under the tables, with a compass rose and a rope edge."""
    x, y, w, h = 112, 452, 440, 262
    cx, cy = x + w / 2, y + h / 2
    items = [rect(x + 4, y + 6, w, h, PAL["shadow"], rx=10, opacity=0.12),
             rect(x, y, w, h, c["rug"], rx=10, stroke=INK, sw=2),
             rect(x + 10, y + 10, w - 20, h - 20, "none", rx=6, stroke=c["rug_border"], sw=4),
             rect(x + 18, y + 18, w - 36, h - 36, "none", rx=4, stroke=c["rug_border"], sw=1.2, opacity=0.6)]
    # The compass rose: eight points, the north one coloured.
    for k in range(8):
        a = math.radians(-90 + 45 * k)
        long_ = 80 if k % 2 == 0 else 48
        tip = (cx + long_ * math.cos(a), cy + long_ * 0.55 * math.sin(a))
        left = (cx + 12 * math.cos(a - math.pi / 2), cy + 12 * 0.55 * math.sin(a - math.pi / 2))
        right = (cx + 12 * math.cos(a + math.pi / 2), cy + 12 * 0.55 * math.sin(a + math.pi / 2))
        fill = c["accent"] if k == 0 else c["rug_rose"] if k % 2 == 0 else c["rug_border"]
        items.append(poly([left, tip, right], fill, stroke=INK, sw=1, opacity=0.75))
    items.append(ellipse(cx, cy, 60, 33, "none", stroke=c["rug_rose"], sw=1.5, opacity=0.5))
    items.append(circle(cx, cy, 5, c["rug"], stroke=INK, sw=1))
    # Rope corners.
    for px, py in ((x + 6, y + 6), (x + w - 6, y + 6), (x + 6, y + h - 6), (x + w - 6, y + h - 6)):
        items.append(circle(px, py, 5, ROPE, stroke=INK, sw=1))
    return items


def stool(c, x, y):
    """A little barrel stool, its seat where a sitting client's hips come."""
    return [ellipse(x, y, 16, 5, PAL["shadow"], opacity=0.2),
            path("M %g %g L %g %g Q %g %g %g %g L %g %g Q %g %g %g %g Z" % (
                x - 11, y - 30, x - 10, y - 2, x, y + 2, x + 10, y - 2, x + 11, y - 30, x, y - 26, x - 11, y - 30),
                fill=c["barrel"], stroke=INK, sw=1.5),
            path("M %g %g q 11 4 22 0" % (x - 11, y - 10), stroke=c["barrel_band"], sw=2.5),
            path("M %g %g q 11 4 22 0" % (x - 11, y - 22), stroke=c["barrel_band"], sw=2.5),
            ellipse(x, y - 31, 13, 5, c["wood"], stroke=INK, sw=1.6),
            ellipse(x, y - 33, 11, 3.8, c["cushion"], stroke=INK, sw=1.2),
            path("M %g %g q 6 -2 12 0" % (x - 7, y - 34), stroke=PAL["white"], sw=1.2, opacity=0.5)]


def room(c):
    # The room's upgrade is the floor's ("floor01" in cfg.xml): the walls, the galley and the windows keep their
    # plain colours whichever floor lies below them.
    plain = SKINS[""]
    items = walls(plain) + galley(plain) + wall_things(plain)
    items += floor(c) + compass_rug(c)
    for tx, ty in TABLES:
        for sx, sy in SEATS:
            items += stool(c, tx + sx, ty + sy)
    return items


# --- the furniture -----------------------------------------------------------------------------------------

def kitchen_counter(c):
    """The galley counter of the four cooks: a tiled front with a navy base and a scrubbed wooden top."""
    w, h = 640, 84
    items = [rect(-w / 2 + 4, -6, w, 10, PAL["shadow"], rx=4, opacity=0.2),
             rect(-w / 2, -h, w, h, c["front"], rx=4, stroke=INK, sw=2)]
    for k in range(4):
        px = -w / 2 + 10 + k * ((w - 20) / 4)
        pw = (w - 20) / 4 - 10
        items += [rect(px + 5, -h + 14, pw, h - 30, c["front_dark"], rx=5, opacity=0.6),
                  rect(px + 12, -h + 20, pw - 14, h - 42, "none", rx=3, stroke=PAL["white"], sw=1, opacity=0.2),
                  circle(px + 5 + pw / 2, -h + 14 + (h - 30) / 2, 4, BRASS, stroke=INK, sw=1)]
    items += [rect(-w / 2, -12, w, 12, c["wainscot_dark"] if "wainscot_dark" in c else NAVY, rx=3),
              rect(-w / 2 - 8, -h - 18, w + 16, 22, c["top"], rx=5, stroke=INK, sw=2),
              rect(-w / 2 - 8, -h - 1, w + 16, 5, c["top_edge"], rx=2),
              path("M %d %d h %d" % (-w / 2 + 4, -h - 13, w - 8), stroke=PAL["white"], sw=2, opacity=0.7)]
    for x in range(int(-w / 2 + 40), int(w / 2 - 20), 80):
        items.append(line(x, -h - 17, x, -h - 1, c["top_edge"], sw=1.2))
    return items


def bar_counter(c):
    """The bar where the guests order: planks painted like a boat's hull, a rope trim and life ring, a wooden
    top."""
    w, h = 460, 66
    items = [rect(-w / 2 + 4, -4, w, 8, PAL["shadow"], rx=4, opacity=0.2),
             rect(-w / 2, -h, w, h, c["front"], rx=4, stroke=INK, sw=2)]
    for y in range(-h + 14, -8, 11):
        items.append(line(-w / 2 + 2, y, w / 2 - 2, y, c["front_dark"], sw=1.5, cap="butt"))
    items += [rect(-w / 2, -h + 6, w, 6, PAL["white"], stroke=INK, sw=1),
              rect(-w / 2, -10, w, 10, c["front_dark"], rx=3)]
    # A rope hung in loops along the front.
    items.append(path("M %g %g " % (-w / 2 + 10, -h + 16) +
                      " ".join("q 26 14 52 0" for _ in range(int((w - 20) / 52))), stroke=ROPE, sw=3))
    items += [rect(-w / 2 - 8, -h - 16, w + 16, 20, c["top"], rx=5, stroke=INK, sw=2),
              rect(-w / 2 - 8, -h + 1, w + 16, 4, c["top_edge"], rx=2),
              path("M %d %d h %d" % (-w / 2 + 4, -h - 11, w - 8), stroke=PAL["white"], sw=2, opacity=0.7)]
    return items


def client_table(c):
    """A barrel table with a round top (after the upgrade: under a sailcloth with a blue stripe)."""
    items = [ellipse(0, -2, 40, 9, PAL["shadow"], opacity=0.18),
             path("M -22 -40 L -20 -4 Q 0 2 20 -4 L 22 -40 Z", fill=c["barrel"], stroke=INK, sw=1.8),
             path("M -21 -14 q 21 6 42 0 M -22 -30 q 22 6 44 0", stroke=c["barrel_band"], sw=3),
             line(-8, -38, -7, -4, INK, sw=0.8, opacity=0.4), line(8, -38, 7, -4, INK, sw=0.8, opacity=0.4),
             ellipse(0, -40, 62, 22, c["wood"], stroke=INK, sw=2),
             ellipse(0, -45, 60, 20, c["top"], stroke=INK, sw=2)]
    if c["cloth"]:
        items += [path("M -60 -45 Q -62 -30 -52 -24 Q 0 -14 52 -24 Q 62 -30 60 -45 Z", fill=c["cloth"], stroke=INK,
                       sw=1.6),
                  ellipse(0, -45, 60, 20, c["cloth"], stroke=INK, sw=2),
                  path("M -56 -34 Q 0 -22 56 -34", stroke=NAVY, sw=3)]
    items += [ellipse(0, -46, 48, 14, "none", stroke=c["top_edge"], sw=1.5),
              # A little lantern and a jar of sea salt.
              rect(-6, -62, 12, 14, c["lamp_glass"], rx=2, stroke=INK, sw=1.2),
              rect(-7, -64, 14, 3, c["barrel_band"], stroke=INK, sw=0.8),
              circle(0, -55, 2.5, PAL["honey"], opacity=0.8),
              rect(10, -54, 6, 8, PAL["white"], rx=1.5, stroke=INK, sw=0.8)]
    return items


def lamp(c):
    """A ship's lantern on a coil of rope; after the upgrade a brass one, lit."""
    items = [ellipse(0, -1, 24, 6, PAL["shadow"], opacity=0.2),
             ellipse(0, -8, 22, 8, ROPE, stroke=INK, sw=1.5), ellipse(0, -13, 18, 6, ROPE, stroke=INK, sw=1.3),
             ellipse(0, -17, 12, 4, "#a8844a", stroke=INK, sw=1.1),
             rect(-11, -56, 22, 34, c["lamp_glass"], rx=4, stroke=INK, sw=1.6),
             line(-11, -39, 11, -39, c["barrel_band"], sw=1.5), line(0, -56, 0, -22, c["barrel_band"], sw=1.2),
             rect(-13, -24, 26, 6, c["barrel_band"], rx=2, stroke=INK, sw=1.2),
             path("M -12 -56 Q 0 -68 12 -56 Z", fill=c["barrel_band"], stroke=INK, sw=1.4),
             path("M -5 -68 a 5 5 0 0 1 10 0", stroke=INK, sw=1.6),
             circle(0, -40, 5, PAL["honey"], opacity=0.9)]
    if c["cloth"]:
        items.insert(0, circle(0, -40, 26, PAL["butter"], opacity=0.25))
    return items


PIECES = {
    # part: (drawing, cell width, cell height, anchor x, anchor y)
    "cafe2_room": (room, 1024, 768, 0, 0),
    "cafe2_kitchen_counter": (kitchen_counter, 670, 116, 335, 110),
    "cafe2_bar_counter": (bar_counter, 490, 96, 245, 90),
    "cafe2_client_table": (client_table, 140, 84, 70, 78),
    "cafe2_lamp": (lamp, 64, 84, 32, 80),
}


def build():
    return skinned_pieces(PIECES, SKINS)


if __name__ == "__main__":
    sys.exit(build().main())

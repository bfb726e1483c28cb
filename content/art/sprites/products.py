#!/usr/bin/env python3
"""The café's products: what the heroine carries (part held_items: the plate 0000 and every product, the joker
"super" and the brush "wash", in each hand and orientation) and what the status bubbles show (part
status_production: every product, "ready" a client waiting to order, "think" a client choosing, "working" a
cook's progress ring, driven by position, "broken" a cook's counter waiting for the brush, "scandal" an angry
client).

A single product is drawn by single(code) around (0, -6), about 26 pixels wide and tall, so that it reads at the
size the heroine carries it; a combination puts its two singles side by side on one plate. The status bubbles
show the same drawings half as large again."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, fmt, group, line, path, poly, rect  # noqa: E402

# Single products by part code: tea, cupcake, sandwich, sweets, cola, coffee, ice cream; the Harbour Café's fish
# roll, chowder, lemonade and shrimp cone.
SINGLES = ["01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11"]
# The Garden Café's: salad, juice, berries.
SINGLES += ["12", "13", "14"]
ORIENTS = ["t", "tr", "r", "br", "b", "bl", "l", "tl"]
HAND_ANIMS = ["boss_idle_full", "boss_idle_second", "boss_move_full", "boss_move_second"]
# The middle of a status bubble over its anchor (indicators.py draws the bubble around it).
BUBBLE_MIDDLE = -60
INK = PAL["ink"]
SW = 1.6   # outline of a product at its carried size


def tea():
    """A teacup on its saucer: amber tea, a teal band, the tag of the tea bag and a wisp of steam."""
    return [ellipse(0, 3, 13, 3.5, PAL["white"], stroke=INK, sw=SW),
            path("M -10 -11 L 10 -11 Q 10 2 0 2 Q -10 2 -10 -11 Z", fill=PAL["white"], stroke=INK, sw=SW),
            path("M -9.5 -7 L 9.5 -7 Q 9 -3 7.5 -2 L -7.5 -2 Q -9 -3 -9.5 -7 Z", fill=PAL["teal"]),
            ellipse(0, -11, 10, 2.6, "#c8782a", stroke=INK, sw=1.2),
            path("M 10 -9 q 6 0 4 5 q -1 3 -5 3", stroke=INK, sw=SW),
            line(-4, -11, -6, -4, PAL["walnut"], sw=0.8),
            rect(-8.5, -5, 5, 5, PAL["butter"], stroke=INK, sw=0.8),
            path("M -2 -15 q -3 -3 0 -6 q 3 -3 0 -6 M 4 -15 q -3 -3 0 -6", stroke=PAL["white"], sw=1.6,
                 opacity=0.9)]


def cupcake():
    """A cupcake: a striped paper cup, a pink swirl of cream and a cherry."""
    items = [poly([(-9, -6), (9, -6), (6.5, 4), (-6.5, 4)], PAL["caramel"], stroke=INK, sw=SW)]
    for x in (-4.5, 0, 4.5):
        items.append(line(x * 1.1, -5, x * 0.8, 3.5, PAL["cocoa"], sw=1))
    items += [path("M -11 -6 Q -13 -12 -6 -13 Q -6 -19 0 -18 Q 6 -19 6 -13 Q 13 -12 11 -6 Z", fill=PAL["rose"],
                   stroke=INK, sw=SW),
              path("M -7 -9 q 7 3 14 0", stroke=PAL["white"], sw=1.3, opacity=0.8),
              circle(-3, -14, 1, PAL["white"], opacity=0.8),
              line(1, -20, 3, -24, PAL["sage"], sw=1.2),
              circle(1, -20, 3.2, PAL["cherry"], stroke=INK, sw=1.1)]
    return items


def sandwich():
    """A sandwich seen from the side: two slices of bread round cheese, tomato and lettuce."""
    return [rect(-12, -3, 24, 6, "#f3d9a0", rx=2.5, stroke=INK, sw=SW),
            poly([(-11, -5), (11, -5), (6, -1), (2, -4), (-3, 0)], PAL["honey"], stroke=INK, sw=1),
            rect(-10.5, -8.5, 21, 4, PAL["tomato"], rx=2, stroke=INK, sw=1),
            path("M -13 -9 q 2.5 -3 5 0 q 2.5 -3 5 0 q 2.5 -3 5 0 q 2.5 -3 5 0 q 2.5 -3 5 0 v 1.5 h -25 Z",
                 fill=PAL["mint"], stroke=INK, sw=1),
            path("M -12 -10 Q -12 -19 0 -19 Q 12 -19 12 -10 Z", fill="#e9b86a", stroke=INK, sw=SW),
            path("M -7 -15 q 2 -1.5 4 0 M 1 -16 q 2 -1.5 4 0", stroke=PAL["cream"], sw=1.1)]


def sweets():
    """A wrapped sweet with twisted ends and a swirl lollipop behind it."""
    return [line(6, -6, 9, 4, PAL["white"], sw=2.2), line(6, -6, 9, 4, INK, sw=0.6),
            circle(5, -11, 6.5, PAL["white"], stroke=INK, sw=SW),
            path("M 5 -11 m -4 0 a 4 4 0 1 1 4 4 a 2.5 2.5 0 1 1 -2 -3", stroke=PAL["cherry"], sw=1.6),
            poly([(-6, -4), (-14, -10), (-13, 1)], PAL["plum"], stroke=INK, sw=1.2),
            poly([(4, -4), (11, 1), (10, -9)], PAL["plum"], stroke=INK, sw=1.2),
            ellipse(-1, -4, 7, 5.5, PAL["plum"], stroke=INK, sw=SW),
            path("M -5 -6 q 2 -2 5 -1", stroke=PAL["white"], sw=1.3, opacity=0.8),
            line(-3, -1, 2, -8, PAL["rose"], sw=1.2, opacity=0.9)]


def cola():
    """A tall glass of cola with ice, bubbles, a slice of lemon and a striped straw."""
    return [line(2, -14, 8, -25, PAL["white"], sw=2.6), line(2, -14, 8, -25, PAL["cherry"], sw=1.2),
            path("M -7.5 -17 L 7.5 -17 L 6 3 L -6 3 Z", fill="#eaf4f6", stroke=INK, sw=SW),
            path("M -7 -13 L 7 -13 L 6 2 L -6 2 Z", fill="#6a2a1c"),
            rect(-5, -12, 5, 4, "#d8eef2", rx=1, opacity=0.85),
            rect(0.5, -10, 4, 3.5, "#d8eef2", rx=1, opacity=0.75),
            circle(-3, -3, 0.9, PAL["white"], opacity=0.7), circle(2, -5, 0.8, PAL["white"], opacity=0.7),
            circle(-1, 0, 0.7, PAL["white"], opacity=0.7),
            path("M -7.5 -17 L 7.5 -17 L 6 3 L -6 3 Z", fill="none", stroke=INK, sw=SW),
            path("M -11 -15 a 4.5 4.5 0 0 1 8 -2", fill=PAL["butter"], stroke=INK, sw=1.1)]


def coffee():
    """A coffee to take away: a paper cup with its lid and a caramel sleeve."""
    return [path("M -8 -12 L 8 -12 L 6 3 L -6 3 Z", fill=PAL["white"], stroke=INK, sw=SW),
            path("M -7.5 -8 L 7.5 -8 L 6.8 -1 L -6.8 -1 Z", fill=PAL["caramel"], stroke=INK, sw=1.1),
            circle(0, -4.5, 1.8, PAL["cream"]),
            rect(-10, -15.5, 20, 4.5, PAL["cocoa"], rx=2, stroke=INK, sw=SW),
            rect(-6, -19, 12, 4, PAL["cocoa"], rx=1.5, stroke=INK, sw=1.2),
            path("M -2 -22 q -2 -2 0 -4 M 3 -22 q -2 -2 0 -4", stroke=PAL["white"], sw=1.4, opacity=0.9)]


def ice_cream():
    """A cone with a strawberry and a mint scoop."""
    return [poly([(-7, -8), (7, -8), (0, 5)], PAL["honey"], stroke=INK, sw=SW),
            path("M -4 -6 L 2 1 M 0 -8 L 4 -3 M 4 -8 L -2 1 M 0 -8 L -4 -3", stroke=PAL["caramel"], sw=1),
            circle(-3.5, -12, 6, PAL["mint"], stroke=INK, sw=SW),
            circle(3.5, -13, 6, PAL["rose"], stroke=INK, sw=SW),
            circle(0, -19, 5, PAL["cream"], stroke=INK, sw=SW),
            circle(1, -24, 1.8, PAL["cherry"]),
            path("M 2 -16 q 2 -1 3 1", stroke=PAL["white"], sw=1.2, opacity=0.8)]


def fish_roll():
    """A crusty roll split open round a fried fish fillet, lettuce and a lemon wedge."""
    return [path("M -13 -4 Q -13 3 0 3 Q 13 3 13 -4 Z", fill="#e9b86a", stroke=INK, sw=SW),
            path("M -14 -6 q 3 -3 6 0 q 3 -3 6 0 q 3 -3 6 0 q 3 -3 6 0 q 3 -3 5 0 v 2 h -29 Z", fill=PAL["mint"],
                 stroke=INK, sw=1),
            path("M -15 -8 Q -15 -12 -9 -12 L 10 -12 Q 15 -12 15 -8 Q 15 -5 10 -5 L -9 -5 Q -15 -5 -15 -8 Z",
                 fill="#d9914a", stroke=INK, sw=1.2),
            path("M -8 -10 l 2 2 M -3 -10 l 2 2 M 2 -10 l 2 2 M 7 -10 l 2 2", stroke="#b8702e", sw=1),
            path("M -12 -12 Q -12 -20 0 -20 Q 12 -20 12 -12 Z", fill="#e9b86a", stroke=INK, sw=SW),
            path("M -6 -17 l 2 -1 M 0 -18 l 2 -1 M 6 -17 l 2 -1", stroke=PAL["cream"], sw=1.2),
            path("M 9 -14 l 7 -4 a 5 5 0 0 1 -2 8 Z", fill=PAL["butter"], stroke=INK, sw=1)]


def chowder():
    """A bowl of creamy chowder with a shrimp on top, a spoon and a cracker."""
    return [path("M -13 -8 Q -12 4 0 4 Q 12 4 13 -8 Z", fill="#4f7fa8", stroke=INK, sw=SW),
            path("M -9 -2 h 18", stroke=PAL["white"], sw=1.4, opacity=0.6),
            ellipse(0, -8, 13, 3.6, "#f3e6c6", stroke=INK, sw=1.3),
            circle(-5, -8.5, 1.6, PAL["tomato"]), circle(4, -7.5, 1.4, PAL["butter"]), circle(0, -9, 1, PAL["sage"]),
            path("M -2 -10 q 3 -4 6 -1 q -2 1 -3 3", fill=PAL["peach"], stroke=INK, sw=0.9),
            line(8, -9, 15, -19, PAL["grey"], sw=2), ellipse(15.5, -19.5, 2, 2.8, PAL["grey"], stroke=INK, sw=0.8),
            rect(-15, -16, 8, 8, PAL["sand"], rx=1.5, stroke=INK, sw=1),
            circle(-12.5, -13.5, 0.7, PAL["caramel"]), circle(-9.5, -10.5, 0.7, PAL["caramel"])]


def lemonade():
    """A tall glass of cloudy lemonade: ice, a slice of lemon on the rim and a mint sprig."""
    return [path("M -7 -17 L 7 -17 L 5.5 3 L -5.5 3 Z", fill="#f6fbfb", stroke=INK, sw=SW),
            path("M -6.7 -12 L 6.7 -12 L 5.5 2 L -5.5 2 Z", fill="#f6e98a"),
            rect(-4, -10, 4.5, 4.5, PAL["white"], rx=1, opacity=0.8), rect(0.5, -6, 4, 4, PAL["white"], rx=1,
                                                                             opacity=0.7),
            circle(-2, -1, 0.8, PAL["white"]), circle(2.5, -9, 0.7, PAL["white"]),
            path("M -7 -17 L 7 -17 L 5.5 3 L -5.5 3 Z", fill="none", stroke=INK, sw=SW),
            path("M 1 -17 a 6 6 0 0 1 11 -1 Z", fill=PAL["butter"], stroke=INK, sw=1.1),
            path("M 6.5 -17 l 0 -4 M 6.5 -17 l 3 -2.5 M 6.5 -17 l -3 -2.5", stroke=PAL["white"], sw=0.8),
            path("M -5 -17 q -2 -5 -6 -6 q 2 4 6 6 q 0 -5 3 -8 q -1 5 -3 8", fill=PAL["sage"], stroke=INK, sw=0.8)]


def shrimp_cone():
    """A paper cone of pink shrimps with a lemon wedge."""
    items = [poly([(-9, -10), (9, -10), (1, 5), (-1, 5)], PAL["cream"], stroke=INK, sw=SW),
             path("M -6 -4 l 12 0 M -3 1 l 6 0", stroke="#7aa8c8", sw=1.2)]
    for x, y, a in ((-6, -13, -30), (0, -16, 0), (6, -13, 30)):
        items.append(group([path("M -4 2 a 5 5 0 1 1 7 -2 l -2 1 a 3 3 0 1 0 -4 2 Z", fill="#f49a84", stroke=INK,
                                 sw=1),
                            path("M 3 0 l 3 2 l 0 -3 Z", fill=PAL["tomato"], stroke=INK, sw=0.7)],
                           tx=x, ty=y, rotate=a))
    items.append(path("M 4 -18 l 7 -3 a 4 4 0 0 1 -2 7 Z", fill=PAL["butter"], stroke=INK, sw=0.9))
    return items


DRAW = {"01": tea, "02": cupcake, "03": sandwich, "04": sweets, "05": cola, "06": coffee, "07": ice_cream,
        "08": fish_roll, "09": chowder, "10": lemonade, "11": shrimp_cone}


# --- The Garden Café's products: salad (the salad cook's), juice (the juice press) and berries (a basket). ------

def salad():
    """A garden salad: a glazed bowl heaped with leaves, cherry tomatoes, cucumber and a wooden fork."""
    return [line(5, -12, 11, -25, PAL["caramel"], sw=2.4), line(5, -12, 11, -25, INK, sw=0.6, opacity=0.5),
            path("M -12 -8 q -1 -9 6 -10 q 3 -6 9 -3 q 6 -4 9 2 q 5 2 2 11 Z", fill="#5fae4e", stroke=INK, sw=1.2),
            path("M -9 -10 q 3 -5 8 -3 M 1 -14 q 4 -2 7 2", stroke="#a8dc7a", sw=1.4),
            circle(-6, -9, 2.8, PAL["tomato"], stroke=INK, sw=0.9), circle(4, -10, 2.6, PAL["cherry"], stroke=INK,
                                                                            sw=0.9),
            ellipse(-1, -6, 3.2, 1.8, "#dff0c0", stroke="#5f9a44", sw=0.9),
            path("M -13 -7 L 13 -7 Q 12 4 0 4 Q -12 4 -13 -7 Z", fill="#f4efe2", stroke=INK, sw=SW),
            path("M -12 -4 Q 0 -1 12 -4", stroke="#6fb0c8", sw=2),
            path("M -9 0 q 9 3 18 0", stroke=PAL["white"], sw=1.1, opacity=0.7)]


def juice():
    """A jar glass of carrot and apple juice, a sprig of mint and a green-striped paper straw."""
    return [line(-1, -14, 6, -26, PAL["white"], sw=2.6), line(-1, -14, 6, -26, "#5fae4e", sw=1.2),
            path("M -7.5 -15 L 7.5 -15 L 7 3 Q 0 5 -7 3 Z", fill="#f6fbfb", stroke=INK, sw=SW),
            path("M -7 -11 L 7 -11 L 6.6 2.4 Q 0 4.2 -6.6 2.4 Z", fill="#f0892e"),
            path("M -7 -11 L 7 -11 L 6.9 -8 L -6.9 -8 Z", fill="#f7b14a"),
            path("M -5 -7 L -4.5 0", stroke=PAL["white"], sw=1.4, opacity=0.7),
            path("M 7.2 -11 q 6 0 5 6 q -1 4 -5.4 4", stroke=INK, sw=1.8),
            path("M -7.8 -15 h 15.6", stroke=INK, sw=2.2), path("M -7.4 -13.3 h 14.8", stroke="#c9dad4", sw=0.9),
            path("M -6 -15 q -3 -6 2 -7 q 0 4 -2 7 Z", fill="#5fae4e", stroke=INK, sw=0.9),
            path("M -5 -15 q 4 -5 7 -2 q -4 2 -7 2 Z", fill="#7cc46a", stroke=INK, sw=0.9)]


def berries():
    """A green paper punnet of strawberries with a few blueberries on top."""
    items = [path("M -12 -7 L 12 -7 L 9 4 L -9 4 Z", fill="#6fae5a", stroke=INK, sw=SW),
             path("M -8 -4 L -7 2 M -3 -4 L -3 3 M 2 -4 L 2 3 M 7 -4 L 6 2", stroke="#3f7a3a", sw=1, opacity=0.6)]
    for x, y in ((-7, -10), (6, -10), (0, -13)):
        items += [path("M %s %s q -5 -1 -4 -5 q 4 -3 8 0 q 1 4 -4 5 Z" % (fmt(x), fmt(y + 5)), fill=PAL["cherry"],
                       stroke=INK, sw=1),
                  circle(x - 1.5, y + 1, 0.6, PAL["butter"]), circle(x + 1.2, y + 2.2, 0.6, PAL["butter"]),
                  path("M %s %s l -2 -1.5 M %s %s l 2 -1.5" % (fmt(x), fmt(y - 1), fmt(x), fmt(y - 1)),
                       stroke="#3f8a3a", sw=1.3)]
    items += [circle(-2, -7.5, 2.4, "#4a5aa8", stroke=INK, sw=0.8), circle(3, -6.8, 2.2, "#5a68b8", stroke=INK,
                                                                            sw=0.8),
              circle(-2.6, -8.2, 0.7, PAL["white"], opacity=0.7),
              path("M -12 -7 L 12 -7", stroke=INK, sw=SW)]
    return items


DRAW.update({"12": salad, "13": juice, "14": berries})


def single(code):
    """A single product by its two-digit part code, drawn around (0, -6)."""
    return DRAW[code]()


def star(r_out, r_in, fill, stroke=INK, sw=SW, cx=0, cy=0, rotate=0):
    points = []
    for k in range(10):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(-90 + rotate + 36 * k)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(points, fill, stroke=stroke, sw=sw)


def joker():
    """The joker every client takes: a golden star with sparkles."""
    return [star(13, 6, PAL["honey"], cy=-8), star(8, 3.5, PAL["butter"], stroke=None, cy=-8),
            star(3.5, 1.5, PAL["white"], stroke=None, cx=11, cy=-19),
            star(3, 1.2, PAL["white"], stroke=None, cx=-12, cy=-1)]


def brush():
    """The heroine's scrubbing brush with a little foam."""
    return [rect(-3, -24, 6, 14, PAL["caramel"], rx=2.5, stroke=INK, sw=1.3),
            rect(-11, -11, 22, 7, PAL["teal"], rx=3, stroke=INK, sw=SW),
            path("M -9 -4 v 4 M -5 -4 v 4 M -1 -4 v 4 M 3 -4 v 4 M 7 -4 v 4", stroke=PAL["butter"], sw=2),
            circle(-12, -2, 3, PAL["white"], stroke=PAL["sky"], sw=0.8),
            circle(11, -3, 2.4, PAL["white"], stroke=PAL["sky"], sw=0.8),
            circle(8, 1, 1.8, PAL["white"], stroke=PAL["sky"], sw=0.8)]


def plate():
    return [ellipse(0, 2, 17, 5.5, PAL["white"], stroke=INK, sw=SW), ellipse(0, 1.5, 11, 3, "#eef0f2")]


def product(code):
    """A product code as the heroine carries it (without its plate): NN00 a single, NNMM two singles side by
    side, "super" the joker, "wash" the brush."""
    if code == "super":
        return joker()
    if code == "wash":
        return brush()
    if code == "0000":
        return plate()
    a, b = code[:2], code[2:]
    if b == "00":
        return single(a)
    return [group(single(a), tx=-6.5, ty=-1, scale=0.82), group(single(b), tx=7, ty=1, scale=0.82)]


def codes():
    """Every product code: the singles and each pair of different singles, the lower first."""
    out = [s + "00" for s in SINGLES]
    for i, a in enumerate(SINGLES):
        for b in SINGLES[i + 1:]:
            out.append(a + b)
    return out


# Where each hand holds its plate, from the heroine's feet, by orientation: the hand of boss_*_full first, that
# of boss_*_second next. heroine.py puts her carrying hands on these same points; the left-facing orientations
# mirror the right-facing ones.
HANDS = {
    "b": ((16, -66), (-16, -66)), "t": ((16, -66), (-16, -66)),
    "r": ((18, -66), (6, -70)), "br": ((18, -66), (-8, -66)), "tr": ((18, -66), (-6, -68)),
    "l": ((-18, -66), (-6, -70)), "bl": ((-18, -66), (8, -66)), "tl": ((-18, -66), (6, -68)),
}


def thinking():
    """A client choosing: three dots in a row."""
    return [circle(x, -6, 3.6, PAL["grey"], stroke=INK, sw=1.2) for x in (-11, 0, 11)]


def waiting_to_order():
    """A client waiting to order: a note pad and a pencil."""
    return [rect(-11, -22, 20, 26, PAL["white"], rx=2, stroke=INK, sw=SW),
            rect(-11, -22, 20, 5, PAL["cherry"], rx=2, stroke=INK, sw=1.2),
            line(-7, -12, 5, -12, PAL["grey"], sw=1.3), line(-7, -7, 5, -7, PAL["grey"], sw=1.3),
            line(-7, -2, 1, -2, PAL["grey"], sw=1.3),
            group([rect(-2, -14, 4, 18, PAL["honey"], stroke=INK, sw=1.1), poly([(-2, 4), (2, 4), (0, 8)],
                                                                                  PAL["sand"], stroke=INK, sw=1)],
                  tx=12, ty=-6, rotate=30)]


def dirty_counter():
    """A cook's counter too dirty to work at: a brush over a brown smear and a red exclamation mark."""
    return [ellipse(-2, 1, 13, 4, PAL["cocoa"], opacity=0.6), ellipse(6, 0, 5, 2.5, PAL["walnut"], opacity=0.6),
            group(brush(), tx=-3, ty=-2, rotate=-20),
            rect(11, -24, 5, 14, PAL["cherry"], rx=2, stroke=INK, sw=1), circle(13.5, -5, 2.6, PAL["cherry"],
                                                                                stroke=INK, sw=1)]


def angry():
    """A scandal: a dark cloud with a flash."""
    return [path("M -14 -6 a 6 6 0 0 1 3 -11 a 8 8 0 0 1 14 -3 a 7 7 0 0 1 11 7 a 5 5 0 0 1 -2 9 Z",
                 fill="#5a5560", stroke=INK, sw=SW),
            poly([(-1, -6), (5, -6), (1, 1), (6, 1), (-4, 12), (-1, 3), (-5, 3)], PAL["honey"], stroke=INK, sw=1.1)]


def progress(fraction):
    """A cook at work: a ring that fills clockwise around a stirring spoon in a bowl."""
    items = [circle(0, -8, 15, PAL["paper"], stroke=INK, sw=1.5), circle(0, -8, 11.5, PAL["white"])]
    if fraction > 0:
        if fraction >= 0.999:
            items.append(circle(0, -8, 13, "none", stroke=PAL["sage"], sw=4))
        else:
            a = math.radians(-90 + 360 * fraction)
            x, y = 13 * math.cos(a), -8 + 13 * math.sin(a)
            large = 1 if fraction > 0.5 else 0
            items.append(path("M 0 -21 A 13 13 0 %d 1 %.2f %.2f" % (large, x, y), stroke=PAL["sage"], sw=4))
    items += [path("M -7 -9 h 14 a 7 6 0 0 1 -14 0 Z", fill=PAL["sky"], stroke=INK, sw=1.2),
              line(2, -9, 6, -18, PAL["caramel"], sw=2)]
    return items


def build():
    out = Output()
    held_sheet = Sheet("products", "tex/products.png", 48, 48, 24, 34, columns=12)
    status_sheet = Sheet("status_products", "tex/status_products.png", 64, 56, 32, 28, columns=12)
    held = Anm("held_items")
    status = Anm("status_production")
    all_codes = ["0000"] + codes() + ["super", "wash"]
    held_frame = {code: held_sheet.add(product(code), key=code) for code in all_codes}
    for code in all_codes:
        x, y, w, h, dx, dy = held_frame[code]
        # A product stands on its plate: it is lifted by the plate's height; the brush is held by its handle.
        lift = 0 if code == "0000" else 12 if code == "wash" else -1
        for orient in ORIENTS:
            for anim in HAND_ANIMS:
                hx, hy = HANDS[orient][0 if anim.endswith("full") else 1]
                held.record("held_items" + orient + code + anim, held_sheet.stage_path,
                            [(x, y, w, h, dx + hx, dy + hy + lift)], fps=0)
    # The bubbles' pictures, half as large again, each centred on the middle of its bubble.
    pictures = {code: (product(code), 9, 1.5) for code in codes() + ["super", "wash"]}
    pictures["ready"] = (waiting_to_order(), 10, 1.1)
    pictures["think"] = (thinking(), 8, 1.3)
    pictures["broken"] = (dirty_counter(), 12, 1.25)
    pictures["scandal"] = (angry(), 5, 1.35)
    for name, (items, ty, scale) in pictures.items():
        x, y, w, h, dx, dy = status_sheet.add([group(items, ty=ty, scale=scale)], key=name)
        status.record("status_production" + name, status_sheet.stage_path, [(x, y, w, h, dx, dy + BUBBLE_MIDDLE)],
                      fps=0)
    steps = 24
    ring = []
    for i in range(steps):
        x, y, w, h, dx, dy = status_sheet.add([group(progress(i / (steps - 1)), ty=9.6, scale=1.2)],
                                              key=("work", i))
        ring.append((x, y, w, h, dx, dy + BUBBLE_MIDDLE))
    # Driven by position: the work's progress picks the frame, so the record needs a length (frames / fps).
    status.record("status_productionworking", status_sheet.stage_path, ring, fps=12)
    out.picture(held_sheet)
    out.picture(status_sheet)
    out.anm(held)
    out.anm(status)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

#!/usr/bin/env python3
"""What stands in the café and is clicked or marked: the click marks, the dirt on the cooks' counters and its
cleaning, the client places at the bar (place mat, shadow, the money left on the counter), the shadows of the
table seats, the wash stand with its brush, the trash bin, the machines (cola, coffee, sweets), the ingredient
stations and the trays.

Stations and their parts, for the scenes:
  colamachine, coffeemachine, candymachine   the machines; idle empty, activation making, ready waiting, deactivation
                                              handed out
  lemonademachine                             the Harbour Café's lemonade tap, as the machines
  wash_stand                                  the sink with the brush (idle without it)
  trash_bin                                   idle, activation (the lid opens and shuts)
  material                                    an ingredient basket; its skin is the single product it holds, e.g.
                                              skin "0700" (ice cream) - every single of products.SINGLES
  super_material                              the joker's glass dome
  tray                                        a stack of trays; idle, activation"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, group, line, path, poly, rect, wave  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import products  # noqa: E402

INK = PAL["ink"]
# Every static part answers to these animations, so that whatever its item plays it stays drawn.
STATIC_ANIMS = ["idle", "pack", "shadow", "activation", "deactivation", "ready"]
STATION_ANIMS = ["idle", "activation", "ready", "deactivation"]


def ease(t):
    return t * t * (3 - 2 * t)


def sparkle(x, y, r, colour=PAL["white"], opacity=1.0):
    return poly([(x, y - r), (x + r * 0.28, y - r * 0.28), (x + r, y), (x + r * 0.28, y + r * 0.28), (x, y + r),
                 (x - r * 0.28, y + r * 0.28), (x - r, y), (x - r * 0.28, y - r * 0.28)], colour, opacity=opacity)


# --- Marks on the places ---------------------------------------------------------------------------------------

def checkmark(t):
    """A queued click: a green badge with a white tick, breathing."""
    s = 1 + 0.08 * wave(t)
    return [group([circle(0, 0, 12, PAL["shadow"], opacity=0.2)], ty=2, scale=s),
            group([circle(0, 0, 12, "#5fb36e", stroke=PAL["white"], sw=2.5),
                   path("M -5.5 0.5 L -1.5 4.5 L 6 -4.5", stroke=PAL["white"], sw=3.2)], scale=s)]


def counter_dirt(seed):
    """Spills and crumbs on a cook's counter top (the game fades them in as the counter gets dirty)."""
    rnd = random.Random(seed)
    flip = -1 if seed % 2 else 1
    items = [path("M -46 -5 q 10 -10 30 -6 q 16 2 12 9 q -10 7 -30 4 q -16 -1 -12 -7 Z", fill="#7a4a2a",
                  opacity=0.85),
             path("M -40 -6 q 8 -4 18 -3", stroke="#c98b4a", sw=1.5, opacity=0.7),
             ellipse(30 * flip, -5, 12, 4, "none", stroke="#6a3f22", sw=2.4, opacity=0.85),
             ellipse(4, -8, 9, 3, "#c98b4a", opacity=0.9),
             path("M 0 -9 q 4 -2 8 0", stroke="#e8cfa0", sw=1, opacity=0.8)]
    for _ in range(12):
        x, y = rnd.uniform(-50, 50), rnd.uniform(-13, 2)
        items.append(ellipse(x, y, rnd.uniform(1.4, 3), rnd.uniform(1, 1.8), rnd.choice(["#c98b4a", "#5a3620",
                                                                                           "#e0a860"])))
    # A knocked-over paper cup and a screwed-up napkin.
    items += [group([path("M -6 -4 L 6 -6 L 7 2 L -5 4 Z", fill=PAL["white"], stroke=PAL["ink"], sw=1),
                     ellipse(-6, 0, 2, 4, "#7a4a2a")], tx=-18 * flip, ty=-4),
              poly([(40 * flip, -12), (46 * flip, -15), (50 * flip, -10), (46 * flip, -5), (40 * flip, -6)],
                   PAL["cream"], stroke=PAL["ink"], sw=0.9)]
    return items


def floor_dirt(variant):
    """A mess on the floor in front of a counter: a puddle, crumbs and a crumpled napkin."""
    items = [path("M -40 0 q 4 -10 24 -9 q 12 -8 26 -2 q 18 2 12 10 q -8 8 -30 6 q -26 4 -32 -5 Z",
                  fill="#a87a48", opacity=0.75),
             path("M -26 -3 q 8 -4 18 -2", stroke=PAL["white"], sw=1.5, opacity=0.35)]
    for k, (x, y) in enumerate([(-44, -8), (30, -10), (40, 4), (-10, 8), (14, 9), (-34, 8)]):
        items.append(circle(x + variant * 3, y, 2 if k % 2 else 1.5, "#7a4a2a"))
    items += [poly([(18, -6), (28, -12), (36, -6), (32, 2), (22, 2)], PAL["white"], stroke=INK, sw=1),
              path("M 22 -4 l 8 2 M 26 -9 l 2 8", stroke=PAL["grey"], sw=0.8)]
    return items


def front_dirt(variant):
    """Drips and smudges down a counter's front."""
    items = []
    for k, x in enumerate((-30, -8, 18, 34)):
        length = 14 + ((k + variant) % 3) * 8
        items += [path("M %d -40 v %d" % (x, length), stroke="#8a5a34", sw=4, opacity=0.75),
                  circle(x, -40 + length, 3, "#8a5a34", opacity=0.75)]
    items.append(ellipse(-20, -16, 12, 5, "#8a5a34", opacity=0.45))
    return items


def cleaning(t, wide):
    """The counter being wiped: a sponge sweeping across in a cloud of foam, then sparkles."""
    span = 64 if wide else 46
    x = -span + 2 * span * ease(min(1.0, t * 1.3))
    items = []
    # Foam where the sponge has passed, rising and thinning behind it.
    for k in range(12):
        bx = -span + 2 * span * (k / 11)
        if bx > x:
            break
        age = (x - bx) / (2 * span) + t * 0.3
        r = 7 - 4 * min(1.0, age)
        items.append(circle(bx, -8 - 16 * age - (k % 2) * 4, r, "#eef8fc", stroke="#5aa8cc", sw=1.3,
                            opacity=max(0.0, 1 - age * 1.2)))
        items.append(circle(bx - r * 0.3, -9 - 16 * age - (k % 2) * 4 - r * 0.3, r * 0.3, PAL["white"],
                            opacity=max(0.0, 1 - age * 1.2)))
    items += [rect(x - 15, -16, 30, 13, PAL["honey"], rx=4, stroke=PAL["ink"], sw=1.6),
              rect(x - 15, -7, 30, 5, PAL["sage"], rx=2, stroke=PAL["ink"], sw=1.2),
              circle(x - 6, -12, 1.6, "#c98a1c"), circle(x + 5, -11, 1.4, "#c98a1c")]
    if t > 0.4:
        glow = min(1.0, (t - 0.4) * 2.5)
        for sx, sy, r in [(-0.75, -20, 8), (-0.2, -30, 10), (0.35, -18, 7), (0.8, -28, 8)]:
            items.append(sparkle(sx * span, sy - 8 * glow, r * glow, PAL["honey"], opacity=glow))
            items.append(sparkle(sx * span, sy - 8 * glow, r * glow * 0.5, PAL["white"], opacity=glow))
    return items


def place_mat():
    """A client's place at the bar: a round wooden tray with a paper napkin."""
    return [ellipse(0, 1, 22, 7, PAL["shadow"], opacity=0.15),
            ellipse(0, 0, 22, 7, PAL["caramel"], stroke=INK, sw=1.6),
            ellipse(0, -1, 18, 5, "#e1a866"),
            poly([(-4, -4), (8, -5), (11, 1), (-2, 2)], PAL["white"], stroke=INK, sw=0.8)]


def money(t):
    """The money a happy client leaves on the counter: coins fall and stack beside a folded note."""
    items = []
    fall = [min(1.0, max(0.0, t * 4 - k)) for k in range(3)]
    if t > 0:
        items += [poly([(-14, -2), (2, -6), (6, 0), (-10, 4)], "#9fd08a", stroke=INK, sw=1),
                  circle(-4, -1, 2.2, "#6aa05a")]
    for k, f in enumerate(fall):
        if f <= 0:
            continue
        y = -2 - 4 * k - 18 * (1 - ease(f))
        items += [ellipse(10, y + 1, 7, 2.8, "#c98a1c", stroke=INK, sw=0.9),
                  ellipse(10, y, 7, 2.8, PAL["honey"], stroke=INK, sw=0.9),
                  ellipse(9, y - 0.5, 3.5, 1.2, PAL["butter"])]
    if t >= 1:
        items.append(sparkle(16, -16, 4, PAL["butter"]))
    return items


# --- Stations -------------------------------------------------------------------------------------------------

def light(x, y, on, colour="#7be07b"):
    items = [circle(x, y, 4, colour if on else "#7a6a60", stroke=INK, sw=1.2)]
    if on:
        items.append(circle(x, y, 7, colour, opacity=0.35))
    return items


def machine_frame(body, dark, trim):
    """The shared body of the machines: a rounded cabinet with a lit top and a recess for the product."""
    return [ellipse(0, -2, 30, 7, PAL["shadow"], opacity=0.2),
            rect(-28, -104, 56, 102, body, rx=9, stroke=INK, sw=2),
            rect(-24, -100, 10, 94, PAL["white"], rx=4, opacity=0.12),
            rect(-22, -58, 44, 42, dark, rx=5, stroke=INK, sw=1.5),
            rect(-20, -22, 40, 6, trim, rx=2, stroke=INK, sw=1)]


def in_recess(items, level=1.0):
    """A product standing in a machine's recess."""
    return group(items, ty=-24, scale=1.15, opacity=level)


def cola_machine(state, t):
    items = machine_frame(PAL["cherry"], "#5a2422", "#d9d2c8")
    items += [circle(0, -84, 13, PAL["white"], stroke=INK, sw=1.6),
              path("M -9 -82 q 5 -8 9 -2 q 5 6 9 -3", stroke=PAL["cherry"], sw=3),
              rect(-5, -60, 10, 8, "#cfc6bb", rx=2, stroke=INK, sw=1)]
    items += light(18, -66, state in ("ready", "activation"))
    if state == "activation":
        level = ease(t)
        items.append(rect(-1.5, -52, 3, 26, "#7a2e1c"))
        items.append(in_recess([path("M -7.5 -17 L 7.5 -17 L 6 3 L -6 3 Z", fill="#eaf4f6", stroke=INK, sw=1.6),
                                rect(-6.5, 2 - 15 * level, 13, 15 * level, "#6a2a1c")]))
    elif state == "ready":
        items.append(in_recess(products.cola()))
        items.append(sparkle(16, -40, 4 + 2 * wave(t), PAL["white"]))
    elif state == "deactivation":
        items.append(group([in_recess(products.cola())], ty=-10 * t, opacity=1 - t))
    return items


def coffee_machine(state, t):
    items = machine_frame("#8f6a4e", "#3e2a1e", "#d9d2c8")
    items += [path("M -28 -94 q 28 -26 56 0", fill="#b58a63", stroke=INK, sw=2),
              circle(0, -84, 10, PAL["cream"], stroke=INK, sw=1.4),
              line(0, -84, 5, -89, INK, sw=1.5),
              rect(-12, -62, 24, 6, "#cfc6bb", rx=2, stroke=INK, sw=1),
              rect(-3, -57, 6, 5, "#cfc6bb", stroke=INK, sw=0.8)]
    items += light(18, -70, state in ("ready", "activation"))
    cup = products.coffee()
    if state == "activation":
        drop = (t * 3) % 1
        items += [circle(0, -52 + 20 * drop, 1.6, "#5a3620"), circle(0, -52 + 20 * ((drop + 0.5) % 1), 1.6, "#5a3620")]
        items.append(in_recess(cup, level=0.4 + 0.6 * ease(t)))
        for k in range(2):
            ph = (t * 2 + k * 0.5) % 1
            items.append(circle(-14 + 28 * k, -110 - 14 * ph, 4 + 4 * ph, PAL["white"], opacity=0.6 * (1 - ph)))
    elif state == "ready":
        items.append(in_recess(cup))
        items.append(sparkle(16, -40, 4 + 2 * wave(t), PAL["white"]))
    elif state == "deactivation":
        items.append(group([in_recess(cup)], ty=-10 * t, opacity=1 - t))
    return items


def candy_machine(state, t):
    """A sweets dispenser: a glass globe of sweets on a stand, a crank and a chute."""
    items = [ellipse(0, -2, 28, 7, PAL["shadow"], opacity=0.2),
             path("M -22 -2 L -18 -52 L 18 -52 L 22 -2 Z", fill=PAL["plum"], stroke=INK, sw=2),
             rect(-20, -58, 40, 9, "#6e4468", rx=3, stroke=INK, sw=1.5),
             circle(0, -82, 25, "#eaf4f6", stroke=INK, sw=2)]
    colours = [PAL["cherry"], PAL["honey"], PAL["mint"], PAL["rose"], PAL["sky"], PAL["tomato"], PAL["butter"]]
    turn = (t * 2 if state == "activation" else 0)
    k = 0
    for row, y in enumerate((-64, -72, -80, -88)):
        for col in range(5 - (row == 3) * 2):
            x = -18 + col * 9 + (row % 2) * 4 + (row == 3) * 9
            if (x * x + (y + 82) ** 2) < 21 ** 2:
                items.append(circle(x + math.sin(turn * 6.28 + k) * 0.8, y, 4.2, colours[k % len(colours)],
                                    stroke=INK, sw=0.8))
                k += 1
    items += [path("M -14 -96 q 8 -8 18 -6", stroke=PAL["white"], sw=3, opacity=0.7),
              rect(-8, -110, 16, 6, PAL["plum"], rx=2, stroke=INK, sw=1.2),
              circle(0, -112, 4, PAL["honey"], stroke=INK, sw=1.2)]
    # The crank turns while a sweet is made.
    angle = 360 * t if state == "activation" else 0
    items.append(group([circle(0, 0, 6, PAL["cream"], stroke=INK, sw=1.3), line(0, 0, 0, -5, INK, sw=2)],
                       tx=0, ty=-40, rotate=angle))
    items.append(rect(-12, -26, 24, 16, "#4a2c46", rx=4, stroke=INK, sw=1.5))
    items += light(15, -44, state in ("ready", "activation"))
    sweet = products.sweets()
    if state == "activation" and t > 0.5:
        f = ease((t - 0.5) * 2)
        items.append(group(sweet, ty=-32 + 14 * f, scale=0.9))
    elif state == "ready":
        items.append(group(sweet, ty=-18, scale=0.9))
        items.append(sparkle(16, -30, 4 + 2 * wave(t), PAL["white"]))
    elif state == "deactivation":
        items.append(group([group(sweet, ty=-18, scale=0.9)], ty=-10 * t, opacity=1 - t))
    return items


def wash_stand(state, t):
    """A little sink on a cabinet; the brush stands in its holder when it can be taken."""
    items = [ellipse(0, -2, 32, 8, PAL["shadow"], opacity=0.2),
             rect(-30, -62, 60, 60, PAL["sky"], rx=6, stroke=INK, sw=2),
             rect(-25, -55, 23, 46, "#a6d0e2", rx=3, stroke=INK, sw=1.2),
             rect(2, -55, 23, 46, "#a6d0e2", rx=3, stroke=INK, sw=1.2),
             circle(-6, -32, 2, INK), circle(6, -32, 2, INK),
             rect(-34, -70, 68, 10, PAL["white"], rx=4, stroke=INK, sw=1.8),
             ellipse(-4, -68, 20, 4, "#cfe6ee", stroke=INK, sw=1),
             path("M -18 -70 v -22 q 0 -6 6 -6 h 10 v 6", stroke="#b9b2aa", sw=4),
             path("M -18 -70 v -22 q 0 -6 6 -6 h 10 v 6", stroke=INK, sw=0.8),
             rect(18, -92, 14, 22, "#d9d2c8", rx=3, stroke=INK, sw=1.3)]
    brush = [group(products.brush(), tx=25, ty=-72)]
    if state == "ready":
        items += brush
    elif state == "deactivation":
        items.append(group(brush, ty=-14 * ease(t), opacity=1 - t))
    elif state == "activation":
        items.append(group(brush, ty=10 * (1 - ease(t)), opacity=ease(t)))
        for k in range(4):
            ph = (t + k / 4) % 1
            items.append(circle(-8 + k * 6, -72 - 14 * ph, 3.5 - 2 * ph, PAL["white"], stroke=PAL["sky"], sw=0.8,
                                opacity=1 - ph))
    else:
        items += [circle(-8, -74, 3, PAL["white"], stroke=PAL["sky"], sw=0.8),
                  circle(-2, -76, 2, PAL["white"], stroke=PAL["sky"], sw=0.8)]
    return items


def trash_bin(state, t):
    """A pedal bin: its lid swings open, something drops in, and it shuts."""
    opening = math.sin(math.pi * t) if state == "activation" else 0
    items = [ellipse(0, -2, 24, 6, PAL["shadow"], opacity=0.2),
             path("M -20 -54 L 20 -54 L 16 -2 L -16 -2 Z", fill="#7fa796", stroke=INK, sw=2),
             path("M -10 -46 L -8 -10 M 0 -46 L 0 -10 M 10 -46 L 8 -10", stroke=INK, sw=1.4, opacity=0.3),
             rect(-8, -4, 16, 4, "#5a6e64", rx=1.5, stroke=INK, sw=1)]
    if state == "activation" and 0.2 < t < 0.75:
        f = (t - 0.2) / 0.55
        items.append(group([poly([(-7, -4), (0, -9), (7, -4), (5, 4), (-5, 4)], PAL["white"], stroke=INK, sw=1)],
                           ty=-76 + 26 * f, rotate=200 * f))
    # The lid turns on its hinge at the back left.
    items.append(group([rect(-2, -6, 44, 8, "#5f8a78", rx=3, stroke=INK, sw=1.6),
                        rect(15, -10, 10, 5, "#5f8a78", rx=2, stroke=INK, sw=1.2)],
                       tx=-20, ty=-52, rotate=-70 * max(0.0, min(1.0, opening))))
    return items


def material(code, state, t):
    """An ingredient basket holding three of its product; empty while it waits to be filled."""
    items = [ellipse(0, -2, 30, 7, PAL["shadow"], opacity=0.2),
             rect(-24, -46, 48, 44, PAL["caramel"], rx=4, stroke=INK, sw=2),
             path("M -24 -32 h 48 M -24 -18 h 48", stroke=INK, sw=1.2, opacity=0.4),
             rect(-28, -50, 56, 8, "#a86f38", rx=3, stroke=INK, sw=1.6)]
    count = {"idle": 0, "ready": 3, "activation": 3, "deactivation": 3}[state]
    scale = ease(t) if state == "activation" else 1.0
    fade = 1 - t if state == "deactivation" else 1.0
    for k in range(count):
        x = (-14, 14, 0)[k]
        y = (-50, -50, -56)[k]
        items.append(group(products.single(code), tx=x, ty=y + 6, scale=0.95 * scale, opacity=fade))
    if state == "ready":
        items.append(sparkle(20, -70, 4 + 2 * wave(t), PAL["white"]))
    return items


def super_material(state, t):
    """The joker's stand: a glass dome over a golden star on a pedestal."""
    items = [ellipse(0, -2, 26, 6, PAL["shadow"], opacity=0.2),
             path("M -16 -2 L -10 -40 L 10 -40 L 16 -2 Z", fill=PAL["plum"], stroke=INK, sw=2),
             rect(-22, -46, 44, 8, PAL["honey"], rx=3, stroke=INK, sw=1.6)]
    if state in ("ready", "activation", "deactivation"):
        scale = ease(t) if state == "activation" else 1.0
        fade = 1 - t if state == "deactivation" else 1.0
        items.append(group(products.joker(), ty=-50, scale=1.2 * max(scale, 0.01), opacity=fade))
    items += [path("M -20 -46 v -22 a 20 20 0 0 1 40 0 v 22", fill="#eaf4f6", stroke=INK, sw=1.8, opacity=0.45),
              path("M -20 -46 v -22 a 20 20 0 0 1 40 0 v 22", stroke=INK, sw=1.8),
              path("M -12 -70 q 4 -10 12 -12", stroke=PAL["white"], sw=3, opacity=0.8),
              circle(0, -90, 3.5, PAL["honey"], stroke=INK, sw=1.2)]
    if state == "ready":
        items.append(sparkle(18, -84, 4 + 2 * wave(t), PAL["white"]))
    return items


def tray_stack(state, t):
    """A stand with a stack of trays; the top one hops when clicked."""
    items = [ellipse(0, -2, 28, 6, PAL["shadow"], opacity=0.2),
             rect(-22, -30, 44, 28, "#a86f38", rx=3, stroke=INK, sw=1.8)]
    for k in range(3):
        items.append(ellipse(0, -34 - k * 5, 24, 6, PAL["teal"] if k % 2 else PAL["cherry"], stroke=INK, sw=1.3))
    hop = math.sin(math.pi * t) * 12 if state == "activation" else 0
    items.append(ellipse(0, -50 - hop, 24, 6, PAL["cherry"], stroke=INK, sw=1.3))
    items.append(ellipse(0, -51 - hop, 18, 3.5, "#e06a5f"))
    return items


def lemonade_machine(state, t):
    """The Harbour Café's lemonade tap: a glass jar of lemonade and lemon slices on a painted wooden stand, its tap
    filling a glass below."""
    items = [ellipse(0, -2, 30, 7, PAL["shadow"], opacity=0.2),
             rect(-26, -44, 52, 42, "#3f7fa8", rx=5, stroke=INK, sw=2),
             path("M -26 -30 h 52 M -26 -16 h 52", stroke=INK, sw=1.1, opacity=0.35),
             rect(-22, -24, 44, 6, "#d9d2c8", rx=2, stroke=INK, sw=1),
             # The jar: glass, lemonade, slices and ice.
             path("M -20 -104 Q -24 -76 -18 -50 L 18 -50 Q 24 -76 20 -104 Z", fill="#eef7f8", stroke=INK, sw=1.8),
             path("M -21.5 -88 Q -23 -70 -18 -51 L 18 -51 Q 23 -70 21.5 -88 Z", fill="#f6e98a"),
             circle(-8, -72, 6, PAL["butter"], stroke=INK, sw=1), circle(9, -62, 6, PAL["butter"], stroke=INK, sw=1),
             path("M -8 -78 v 12 M -14 -72 h 12 M 9 -68 v 12 M 3 -62 h 12", stroke=PAL["white"], sw=0.8),
             rect(-2, -84, 8, 8, PAL["white"], rx=1.5, opacity=0.8), rect(-15, -60, 7, 7, PAL["white"], rx=1.5,
                                                                           opacity=0.7),
             path("M -20 -104 Q -24 -76 -18 -50 L 18 -50 Q 24 -76 20 -104 Z", fill="none", stroke=INK, sw=1.8),
             path("M -14 -98 q -3 18 0 40", stroke=PAL["white"], sw=3, opacity=0.6),
             rect(-22, -110, 44, 8, PAL["honey"], rx=3, stroke=INK, sw=1.6),
             # The tap.
             rect(-4, -54, 8, 8, "#cfc6bb", rx=2, stroke=INK, sw=1), rect(-1.5, -47, 3, 4, "#cfc6bb", stroke=INK,
                                                                         sw=0.8)]
    items += light(16, -34, state in ("ready", "activation"), colour="#f6e07a")
    if state == "activation":
        level = ease(t)
        items.append(rect(-1, -43, 2, 19, "#f2dc6a"))
        items.append(group([path("M -7.5 -17 L 7.5 -17 L 6 3 L -6 3 Z", fill="#eaf4f6", stroke=INK, sw=1.6),
                            rect(-6.5, 2 - 15 * level, 13, 15 * level, "#f6e98a")], ty=-10, scale=1.0))
    elif state == "ready":
        items.append(group(products.lemonade(), ty=-10, scale=1.0))
        items.append(sparkle(16, -28, 4 + 2 * wave(t), PAL["white"]))
    elif state == "deactivation":
        items.append(group([group(products.lemonade(), ty=-10)], ty=-10 * t, opacity=1 - t))
    return items


def juice_machine(state, t):
    """The Garden Café's juice press: a green cabinet with a glass hopper of carrots and apples; the press turns
    and the juice runs into the jar glass."""
    items = machine_frame("#6fae5a", "#2f4a2a", "#e8e2d0")
    # The hopper: a glass dome of fruit on the cabinet's top.
    items += [path("M -20 -104 L -16 -118 Q 0 -126 16 -118 L 20 -104 Z", fill="#eaf4f6", stroke=INK, sw=1.6,
                   opacity=0.9)]
    turn = t if state == "activation" else 0.0
    for k, (x, y, colour) in enumerate(((-9, -108, "#f0892e"), (0, -110, PAL["cherry"]), (9, -108, "#f0892e"),
                                        (-4, -115, "#a8d860"), (5, -116, "#f0892e"))):
        items.append(circle(x + math.sin(6.28 * turn + k) * 1.2, y, 4.2, colour, stroke=INK, sw=0.8))
    items += [path("M -13 -114 q 4 -5 9 -5", stroke=PAL["white"], sw=2, opacity=0.8),
              rect(-24, -102, 48, 8, "#4f8c3e", rx=3, stroke=INK, sw=1.2)]
    # The press's wheel on the front.
    items.append(group([circle(0, 0, 9, "#e8e2d0", stroke=INK, sw=1.4),
                        line(-7, 0, 7, 0, INK, sw=1.6), line(0, -7, 0, 7, INK, sw=1.6)],
                       tx=0, ty=-78, rotate=360 * turn))
    items += light(18, -66, state in ("ready", "activation"), colour="#f7b14a")
    glass = products.juice()
    if state == "activation":
        level = ease(t)
        items.append(rect(-1.5, -52, 3, 26, "#f0892e"))
        items.append(in_recess([path("M -7.5 -15 L 7.5 -15 L 7 3 Q 0 5 -7 3 Z", fill="#f6fbfb", stroke=INK, sw=1.6),
                                rect(-6.5, 2 - 14 * level, 13, 14 * level, "#f0892e")]))
    elif state == "ready":
        items.append(in_recess(glass))
        items.append(sparkle(16, -40, 4 + 2 * wave(t), PAL["white"]))
    elif state == "deactivation":
        items.append(group([in_recess(glass)], ty=-10 * t, opacity=1 - t))
    return items


MACHINES = {"colamachine": cola_machine, "coffeemachine": coffee_machine, "candymachine": candy_machine,
            "lemonademachine": lemonade_machine, "juicemachine": juice_machine}


def build():
    out = Output()
    marks = Sheet("place_marks", "tex/place_marks.png", 150, 56, 75, 40, columns=8)
    stations = Sheet("stations", "tex/stations.png", 84, 132, 42, 124, columns=12)
    materials = Sheet("materials", "tex/materials.png", 72, 92, 36, 86, columns=14)
    anms = {}

    def anm(part):
        return anms.setdefault(part, Anm(part))

    def static(sheet, part, items, key=None):
        frame = sheet.add(items, key=key or part)
        for anim in STATIC_ANIMS:
            anm(part).record(part + anim, sheet.stage_path, [frame], fps=0)

    def station(sheet, part, draw, skin="", counts=(8, 6, 4)):
        """The four animations of a period item; counts: frames of activation, ready and deactivation."""
        make, wait, hand = counts
        for anim in STATION_ANIMS:
            if anim == "activation":
                ts, fps, mode = [i / (make - 1) for i in range(make)], 10, "forward"
            elif anim == "deactivation":
                ts, fps, mode = [i / (hand - 1) for i in range(hand)], 12, "forward"
            elif anim == "ready":
                ts, fps, mode = [i / wait for i in range(wait)], 8, "loop"
            else:
                ts, fps, mode = [0.0], 0, "loop"
            # What does not show the product is drawn once for every skin.
            frames = [sheet.add(draw(anim, t), key=(part, skin if anim != "idle" else "", anim, t)) for t in ts]
            anm(part).record(part + skin + anim, sheet.stage_path, frames, fps=fps, mode=mode)

    # Click marks.
    frames = [marks.add(checkmark(i / 8), key=("check", i)) for i in range(8)]
    anm("checkmark").record("checkmarkidle", marks.stage_path, frames, fps=10)
    # A basket's skin (its product) reaches its marks too.
    for code in products.SINGLES:
        anm("checkmark").record("checkmark%s00idle" % code, marks.stage_path, frames, fps=10)
    # Dirt on the cooks' counters, on the floor and down the fronts; and the wiping.
    for i in range(1, 7):
        static(marks, "soiling_table%02d" % i, counter_dirt(i))
    for i in (1, 2):
        static(marks, "soiling_floor%02d" % i, floor_dirt(i))
        static(marks, "soiling_front%02d" % i, front_dirt(i))
    # The wiping plays once and its part stays shown: it fades and ends on nothing, so the counter is left clean.
    for part, wide in (("cleaning", True), ("cleaning_small", False)):
        frames = [marks.add(cleaning(i / 11, wide), key=(part, i)) for i in range(12)]
        frames += [marks.add([group(cleaning(1.0, wide), opacity=level)], key=(part, "fade", k))
                   for k, level in enumerate((0.66, 0.33))]
        frames.append(Sheet.EMPTY)
        anm(part).record(part + "activation", marks.stage_path, frames, fps=12, mode="forward")
    # Client places at the bar: the mat, the standing client's shadow, the money it leaves.
    static(marks, "bar", place_mat())
    shadow = marks.add([ellipse(0, 0, 24, 7, PAL["shadow"], opacity=0.22)], key="shadow")
    for n in range(1, 10):
        for anim in STATIC_ANIMS:
            anm("bar01_shadow%02d" % n).record("bar01_shadow%02d%s" % (n, anim), marks.stage_path, [shadow], fps=0)
    # The coins fall and stack, lie for a second and a half, then fade: the counter is clear for the next guest.
    frames = [marks.add(money(i / 7), key=("money", i)) for i in range(8)]
    frames += [frames[-1]] * 18
    frames += [marks.add([group(money(1), opacity=level)], key=("money_fade", k))
               for k, level in enumerate((0.8, 0.6, 0.4, 0.2))]
    frames.append(Sheet.EMPTY)
    anm("client_money").record("client_moneyactivation", marks.stage_path, frames, fps=12, mode="forward")
    # The shadows of the clients sitting at a table.
    seat_shadow = marks.add([ellipse(0, 0, 20, 6, PAL["shadow"], opacity=0.2)], key="seat_shadow")
    for n in range(1, 5):
        for anim in STATIC_ANIMS:
            anm("client_table01_shadow%02d" % n).record("client_table01_shadow%02d%s" % (n, anim), marks.stage_path,
                                                       [seat_shadow], fps=0)
    # The money popup is a text part: its record only anchors the text.
    anm("cash").record("cashidle", marks.stage_path, [marks.add([], key="empty")], fps=0)
    # Stations.
    for part, draw in MACHINES.items():
        station(stations, part, draw)
    station(stations, "wash_stand", wash_stand)
    for anim in ("idle", "activation"):
        count = 10 if anim == "activation" else 1
        frames = [stations.add(trash_bin(anim, i / max(1, count - 1)), key=("trash", anim, i)) for i in range(count)]
        anm("trash_bin").record("trash_bin" + anim, stations.stage_path, frames, fps=14 if count > 1 else 0,
                                mode="forward" if count > 1 else "loop")
    for code in products.SINGLES:
        station(materials, "material", lambda s, t, c=code: material(c, s, t), skin=code + "00", counts=(4, 2, 3))
    station(stations, "super_material", super_material)
    for anim in ("idle", "activation"):
        count = 8 if anim == "activation" else 1
        frames = [stations.add(tray_stack(anim, i / max(1, count - 1)), key=("tray", anim, i)) for i in range(count)]
        anm("tray").record("tray" + anim, stations.stage_path, frames, fps=14 if count > 1 else 0,
                           mode="forward" if count > 1 else "loop")
    out.picture(marks)
    out.picture(stations)
    out.picture(materials)
    for a in anms.values():
        out.anm(a)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

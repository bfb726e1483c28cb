#!/usr/bin/env python3
"""The Corner Café's pictures of the interface that tell about its play: the briefing picture of each of its
fifteen days (each shows what the day brings: the first guests, a machine, a very important guest, a busy
street) and the help book's pages (the clock and the goal marks, taking orders, serving with two hands, the
tables, cleaning, the machines, the ice cream basket and the joker).

The photos are drawn for 300 x 220 and framed as ui_art.py frames the café's other photos; guests, cooks, the
heroine, products and stations are the game's own drawings (content/art/sprites), shown larger."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "content"))
sys.path.insert(0, os.path.join(HERE, "..", "sprites"))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
from artkit import PAL, Output, circle, ellipse, group, line, path, poly, rect, svg  # noqa: E402
import clients  # noqa: E402
import heroine  # noqa: E402
import indicators  # noqa: E402
import products  # noqa: E402
import stations  # noqa: E402
import ui_art  # noqa: E402
import workers  # noqa: E402
from ui_art import blur, defs, el, g, label, photo_frame, rrect, tr  # noqa: E402

OUT = Output()
INK = PAL["ink"]


def pic(name, items):
    body = "".join(items)
    filters = [el("filter", [el("feGaussianBlur", stdDeviation=sd)], id="blur%d" % sd, x="-50%", y="-50%",
                  width="200%", height="200%") for sd in ui_art.BLURS if "url(#blur%d)" % sd in body]
    OUT.picture(name, "ui/%s.png" % name, svg(300, 220, ([defs(*filters)] if filters else []) +
                                               photo_frame(items, 300, 220, 8)))


# --- people and things, from the game's own drawings ----------------------------------------------------------

guest = clients.placed
cook = workers.placed


def mia(x, y, scale=1.0, view="b", hands=()):
    return group(heroine.pose(heroine.View(heroine.DRAWN[view]), hands=hands), tx=x, ty=y, scale=scale)


def product(code, x, y, scale=1.0):
    return group(products.product(code), tx=x, ty=y, scale=scale)


def bubble(code, x, y, scale=1.0, kind="client", active=False):
    """A speech bubble with a product in it, its tail at (x, y)."""
    return group(indicators.bubble(kind, active) + [g(products.product(code), transform=tr(0, -60))], tx=x, ty=y,
                 scale=scale)


def face(mood, x, y, scale=1.0, vip=False):
    return group(indicators.face(mood, vip), tx=x, ty=y, scale=scale)


def room(dim=0.0):
    """The Corner Café inside: its back wall, menu board and counter (the café's briefing scene)."""
    items = ui_art.interior(1)
    if dim:
        items.append(rect(0, 0, 300, 220, "#2a1a10", opacity=dim))
    return items


def floor_only():
    """A plain stretch of the café: the back wall above, the floorboards below."""
    items = [rect(0, 0, 300, 220, "#f4e6cc"), rect(0, 0, 300, 70, "#f9f1e2"), rect(0, 66, 300, 8, PAL["walnut"])]
    items += [rect(0, 74, 300, 146, "#d6ac78")]
    for i in range(9):
        items.append(line(i * 40 - 30, 220, i * 40 + 10, 74, "#c09060", sw=1.5))
    return items


def glow(x, y, r, colour=None, opacity=0.8):
    return blur([circle(x, y, r, colour or "#fff6d8")], 8, opacity=opacity)


def note(x, y, text, size=16, colour=None):
    return label(x, y, text, size, colour or PAL["cherry"], outline=PAL["white"], ow=4)


def machine(kind, x, y, scale=1.0, state="ready", t=0.3):
    draw = {"cola": stations.cola_machine, "coffee": stations.coffee_machine, "candy": stations.candy_machine}[kind]
    return group(draw(state, t), tx=x, ty=y, scale=scale)


# --- the days ----------------------------------------------------------------------------------------------------

def day_first_guests():
    return room() + [cook("teacook", 196, 150, 0.9), guest("student", 80, 214, 0.95, "direct_green"),
                     bubble("0100", 104, 100, 0.8), glow(150, 40, 30, opacity=0.4)]


def day_families():
    return floor_only() + [ellipse(150, 168, 62, 16, PAL["cream"], stroke=INK, sw=2),
                           guest("mum", 96, 178, 0.9, "idle_green", sitting=True),
                           guest("kid", 204, 178, 0.9, "idle_green", sitting=True, mirror=True),
                           product("0100", 132, 160, 1.1), product("0200", 168, 160, 1.1),
                           bubble("0102", 150, 96, 0.8, kind="multi_client")]


def day_cola():
    return floor_only() + [glow(150, 120, 70), machine("cola", 150, 206, 1.35)] + \
        [stations.sparkle(x, y, r) for x, y, r in ((196, 70, 9), (104, 92, 7), (206, 132, 6))] + \
        [guest("tourist", 50, 214, 0.8, "idle_green"), product("0500", 252, 196, 1.3)]


def day_two_orders():
    return room(0.05) + [mia(150, 212, 1.05, hands=("full", "second")), product("0200", 128, 140, 1.0),
                         product("0300", 172, 140, 1.0), guest("clerk", 250, 214, 0.85, "idle_green"),
                         bubble("0203", 232, 100, 0.7)]


def day_first_vip():
    return floor_only() + [glow(150, 110, 80, PAL["butter"], 0.6), guest("granny", 150, 214, 1.25, "idle_green"),
                           face("green", 214, 96, 2.0, vip=True)] + vip_crown(150, 30)


def vip_crown(x, y):
    return [group([poly([(-18, 10), (-20, -10), (-9, 0), (0, -14), (9, 0), (20, -10), (18, 10)], PAL["honey"],
                         stroke=INK, sw=2), circle(0, -2, 3, PAL["cherry"])], tx=x, ty=y)]


def day_coffee():
    return floor_only() + [glow(170, 120, 70), machine("cola", 90, 206, 1.1, "idle"), machine("coffee", 190, 206,
                                                                                                1.35),
                           product("0600", 262, 196, 1.3)]


def day_office():
    return room(0.05) + [cook("sandwichcook", 200, 150, 0.9), guest("clerk", 60, 214, 0.9, "idle_yellow"),
                         guest("clerk", 112, 214, 0.85, "idle_green", t=0.4), bubble("0300", 86, 96, 0.75)]


def day_busy_tables():
    items = floor_only()
    for cx, skins in ((80, ("mum", "dad")), (220, ("granny", "kid"))):
        items += [ellipse(cx, 176, 46, 12, PAL["cream"], stroke=INK, sw=2),
                  guest(skins[0], cx - 34, 184, 0.75, "idle_yellow", sitting=True),
                  guest(skins[1], cx + 34, 184, 0.75, "idle_green", sitting=True, mirror=True)]
    return items + [face("yellow", 80, 120, 1.6), face("green", 220, 120, 1.6, vip=True)]


def day_rain():
    items = floor_only() + [rect(20, 10, 120, 54, "#9cb8cc", stroke=PAL["walnut"], sw=4)]
    for i in range(12):
        x = 26 + (i * 37) % 110
        items.append(line(x, 14 + (i * 13) % 30, x - 5, 26 + (i * 13) % 30, PAL["white"], sw=1.5))
    return items + [cook("pastrycook", 210, 150, 0.85), product("0200", 150, 184, 1.6),
                    guest("student", 70, 214, 0.85, "idle_green")]


def day_candy():
    return floor_only() + [glow(150, 110, 70), machine("candy", 150, 206, 1.35),
                           product("0400", 238, 196, 1.3), guest("artist", 56, 214, 0.8, "direct_green")]


def day_ice_cream():
    return floor_only() + [glow(150, 130, 70), group(stations.material("07", "ready", 0.3), tx=150, ty=200, scale=2.0),
                           product("0700", 244, 150, 1.4), face("green", 64, 90, 1.8, vip=True)]


def day_birthday():
    items = floor_only() + [ellipse(150, 170, 70, 16, PAL["cream"], stroke=INK, sw=2),
                            guest("kid", 92, 180, 0.85, "idle_green", sitting=True),
                            guest("mum", 208, 180, 0.85, "idle_green", sitting=True, mirror=True),
                            product("0200", 150, 160, 1.6)]
    for x, y, c in ((40, 40, PAL["cherry"]), (96, 26, PAL["sky"]), (210, 30, PAL["butter"]), (262, 46, PAL["mint"])):
        items += [ellipse(x, y, 12, 15, c, stroke=INK, sw=1.5), path("M %g %g q 4 12 -2 24" % (x, y + 15),
                                                                    stroke=INK, sw=1)]
    return items


def day_joker():
    return floor_only() + [glow(150, 120, 74, PAL["butter"], 0.7),
                           group(stations.super_material("ready", 0.3), tx=150, ty=204, scale=1.8),
                           group(products.joker(), tx=240, ty=80, scale=1.6)]


def day_street():
    return room(0.05) + [guest(s, x, 214, 0.72, st, t) for s, x, st, t in
                         (("student", 30, "idle_green", 0.1), ("granny", 82, "idle_green", 0.5),
                          ("dad", 134, "idle_yellow", 0.3), ("tourist", 186, "idle_green", 0.7),
                          ("artist", 238, "idle_yellow", 0.2), ("clerk", 286, "discontent", 0.6))]


def day_best():
    return room() + [mia(150, 212, 1.1), glow(150, 60, 50, PAL["butter"], 0.5)] + \
        [poly(ui_art.star_points(x, y, r, r * 0.45), PAL["honey"], stroke=INK, sw=1.5)
         for x, y, r in ((60, 50, 14), (240, 44, 16), (200, 96, 9), (94, 100, 8))]


DAYS = {1: day_first_guests, 2: day_families, 3: day_cola, 4: day_two_orders, 5: day_first_vip, 6: day_coffee,
        7: day_office, 8: day_busy_tables, 9: day_rain, 10: day_candy, 11: day_ice_cream, 12: day_birthday,
        13: day_joker, 14: day_street, 15: day_best}


# --- the help book -----------------------------------------------------------------------------------------------

def help_welcome():
    """The clock that counts the day down, the goal panel and the marks a day earns: silver for the goal, gold
    for the expert goal."""
    items = floor_only() + [g(ui_art.clock_face(4, 10), transform=tr(24, 20)),
                            rrect(128, 30, 150, 44, 8, "#fff8e8", stroke=PAL["walnut"], sw=3),
                            label(203, 60, "$320", 22, INK)]
    return items + [g(ui_art.goal_mark(), transform=tr(60, 110, s=1.8)),
                    g(ui_art.expert_mark(), transform=tr(160, 96, s=1.8))]


def help_orders():
    return room(0.05) + [cook("teacook", 210, 150, 0.9, "ready_green_action"), guest("student", 76, 214, 0.95),
                         bubble("0100", 98, 100, 0.85)]


def help_serving():
    return floor_only() + [mia(120, 212, 1.15, view="br", hands=("full", "second")), product("0200", 100, 132, 1.0),
                           product("0300", 144, 132, 1.0), guest("clerk", 236, 214, 1.0, "idle_green"),
                           face("green", 236, 106, 1.8), face("yellow", 272, 106, 1.8)]


def help_tables():
    return floor_only() + [ellipse(110, 176, 60, 14, PAL["cream"], stroke=INK, sw=2),
                           guest("mum", 70, 186, 0.8, "idle_green", sitting=True),
                           guest("kid", 150, 186, 0.8, "idle_green", sitting=True, mirror=True),
                           guest("granny", 250, 214, 0.95), face("green", 250, 96, 1.8, vip=True)]


def help_cleaning():
    return room(0.05) + [cook("teacook", 196, 150, 0.9, "idle_broken_workplace"),
                         group(stations.wash_stand("idle", 0.0), tx=50, ty=214, scale=1.1),
                         group(products.brush(), tx=110, ty=150, scale=1.8),
                         group(indicators.bubble("broken", False), tx=250, ty=110, scale=0.8)]


def help_machines():
    return floor_only() + [machine("cola", 60, 206, 1.0), machine("coffee", 150, 206, 1.0),
                           machine("candy", 240, 206, 1.0)]


def help_basket_joker():
    return floor_only() + [group(stations.material("07", "ready", 0.3), tx=90, ty=200, scale=1.7),
                           glow(214, 130, 50, PAL["butter"], 0.6),
                           group(stations.super_material("ready", 0.3), tx=214, ty=204, scale=1.5)]


HELP = {"help_welcome": help_welcome, "help_orders": help_orders, "help_serving": help_serving,
        "help_tables": help_tables, "help_cleaning": help_cleaning, "help_machines": help_machines,
        "help_basket_joker": help_basket_joker}


def build():
    for level, draw in DAYS.items():
        pic("briefing_%02d" % level, draw())
    for name, draw in HELP.items():
        pic(name, draw())
    return OUT


if __name__ == "__main__":
    sys.exit(build().main())

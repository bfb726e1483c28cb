#!/usr/bin/env python3
"""The Harbour Café's pictures of the interface: its photo on the career map and the survival page (the café on
the quay), its load screen, its survival picture, the briefing picture of each of its twenty days (each shows what
the day brings: a new cook, guest, station or event), its upgrade cards and the help book's pages about it.

The photos are drawn for 300 x 220 and framed as ui_art.py frames the other cafés'; guests, cooks, products and
stations are the game's own drawings (content/art/sprites), shown larger."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "content"))
sys.path.insert(0, os.path.join(HERE, "..", "sprites"))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
sys.path.insert(0, HERE)
from artkit import PAL, circle, ellipse, group, line, path, poly, rect  # noqa: E402
import clients  # noqa: E402
import products  # noqa: E402
import room  # noqa: E402
import stations  # noqa: E402
import ui_art  # noqa: E402
import workers  # noqa: E402
from ui_art import blur, defs, g, label, lin, photo_frame, pic, tr, url  # noqa: E402

INK = PAL["ink"]
NAVY, SEA, ROPE, BRASS, BUOY = room.NAVY, room.SEA, room.ROPE, room.BRASS, room.BUOY


# --- people and things, from the game's own drawings ----------------------------------------------------------

guest = clients.placed
cook = workers.placed


def product(code, x, y, scale=1.0):
    return group(products.product(code), tx=x, ty=y, scale=scale)


def vip_star(x, y, r=14):
    return [poly(ui_art.star_points(x, y, r, r * 0.45), PAL["honey"], stroke=INK, sw=1.6),
            poly(ui_art.star_points(x, y, r * 0.5, r * 0.22), PAL["white"], opacity=0.7)]


# --- the café: front, inside, the quay ------------------------------------------------------------------------

def cafe_front():
    """The Harbour Café on its quay, seen from the water's edge: a whitewashed house with a blue door and a
    striped awning, a lamp post and bollards, a boat moored in front and the lighthouse beyond."""
    items = [defs(lin("hsky", [(0, "#8ccce8"), (1, "#fff0d8")]), lin("hsea", [(0, "#4f8fb8"), (1, "#2f6f98")])),
             rect(0, 0, 300, 220, url("hsky")),
             ellipse(70, 30, 28, 8, PAL["white"], opacity=0.85), ellipse(92, 24, 18, 8, PAL["white"], opacity=0.85),
             ellipse(240, 40, 24, 7, PAL["white"], opacity=0.7)]
    # The lighthouse on the far mole, left.
    items += [rect(0, 128, 70, 8, "#9a9288"),
              poly([(18, 128), (22, 72), (34, 72), (38, 128)], PAL["white"], stroke=INK, sw=1.5),
              rect(21, 90, 14, 8, BUOY), rect(20, 108, 16, 8, BUOY),
              rect(22, 62, 12, 10, "#fff2b0", stroke=INK, sw=1.2),
              poly([(20, 62), (28, 52), (36, 62)], BUOY, stroke=INK, sw=1.2)]
    # The café: a house with a pitched roof, its name board and a striped awning.
    items += [poly([(84, 62), (180, 22), (276, 62)], "#5a6e80", stroke=INK, sw=2.5),
              rect(90, 60, 180, 92, "#eef3f2", stroke=INK, sw=2.5),
              rect(118, 66, 124, 20, NAVY, rx=3, stroke=INK, sw=1.8),
              label(180, 81, "HARBOUR CAFÉ", 11, PAL["white"], spacing=1)]
    for i in range(9):
        items.append(rect(90 + i * 20, 92, 20, 16, (SEA, PAL["white"])[i % 2]))
    items += [path("M 90 108 " + " ".join("q 10 8 20 0" for _ in range(9)) + " L 270 108 Z", fill=SEA, stroke=INK,
                   sw=1.8),
              rect(90, 92, 180, 16, "none", stroke=INK, sw=1.8),
              rect(104, 114, 82, 34, "#fff2c0", stroke=INK, sw=2.5), line(145, 114, 145, 148, INK, sw=2),
              circle(126, 136, 6, PAL["skin2"], opacity=0.8), rect(120, 141, 12, 7, NAVY, opacity=0.8),
              rect(206, 112, 40, 40, SEA, stroke=INK, sw=2.5), rect(212, 118, 28, 14, "#ffe8b0", stroke=INK, sw=1.5),
              circle(240, 134, 2.5, BRASS)]
    items += room.life_ring(264, 126, 9)
    # The quay, its edge and bollards, a lamp post.
    items += [rect(0, 152, 300, 24, "#b8aea0"), rect(0, 152, 300, 4, "#d8ccc0"),
              rect(0, 172, 300, 5, "#8a8278", stroke=INK, sw=1)]
    for x in range(10, 300, 28):
        items.append(line(x, 156, x + 10, 172, "#a89e90", sw=1))
    for bx in (62, 232):
        items += [rect(bx - 5, 142, 10, 12, "#4a4440", rx=3, stroke=INK, sw=1.2),
                  ellipse(bx, 142, 7, 3, "#5a5450", stroke=INK, sw=1)]
    items += [line(286, 152, 286, 96, INK, sw=3), rect(280, 84, 12, 14, "#fff0b0", stroke=INK, sw=1.5),
              path("M 279 84 l 7 -6 l 7 6 Z", fill=INK),
              # A rope from the bollard to the boat.
              path("M 232 146 q -10 30 -30 44", stroke=ROPE, sw=1.8)]
    # The water and a fishing boat moored along the quay.
    items += [rect(0, 177, 300, 43, url("hsea"))]
    for x, y in ((20, 200), (90, 210), (160, 196), (250, 212)):
        items.append(path("M %g %g q 5 -3 10 0 q 5 -3 10 0" % (x, y), stroke=PAL["white"], sw=1.2, opacity=0.7))
    items += [path("M 120 186 L 226 184 L 212 206 L 134 206 Z", fill=BUOY, stroke=INK, sw=2),
              rect(134, 186, 92, 4, PAL["white"]),
              rect(176, 166, 26, 20, PAL["white"], stroke=INK, sw=1.5), rect(182, 171, 8, 7, "#bfe3f2", stroke=INK,
                                                                               sw=1),
              line(150, 186, 150, 150, INK, sw=2), line(150, 152, 176, 168, INK, sw=1)]
    # Gulls.
    for gx, gy in ((150, 34), (170, 46), (262, 18)):
        items.append(path("M %g %g q 4 -4 7 0 q 3 -4 7 0" % (gx - 7, gy), stroke=INK, sw=1.4))
    return items


def inside(dim=0.0):
    """Inside, by the window: the sea outside, the galley's tiles, the counter with a pot and a lemonade jar."""
    items = [rect(0, 0, 300, 220, "#e9eef0")]
    items += room.harbour_view(14, 14, 130, 84, seed=4)
    items += [rect(8, 8, 142, 96, "none", stroke=PAL["white"], sw=8), rect(12, 12, 134, 88, "none", stroke=INK, sw=1.5),
              line(79, 14, 79, 98, PAL["white"], sw=4), rect(4, 102, 150, 7, "#8a6a4a", stroke=INK, sw=1.2)]
    for row in range(6):
        for col in range(7):
            x, y = 160 + col * 20, 10 + row * 20
            items.append(rect(x, y, 20, 20, "#f4f8fa", stroke="#d6e0e6", sw=1))
            if (row + col) % 2 == 0:
                items.append(circle(x + 10, y + 10, 2.2, "#5b8fc0", opacity=0.8))
    items += [rect(0, 124, 300, 22, NAVY), rect(0, 120, 300, 6, ROPE, stroke=INK, sw=1),
              rect(0, 146, 300, 74, "#cbbfa8")]
    for y in (160, 178, 196, 214):
        items.append(line(0, y, 300, y, "#8f826c", sw=1.2))
    if dim:
        items.append(rect(0, 0, 300, 220, "#1a2040", opacity=dim))
    return items


def counter_strip(y=168):
    """The front of the galley counter, for the cooks to stand behind."""
    return [rect(-10, y - 10, 320, 12, "#f2ece0", stroke=INK, sw=1.8), rect(-10, y + 2, 320, 60, "#4f86b4",
                                                                             stroke=INK, sw=1.8),
            rect(30, y + 12, 90, 40, "#3c6d98", rx=4, opacity=0.6), rect(180, y + 12, 90, 40, "#3c6d98", rx=4,
                                                                           opacity=0.6)]


def bar_strip(y=176):
    """The front of the bar, for the guests to stand before."""
    return [rect(-10, y - 8, 320, 10, "#f2ece0", stroke=INK, sw=1.8), rect(-10, y + 2, 320, 50, "#4f86b4",
                                                                            stroke=INK, sw=1.8),
            path("M 0 %g " % (y + 12) + " ".join("q 25 12 50 0" for _ in range(6)), stroke=ROPE, sw=2.5)]


def glow(x, y, r, colour="#fff6d8", opacity=0.85):
    return blur([circle(x, y, r, colour)], 8, opacity=opacity)


def sparkles(points):
    return [poly(ui_art.star_points(x, y, r, r * 0.35, n=4), PAL["white"], stroke=PAL["honey"], sw=1)
            for x, y, r in points]


# --- the days ------------------------------------------------------------------------------------------------

def day_opening():
    """Day 1: the café opens; the fish cook and her fish rolls, the first sailor."""
    return inside() + [cook("fishcook", 120, 250, 1.25)] + counter_strip() + [
        product("0800", 196, 166, 1.8), guest("sailor", 256, 222, 1.05, "direct_green", 0.35)]


def day_fisher():
    return inside() + [glow(150, 120, 70), guest("fisher", 130, 214, 1.15, "direct_green", 0.3),
                       guest("sailor", 220, 214, 1.0, "idle_green", 0.0)] + bar_strip(196)


def day_chowder():
    return inside() + [cook("soupcook", 110, 250, 1.25, "cooking_process_01", 0.2)] + counter_strip() + [
        product("0900", 210, 164, 2.2)] + sparkles([(250, 120, 8), (176, 128, 6)])


def day_families():
    return inside() + [
        guest("fisher", 92, 200, 1.0, "eating_process", 0.2, sitting=True),
        guest("kid", 150, 206, 1.0, "eating_process", 0.6, sitting=True),
        guest("mum", 210, 200, 1.0, "eating_process", 0.4, sitting=True, mirror=True),
        ellipse(150, 176, 80, 14, "#a27448", stroke=INK, sw=2), ellipse(150, 172, 78, 12, "#f2ece0", stroke=INK, sw=2),
        product("0809", 150, 168, 1.4)]


def day_lemonade():
    return inside() + [glow(150, 110, 80, "#fff6a8", 0.7),
                       group(stations.lemonade_machine("ready", 0.3), tx=120, ty=200, scale=1.55),
                       product("1000", 216, 178, 2.0)] + sparkles([(214, 100, 8), (90, 60, 6)])


def day_captain():
    return inside(0.05) + [glow(150, 110, 80, "#fff0b0", 0.8), guest("captain", 150, 214, 1.25, "direct_green", 0.3)] + \
        vip_star(204, 60, 16) + bar_strip(204)


def day_coffee():
    return inside() + [group(stations.coffee_machine("ready", 0.3), tx=110, ty=200, scale=1.5),
                       guest("sailor", 226, 214, 1.05, "idle_green", 0.2), product("0600", 190, 176, 1.6)]


def day_shrimp():
    return inside() + [group(stations.material("11", "ready", 0.3), tx=120, ty=196, scale=1.8),
                       product("1100", 220, 170, 2.2)] + sparkles([(226, 112, 7), (60, 120, 6)])


def day_crew():
    return inside() + [guest(skin, x, 206, 0.92, "eating_process", t, sitting=True, mirror=x > 150)
                       for skin, x, t in (("fisher", 50, 0.1), ("sailor", 110, 0.5), ("sailor", 190, 0.3),
                                          ("fisher", 250, 0.7))] + [
        ellipse(150, 180, 110, 14, "#a27448", stroke=INK, sw=2), ellipse(150, 176, 108, 12, "#f2ece0", stroke=INK,
                                                                         sw=2),
        product("0800", 110, 172, 1.1), product("0900", 150, 172, 1.1), product("1000", 190, 172, 1.1)]


def day_joker():
    return inside(0.1) + [glow(150, 110, 80, "#fff0b0", 0.9),
                          group(stations.super_material("ready", 0.3), tx=150, ty=200, scale=1.7)] + \
        sparkles([(90, 70, 8), (210, 60, 9), (230, 140, 6)])


def day_freeze():
    items = inside()
    items += [rect(0, 0, 300, 220, "#dff3fb", opacity=0.45), group(ui_art.clock_face(5, 13), tx=110, ty=60,
                                                                   scale=1.0)]
    for x, y, r in ((60, 60, 18), (230, 50, 14), (250, 150, 20), (50, 170, 14)):
        items.append(g([path("M 0 %g V %g M %g 0 H %g M %g %g L %g %g M %g %g L %g %g" % (
            -r, r, -r, r, -r * 0.7, -r * 0.7, r * 0.7, r * 0.7, -r * 0.7, r * 0.7, r * 0.7, -r * 0.7),
            stroke=PAL["white"], sw=3.5), path("M 0 %g V %g M %g 0 H %g" % (-r, r, -r, r), stroke="#7fc4e0",
                                               sw=1.2)], transform=tr(x, y)))
    return items


def day_pairing():
    return inside() + [glow(150, 120, 70), product("0810", 150, 150, 3.2)] + sparkles([(80, 80, 8), (220, 90, 8)])


def day_two_captains():
    return inside(0.05) + [guest("captain", 110, 214, 1.1, "direct_green", 0.25),
                           guest("captain", 200, 214, 1.1, "idle_green", 0.5, mirror=True)] + vip_star(110, 50) + \
        vip_star(200, 50) + bar_strip(206)


def day_market():
    items = inside()
    items += [path("M -10 20 Q 75 50 150 20 Q 225 50 310 20", stroke=ROPE, sw=1.5)]
    for i in range(12):
        x = 5 + i * 26
        items.append(poly([(x, 22 + 12 * math.sin(i * 0.5)), (x + 16, 22 + 12 * math.sin(i * 0.5)),
                           (x + 8, 40 + 12 * math.sin(i * 0.5))], (BUOY, PAL["white"], SEA)[i % 3], stroke=INK,
                          sw=1))
    items += [guest(skin, x, 214, 0.85, st, t, mirror=m) for skin, x, st, t, m in
              (("tourist", 40, "idle_green", 0.1, False), ("student", 100, "idle_yellow", 0.4, False),
               ("sailor", 160, "idle_green", 0.6, True), ("fisher", 220, "idle_yellow", 0.2, True),
               ("artist", 275, "idle_green", 0.8, True))]
    return items


def regatta_view():
    items = [defs(lin("rsky", [(0, "#8ccce8"), (1, "#e8f6fc")])), rect(0, 0, 300, 220, url("rsky")),
             rect(0, 110, 300, 110, SEA)]
    for x, y, s, c in ((60, 112, 1.0, PAL["white"]), (130, 118, 0.8, BUOY), (210, 108, 1.2, PAL["honey"]),
                       (260, 120, 0.7, PAL["white"])):
        items.append(g([path("M -16 0 L 16 0 L 11 8 L -11 8 Z", fill=NAVY, stroke=INK, sw=1.2),
                        poly([(0, -2), (0, -44), (-18, -3)], c, stroke=INK, sw=1.2),
                        poly([(3, -2), (3, -36), (16, -3)], PAL["cream"], stroke=INK, sw=1.2)], transform=tr(x, y, s=s)))
    for i in range(10):
        items.append(path("M %g %g q 6 -3 12 0" % (10 + i * 30, 150 + (i % 3) * 20), stroke=PAL["white"], sw=1.3,
                          opacity=0.7))
    return items


def day_regatta():
    return regatta_view() + [guest("tourist", 90, 222, 1.05, "direct_green", 0.3),
                             guest("tourist", 210, 222, 1.0, "idle_green", 0.1, mirror=True),
                             product("0811", 150, 200, 1.8)]


def day_storm():
    items = inside(0.25)
    items += [rect(14, 14, 130, 84, "#4a5a70", opacity=0.75)]
    for i in range(14):
        x = 18 + (i * 37) % 124
        y = 20 + (i * 23) % 70
        items.append(line(x, y, x - 4, y + 10, "#cfe0ee", sw=1.3))
    items += [poly([(100, 20), (92, 46), (102, 46), (94, 74)], PAL["honey"], stroke=INK, sw=1),
              guest("sailor", 170, 214, 1.05, "idle_yellow", 0.3), guest("fisher", 240, 214, 1.05, "discontent", 0.5)]
    return items


def day_fleet():
    items = [defs(lin("fsky", [(0, "#f4b888"), (1, "#fff0d8")])), rect(0, 0, 300, 220, url("fsky")),
             circle(230, 70, 22, "#ffe08a", opacity=0.9), rect(0, 100, 300, 120, "#3f7fa8")]
    for x, y, s in ((50, 118, 0.9), (140, 130, 1.1), (240, 122, 0.8)):
        items.append(g([path("M -26 -6 L 28 -8 L 20 6 L -20 6 Z", fill=BUOY, stroke=INK, sw=1.5),
                        rect(-4, -20, 16, 13, PAL["white"], stroke=INK, sw=1.2),
                        line(-12, -7, -12, -36, INK, sw=1.8), line(-12, -34, 4, -20, INK, sw=0.8)],
                       transform=tr(x, y, s=s)))
    items += [guest("fisher", 120, 222, 1.1, "direct_green", 0.35), guest("fisher", 200, 222, 1.0, "idle_green", 0.6,
                                                                          mirror=True)]
    return items


def day_festival():
    items = inside()
    items += [path("M -10 16 Q 75 46 150 16 Q 225 46 310 16", stroke=ROPE, sw=1.5)]
    for i in range(12):
        x = 5 + i * 26
        yy = 18 + 12 * math.sin(i * 0.5)
        items.append(poly([(x, yy), (x + 16, yy), (x + 8, yy + 18)], (PAL["honey"], BUOY, SEA, PAL["mint"])[i % 4],
                          stroke=INK, sw=1))
    items += [glow(150, 130, 70)]
    for i, code in enumerate(("0100", "0800", "0200", "0900", "1000", "1100")):
        items.append(product(code, 60 + i * 36, 170 - 14 * math.sin(i * 1.1), 1.4))
    return items


def day_birthday():
    items = inside(0.05) + [glow(150, 120, 80, "#fff0b0")]
    items += [guest("captain", 100, 214, 1.1, "direct_green", 0.3)] + bar_strip(200)
    # A cake with candles, a gift.
    items += [rect(170, 150, 70, 30, PAL["rose"], rx=6, stroke=INK, sw=2), rect(176, 132, 58, 22, PAL["cream"], rx=5,
                                                                             stroke=INK, sw=2)]
    for x in (186, 204, 222):
        items += [rect(x - 2, 118, 4, 14, PAL["sky"], stroke=INK, sw=0.8),
                  ellipse(x, 114, 3, 5, PAL["honey"], stroke=PAL["tomato"], sw=1)]
    return items + vip_star(100, 50)


def day_last():
    items = [defs(lin("esky", [(0, "#3c4a7a"), (0.6, "#f0a880"), (1, "#ffe0b0")])), rect(0, 0, 300, 220, url("esky"))]
    items += cafe_front()[3:]
    items += [rect(0, 0, 300, 220, "#f08a50", opacity=0.12), path("M 90 60 Q 180 74 270 60", stroke=INK, sw=1)]
    for i in range(10):
        items.append(circle(92 + i * 20, 63 + 5 * math.sin(i * 0.9), 3.2, (PAL["butter"], PAL["peach"])[i % 2]))
    return items


# Each day's picture, by level.
DAYS = {16: day_opening, 17: day_fisher, 18: day_chowder, 19: day_families, 20: day_lemonade, 21: day_captain,
        22: day_coffee, 23: day_shrimp, 24: day_crew, 25: day_joker, 26: day_freeze, 27: day_pairing,
        28: day_two_captains, 29: day_market, 30: day_regatta, 31: day_storm, 32: day_fleet, 33: day_festival,
        34: day_birthday, 35: day_last}


# --- cards and help pictures ---------------------------------------------------------------------------------

def speed_lines(x, y):
    return [line(x - 14, y + k * 8, x - 2, y + k * 8, INK, sw=2.5) for k in range(-1, 2)]


def sparkle(x, y, r=8):
    return [poly(ui_art.star_points(x, y, r, r * 0.35, n=4), PAL["white"], stroke=PAL["honey"], sw=1.2)]


def upgrade_cards():
    c = room.SKINS["up"]
    cards = {
        "fishcook_speed": (True, [product("0800", 52, 66, 2.4)] + speed_lines(24, 56)),
        "soupcook_tidiness": (True, [product("0900", 48, 68, 2.4)] + sparkle(74, 24) + sparkle(22, 30, 6)),
        "floor_harbour": (False, [poly([(14, 66), (48, 48), (82, 66), (48, 84)], c["floor"], stroke=INK, sw=2.5)] +
                          [line(14 + 8.5 * i, 66 - 4.5 * i, 48 + 8.5 * i, 84 - 4.5 * i, c["floor_line"], sw=1.5)
                           for i in range(1, 4)] + sparkle(72, 30)),
        "bar_harbour": (False, [rect(14, 46, 68, 30, c["front"], stroke=INK, sw=2.5),
                                rect(10, 40, 76, 8, c["top"], stroke=INK, sw=2),
                                path("M 16 54 q 11 8 22 0 q 11 8 22 0 q 11 8 22 0", stroke=ROPE, sw=2.5)] +
                        room.life_ring(48, 24, 11)),
        "client_table_harbour": (False, [group(room.client_table(c), tx=48, ty=80, scale=0.68)]),
        "worker_table_harbour": (False, [rect(14, 44, 68, 34, c["front"], stroke=INK, sw=2.5),
                                         rect(10, 38, 76, 8, c["top"], stroke=INK, sw=2),
                                         circle(30, 61, 3, BRASS, stroke=INK, sw=1), circle(66, 61, 3, BRASS,
                                                                                           stroke=INK, sw=1),
                                         product("0900", 46, 34, 1.1)]),
        "decor_harbour": (False, [group(room.lamp(c), tx=48, ty=88, scale=1.05)]),
    }
    for name, (functional, drawing) in cards.items():
        ui_art.upgrade_card(name, functional, drawing)


def help_pictures():
    kitchen = inside() + counter_strip(150) + [
        product("0100", 40, 136, 1.5), product("0800", 100, 136, 1.5), product("0200", 160, 136, 1.5),
        product("0900", 220, 136, 1.5),
        group(stations.lemonade_machine("ready", 0.3), tx=60, ty=214, scale=0.75),
        group(stations.material("11", "ready", 0.3), tx=150, ty=214, scale=0.8),
        group(stations.super_material("ready", 0.3), tx=240, ty=214, scale=0.75)]
    pic("help_cafe2_kitchen", 300, 220, photo_frame(kitchen, 300, 220, 8))
    guests = inside() + [guest("sailor", 60, 210, 1.0), guest("fisher", 150, 210, 1.0, t=0.4),
                         guest("captain", 240, 210, 1.0, t=0.2)] + vip_star(262, 70, 12)
    pic("help_cafe2_guests", 300, 220, photo_frame(guests, 300, 220, 8))


def build():
    pic("cafe_photo_2", 300, 220, photo_frame(cafe_front(), 300, 220, 8))
    pic("cafe_small_2", 120, 90, photo_frame(cafe_front(), 120, 90, 4))
    # Survival: the café at its busiest hour, a clock over the door counting the rush.
    rush = inside() + [guest(s, x, 214, 0.8, st, t) for s, x, st, t in
                       (("sailor", 40, "idle_yellow", 0.2), ("fisher", 110, "idle_green", 0.5),
                        ("tourist", 190, "idle_yellow", 0.7), ("sailor", 260, "discontent", 0.1))]
    rush += [blur([circle(150, 70, 48, "#fff6d8")], 8, opacity=0.8),
             g(ui_art.clock_face(8, 13, survival=True), transform=tr(110, 30))]
    pic("ebriefing_02", 300, 220, photo_frame(rush, 300, 220, 8))
    # The load screen: the café's photo pinned on the desk.
    pic("load_2", 1024, 768, ui_art.load_screen(cafe_front()))
    for level, draw in DAYS.items():
        pic("briefing_%02d" % level, 300, 220, photo_frame(draw(), 300, 220, 8))
    upgrade_cards()
    help_pictures()
    # The pictures are drawn into the interface's own output; its build is not run here.
    return ui_art.OUT


if __name__ == "__main__":
    sys.exit(build().main())

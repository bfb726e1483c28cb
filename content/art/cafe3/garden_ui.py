#!/usr/bin/env python3
"""The Garden Café's pictures for the interface: its photo from the garden path (career map, survival picker,
load screen), the room inside (the briefing of a day, and the survival briefing with the clock of the rush), the
briefing pictures of what the café brings (the salad cook, the juice press, the berries, the new guests and the
summer festival), the help book's pictures and the cards of its upgrades. Drawn in the interface's house style
(content/art/ui/ui_art.py), in the garden's own colours."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "content"))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
sys.path.insert(0, os.path.join(HERE, "..", "sprites"))
sys.path.insert(0, HERE)
from artkit import PAL, circle, ellipse, line, path, poly, rect  # noqa: E402
import clients  # noqa: E402
import garden_room as room  # noqa: E402
import products  # noqa: E402
import stations  # noqa: E402
import ui_art as ui  # noqa: E402
import workers  # noqa: E402
from ui_art import blur, clip, defs, g, lin, pic, star_points, tr, url  # noqa: E402

INK = PAL["ink"]
G = room.GARDEN
PLAIN = room.SKINS[""]
BLOOM = room.SKINS["up"]


def glasshouse(w=300, h=220):
    """The café from the garden path: a white glasshouse with an arched roof, plants inside, the open door, a
    bicycle leaning by it, flower beds and a string of lights; drawn for 300 x 220."""
    items = [defs(lin("gsky", [(0, "#9ed4ee"), (1, "#f2f8e8")]), lin("gglass", [(0, "#e4f4f4"), (1, "#a9d4d8")])),
             rect(0, 0, 300, 220, url("gsky")),
             ellipse(70, 28, 26, 8, PAL["white"], opacity=0.85), ellipse(92, 22, 18, 8, PAL["white"], opacity=0.85),
             ellipse(236, 36, 22, 7, PAL["white"], opacity=0.7)]
    # Trees behind, a lawn in front.
    for x, r in ((14, 34), (46, 28), (262, 32), (292, 30)):
        items.append(circle(x, 120 - r * 0.3, r, G["leaf_light"], stroke=INK, sw=1.5))
    items.append(rect(0, 150, 300, 70, "#8cc45e"))
    # The glasshouse: a brick plinth, glass walls and an arched roof in white iron.
    items += [rect(40, 150, 220, 20, G["brick"], stroke=INK, sw=2),
              path("M 40 150 L 40 92 Q 150 28 260 92 L 260 150 Z", fill=url("gglass"), stroke=INK, sw=2.5)]
    for x in range(62, 260, 22):
        top = 92 - 64 * math.sin(math.pi * (x - 40) / 220) * 0.95 + 2
        items.append(line(x, 150, x, max(top, 34), G["iron"], sw=3))
    items += [path("M 40 92 Q 150 28 260 92", stroke=G["iron"], sw=5), line(40, 112, 260, 112, G["iron"], sw=3),
              path("M 40 150 L 40 92 Q 150 28 260 92 L 260 150", stroke=INK, sw=2.5),
              poly([(70, 80), (100, 60), (112, 150), (88, 150)], PAL["white"], opacity=0.25)]
    # Greenery inside the glass.
    for x, y, r in ((62, 132, 14), (84, 126, 16), (214, 130, 15), (238, 134, 13), (196, 124, 12)):
        items.append(circle(x, y, r, G["leaf"], opacity=0.85))
    for x in (70, 90, 206, 230):
        items.append(circle(x, 122, 3.5, G["lemon"]))
    # The door, open, with warm light and a table inside; the sign over it.
    items += [rect(128, 104, 44, 46, "#fff0c0", stroke=INK, sw=2.5),
              poly([(128, 104), (112, 110), (112, 150), (128, 150)], G["iron"], stroke=INK, sw=2),
              ellipse(150, 136, 12, 3.5, PAL["white"], stroke=INK, sw=1.2), line(150, 136, 150, 150, INK, sw=1.5),
              ui.rrect(116, 86, 68, 16, 4, PAL["cream"], stroke=INK, sw=1.8),
              g(products.single("12"), transform=tr(136, 99, s=0.42)),
              g(products.single("13"), transform=tr(164, 99, s=0.42))]
    # A string of lights along the eaves.
    items.append(path("M 40 92 Q 95 104 150 92 Q 205 104 260 92", stroke=INK, sw=1))
    for i in range(13):
        x = 44 + i * 17.5
        y = 92 + 7 * math.sin(math.pi * ((x - 40) % 110) / 110)
        items.append(circle(x, y + 3, 3, (PAL["butter"], G["blossom"], PAL["peach"])[i % 3], stroke=INK, sw=0.7))
    # The path, flower beds and the bicycle.
    items += [poly([(132, 220), (168, 220), (164, 170), (136, 170)], "#e8dcc0", stroke=INK, sw=1.5)]
    for x0 in (30, 196):
        items.append(rect(x0, 172, 74, 14, G["soil"], rx=4, stroke=INK, sw=1.5))
        for i in range(8):
            items.append(circle(x0 + 6 + i * 9, 170, 3.6, (G["blossom"], PAL["butter"], G["lavender"])[i % 3],
                                stroke=INK, sw=0.8))
    bike = [circle(-14, 0, 10, "none", stroke=INK, sw=2.2), circle(14, 0, 10, "none", stroke=INK, sw=2.2),
            path("M -14 0 L -3 -14 L 10 -14 L 14 0 M -3 -14 L 0 0 L 10 -14 M 10 -14 L 9 -19 M 6 -19 h 7 M -3 -14 "
                 "l -2 -5 M -8 -19 h 7", stroke=PAL["tomato"], sw=2.4),
            rect(-26, -14, 12, 8, "#c9a060", rx=2, stroke=INK, sw=1)]
    items.append(g(bike, transform=tr(220, 196)))
    return items


def interior(skin=PLAIN, busy=False):
    """Inside: a part of the room at about 0.4 scale, the cooks at work behind their counter and guests at a
    table and the bar; drawn for 300 x 220."""
    scene = room.room(skin)
    scene.append(g(room.hanging_basket(skin), transform=tr(260, 205)))
    for x, cook in zip((190, 330, 470, 610), ("saladcook", "pastrycook", "teacook", "sandwichcook")):
        body, _ = workers.cook(cook, "cooking_process_01" if busy else "idle_green", 0.3)
        scene.append(g(body, transform=tr(x, 365)))
    scene.append(g(room.kitchen_counter(skin), transform=tr(400, 385)))
    for x, draw in ((760, stations.juice_machine), (835, stations.coffee_machine)):
        scene.append(g(draw("ready", 0.2), transform=tr(x, 370)))
    for (sx, sy), who in zip(room.SEATS[:2], ("grandpa", "gardener")):
        figure = clients.figure(who, "eating_process" if busy else "idle_green", 0.3, 1, True)
        scene.append(g(figure["down"] + figure["up"] + figure["head"],
                       transform="translate(%d %d)%s" % (200 + sx, 600 + sy, " scale(-1 1)" if sx < 0 else "")))
    scene.append(g(room.client_table(skin), transform=tr(200, 600)))
    scene.append(g(room.bar_counter(skin), transform=tr(790, 640)))
    for x, who in ((650, "cyclist"), (790, "gardener")):
        figure = clients.figure(who, "idle_green", 0.1, 1, False)
        scene.append(g(figure["down"] + figure["up"] + figure["head"], transform=tr(x, 700)))
    return [g(scene, transform="translate(-60 -85) scale(0.5)")]


def cut(name, items):
    """A scene drawn for 300 x 220, cut to that box."""
    return [clip("cut_" + name, [rect(0, 0, 300, 220, "#000")]), g(items, clip="cut_" + name)]


def photo(name, items, w=300, h=220, border=8):
    """A photograph of a scene drawn for 300 x 220."""
    pic(name, w, h, ui.photo_frame(cut(name, items), w, h, border))


# --- the briefing pictures of the café's novelties -------------------------------------------------------------

def backdrop():
    """The glass wall and a strip of counter top: the ground of the close-ups."""
    return [g(room.glass_wall(), transform="translate(-30 -8) scale(0.6)"),
            rect(0, 150, 300, 70, PLAIN["top"]), rect(0, 150, 300, 6, PLAIN["top_edge"]),
            line(0, 151, 300, 151, INK, sw=1.5)]


def salad_cook():
    body, _ = workers.cook("saladcook", "cooking_process_01", 0.12)
    return backdrop() + [g(body, transform=tr(150, 262, s=1.35)),
                         g(room.kitchen_counter(PLAIN), transform=tr(150, 242, s=0.9)),
                         g(products.single("12"), transform=tr(62, 176, s=1.8)),
                         g(products.single("12"), transform=tr(242, 176, s=1.8))]


def juice_press():
    return backdrop() + [g(stations.juice_machine("activation", 0.6), transform=tr(110, 212, s=1.45)),
                         g(products.single("13"), transform=tr(200, 168, s=1.9)),
                         g(products.single("13"), transform=tr(248, 170, s=1.6)),
                         g(products.product("1213"), transform=tr(226, 208, s=1.5))]


def berries_basket():
    items = backdrop() + [g(stations.material("14", "ready", 0.3), transform=tr(150, 212, s=1.6))]
    for x, y in ((54, 176), (246, 178)):
        items.append(g(products.single("14"), transform=tr(x, y, s=1.6)))
    return items


def new_guests():
    items = [g(room.garden_outside(), transform="translate(0 -40) scale(0.42)"), rect(0, 150, 300, 70, "#8cc45e"),
             poly([(120, 220), (180, 220), (168, 150), (132, 150)], "#e8dcc0")]
    for x, who in ((70, "gardener"), (150, "cyclist"), (230, "grandpa")):
        figure = clients.figure(who, "direct_green", 0.45, 1, False)
        items.append(g(figure["down"] + figure["up"] + figure["head"], transform=tr(x, 206, s=1.2)))
    return items


def festival():
    """The summer festival of the last days: bunting, lanterns and a cake under the glass at dusk."""
    items = [defs(lin("dusk", [(0, "#4a5a8a"), (0.6, "#f0a880"), (1, "#f8d8a0")])), rect(0, 0, 300, 220, url("dusk")),
             g([path("M %d 0 V 150" % x, stroke=G["iron"], sw=3) for x in range(20, 300, 40)]),
             path("M 0 40 Q 150 0 300 40", stroke=G["iron"], sw=4), rect(0, 150, 300, 70, "#d9906a")]
    for k in range(3):
        y0 = 40 + k * 28
        items.append(path("M 0 %d Q 150 %d 300 %d" % (y0, y0 + 34, y0), stroke=INK, sw=1))
        for i in range(12):
            x = 12 + i * 25
            y = y0 + 34 * (1 - ((x - 150) / 150.0) ** 2) * 0.5 + 2
            items.append(poly([(x - 7, y), (x + 7, y), (x, y + 12)], (PAL["cherry"], PAL["butter"], G["leaf_light"],
                                                                       G["blossom"])[(i + k) % 4], stroke=INK, sw=0.8))
    for x in (50, 250):
        items += [line(x, 0, x, 92, INK, sw=1), ellipse(x, 104, 14, 16, PAL["honey"], stroke=INK, sw=1.5),
                  blur([circle(x, 104, 18, PAL["butter"])], 6, opacity=0.7)]
    items += [ellipse(150, 190, 60, 12, PAL["white"], stroke=INK, sw=2),
              path("M 112 186 L 112 150 Q 150 140 188 150 L 188 186 Z", fill=PAL["cream"], stroke=INK, sw=2),
              path("M 112 150 Q 150 140 188 150 Q 150 160 112 150 Z", fill=G["blossom"], stroke=INK, sw=1.5)]
    for x in (126, 150, 174):
        items.append(g(products.single("14"), transform=tr(x, 146, s=0.8)))
    for x, y in ((100, 60), (210, 70), (150, 30)):
        items.append(poly(star_points(x, y, 7, 3), PAL["butter"], stroke=INK, sw=1))
    return items


# --- the help book's pictures ---------------------------------------------------------------------------------

def help_kitchen():
    items = backdrop()
    body, _ = workers.cook("saladcook", "idle_green", 0.2)
    items += [g(body, transform=tr(70, 230, s=1.05)), g(room.kitchen_counter(PLAIN), transform=tr(40, 218, s=0.74)),
              g(stations.juice_machine("ready", 0.2), transform=tr(180, 210, s=1.0)),
              g(stations.material("14", "ready", 0.2), transform=tr(252, 212, s=1.05))]
    return items


# --- upgrade cards --------------------------------------------------------------------------------------------

def cards():
    ink = INK
    ui.upgrade_card("saladcook_speed", True, [g(products.single("12"), transform=tr(56, 72, s=2.0))] +
                    ui.speed_lines(20, 56))
    tile = []
    for i in range(3):
        for j in range(3):
            x, y = 20 + i * 19, 30 + j * 19
            tile += [rect(x, y, 19, 19, BLOOM["floor_alt"] if (i + j) % 2 else BLOOM["floor"], stroke=ink, sw=1),
                     circle(x + 9.5, y + 9.5, 4, "none", stroke=BLOOM["floor_mark"], sw=1.5)]
    ui.upgrade_card("floor_bloom", False, tile + ui.sparkle(74, 26))
    ui.upgrade_card("bar_bloom", False, [g(room.bar_counter(BLOOM), transform=tr(48, 70, s=0.19))] + ui.sparkle(72, 30))
    ui.upgrade_card("client_table_bloom", False, [g(room.client_table(BLOOM), transform=tr(48, 80, s=0.62))])
    ui.upgrade_card("worker_table_bloom", False, [g(room.kitchen_counter(BLOOM), transform=tr(48, 70, s=0.13)),
                                                  g(products.single("12"), transform=tr(48, 44, s=1.4))])
    ui.upgrade_card("decor_bloom", False, [g(room.lemon_tree(BLOOM), transform=tr(34, 86, s=0.62)),
                                           g(room.hanging_basket(BLOOM), transform=tr(66, 84, s=0.62))])


def build():
    photo("cafe_photo_3", glasshouse())
    photo("cafe_small_3", glasshouse(), 120, 90, 4)
    photo("briefing_cafe_3", interior())
    rush = interior(busy=True) + [blur([circle(150, 110, 64, "#fff6d8")], 8, opacity=0.7),
                                  g(ui.clock_face(8, 13, survival=True), transform=tr(110, 70))]
    photo("ebriefing_03", rush)
    pic("load_3", 1024, 768, ui.load_screen(cut("load_3", glasshouse())))
    photo("briefing_cafe3_salad", salad_cook())
    photo("briefing_cafe3_juice", juice_press())
    photo("briefing_cafe3_berries", berries_basket())
    photo("briefing_cafe3_guests", new_guests())
    photo("briefing_cafe3_festival", festival())
    photo("help_cafe3_kitchen", help_kitchen())
    photo("help_cafe3_guests", new_guests())
    cards()
    return ui.OUT


if __name__ == "__main__":
    sys.exit(build().main())

#!/usr/bin/env python3
"""The cutscene "cafe1_end", after day 15: the Corner Café full of guests, a letter from the Harbour Café asking
Mia to run it, and her goodbye to the Corner Café at dusk with the cooks waving from its window. A page of
three panels, then the goodbye over a whole page. See comix_kit.py for how the pieces are laid out."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from comix_kit import (INK, LAYOUTS, PAL, Box, Cutscene, blur, boat, caption_box, circle, cook, decor,  # noqa: E402
                       ellipse, envelope, g, group, guest, heart, line, mia_bust, mia_carrying, mia_walking, path,
                       poly, rect, sea, shadow_at, sky, suitcase, tr, ui_art)

P1, P2, P3 = LAYOUTS["three"]
SPLASH = LAYOUTS["splash"][0]
CAPTIONS = {"cap1": caption_box(P1, width=470), "cap2": caption_box(P2, width=420),
            "cap3": caption_box(P3, width=440, at="bottom"), "cap4": caption_box(SPLASH, width=600)}
ROOM = decor.SKINS[""]


def busy(cut):
    """The Corner Café at its busiest: the cooks at their counter, guests at the tables, hearts rising."""
    view = P1.inset(5)
    items = [rect(view.x, view.y, view.w, view.h, ROOM["wall"]),
             rect(view.x, view.y + 40, view.w, 14, ROOM["stripe"]),
             rect(view.x, 226, view.w, view.bottom - 226, ROOM["floor"])]
    for i in range(14):
        items.append(line(view.x + i * 80, 226, view.x + i * 80 - 40, view.bottom, ROOM["floor_line"], sw=1.5,
                          opacity=0.6))
    items += [g(decor.window(ROOM, 0, 0, 90, 80), transform=tr(800, 64)),
              g(decor.menu_board(ROOM, 0, 0, 150, 80), transform=tr(600, 52))]
    # The cooks behind their counter.
    for x, skin in ((110, "teacook"), (230, "pastrycook"), (350, "sandwichcook")):
        items.append(cook(skin, x, 266, 0.95, state="cooking_process_01", t=0.3))
    items.append(g(decor.kitchen_counter(ROOM), transform=tr(232, 262, s=0.72)))
    cut.panel("busy", P1, items)
    # Guests at two tables, in pairs facing each other.
    tables = []
    for tx, pair in ((640, ("granny", "clerk")), (860, ("mum", "kid"))):
        tables += [guest(pair[0], tx + 52, 304, 0.85, state="eating_process", t=0.2, sitting=True),
                   guest(pair[1], tx - 52, 304, 0.85, state="idle_green", sitting=True, mirror=True),
                   g(decor.client_table(ROOM), transform=tr(tx, 312, s=0.8))]
    cut.piece("tables", tables)
    cut.piece("mia_tray", [mia_carrying(470, 308, 1.0, "0102", yaw=90)])
    for k, (x, y) in enumerate(((650, 200), (870, 190), (760, 150))):
        cut.piece("heart%d" % k, [heart(x, y, 10, PAL["cherry"] if k % 2 else PAL["rose"])])


def letter(cut):
    """A letter on the café's counter: the envelope lands, and out of it slides a postcard of the harbour."""
    view = P2.inset(5)
    items = [rect(view.x, view.y, view.w, view.h, "#b07a4a")]
    for i in range(9):
        items.append(line(view.x, view.y + 20 + i * 40, view.right, view.y + 28 + i * 40, "#9a6a3e", sw=2))
    items += [ui_art.cup(420, 620, 0.55), blur([ellipse(150, 660, 90, 12, "#000")], 6, opacity=0.25)]
    cut.panel("letter", P2, items)
    cut.piece("envelope", [blur([rect(170, 500, 150, 100, "#000", rx=4)], 6, opacity=0.3),
                           envelope(240, 540, 1.0, open_=True)])
    card = Box(150, 420, 190, 130)
    harbour = sky("csky", card, "#f8c8a0", "#fff0d8") + sea("csea", card, 500) + [
        boat(210, 510, 0.3), boat(290, 506, 0.24, hull=PAL["teal"]),
        rect(card.x + 4, 470, 40, 34, PAL["cream"], stroke=INK, sw=1.5),
        poly([(card.x, 472), (card.x + 24, 456), (card.x + 48, 472)], PAL["teal"], stroke=INK, sw=1.5)]
    cut.piece("postcard", [blur([rect(card.x + 3, card.y + 6, card.w, card.h, "#000")], 4, opacity=0.3),
                           rect(card.x - 8, card.y - 8, card.w + 16, card.h + 16, PAL["white"], stroke=INK, sw=2)] +
              clip_items("card", card, harbour))


def clip_items(key, box, items):
    from comix_kit import clipped
    return clipped(key, box, items)


def reading(cut):
    """Mia reads it, beaming: the postcard held up, a burst of surprise over her."""
    view = P3.inset(5)
    items = [rect(view.x, view.y, view.w, view.h, "#fde8c8")]
    for i in range(16):
        a = i * 22.5
        items.append(g([poly([(-14, 0), (14, 0), (0, -420)], "#ffffff", opacity=0.25)], transform=tr(760, 520, r=a)))
    cut.panel("reading", P3, items)
    cut.piece("mia", [mia_bust(700, 520, 1.25)])
    cut.piece("mark", [g([poly([(-10, -60), (10, -60), (5, 0), (-5, 0)], PAL["cherry"], stroke=INK, sw=3),
                          circle(0, 18, 9, PAL["cherry"], stroke=INK, sw=3)], transform=tr(900, 420))])


def goodbye(cut):
    """The Corner Café at dusk: its three cooks wave from the window, Mia walks away with her suitcase."""
    view = SPLASH.inset(5)
    items = [rect(view.x, view.y, view.w, view.h, "#f4c48c"), g(ui_art.cafe_scene(1), transform=tr(29, 10, s=3.22)),
             rect(view.x, view.y, view.w, view.h, "#40305a", opacity=0.25)]
    # Evening: the lamps in the window glow.
    items += [blur([circle(x, 412, 34, "#fff0b0")], 8, opacity=0.6) for x in (254, 480)]
    cut.panel("dusk", SPLASH, items)
    # The cooks behind the café's big window (its sill hides what the counter would).
    waving = []
    for x, skin, state in ((250, "teacook", "ready_green_action"), (360, "pastrycook", "direct_character"),
                           (470, "sandwichcook", "ready_green_action")):
        waving.append(cook(skin, x, 628, 1.3, state=state, t=0.4))
    cut.piece("cooks", [g(waving, clip="win")] + [window_clip()])
    for frame in (0, 1):
        cut.piece("walk%d" % frame, [mia_walking(720, 676, 1.3, frame),
                                     group([suitcase(0, 0, 0.45)], tx=700, ty=652, scale=1.3)])


def window_clip():
    from comix_kit import defs, el
    return defs(el("clipPath", [rect(172, 372, 424, 210, "#000")], id="win"))


def build():
    cut = Cutscene("cafe1_end")
    busy(cut)
    letter(cut)
    reading(cut)
    goodbye(cut)
    for name, (box, _) in CAPTIONS.items():
        cut.caption(name, box)
    cut.ribbon()
    return cut.build()


if __name__ == "__main__":
    sys.exit(build().main())

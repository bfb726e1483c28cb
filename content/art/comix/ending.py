#!/usr/bin/env python3
"""The cutscene "ending", after day 59: the Garden Café's summer festival under lanterns, the friends of all three
cafés together, fireworks over the glasshouse, and the story's last page. A page of three panels, then the end
over a whole page. See comix_kit.py for how the pieces are laid out."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from comix_kit import (INK, LAYOUTS, PAL, Cutscene, blur, burst, bunting, cake, caption_box, circle, cook,  # noqa: E402
                       cup, g, glasshouse, guest, heart, lanterns, mia, mia_bust, moon, rect, sky, stars, table,
                       tr)

P1, P2, P3 = LAYOUTS["three"]
SPLASH = LAYOUTS["splash"][0]
CAPTIONS = {"cap1": caption_box(P1, width=470), "cap2": caption_box(P2, width=420),
            "cap3": caption_box(P3, lines=3, width=270), "cap4": caption_box(SPLASH, lines=1, width=420,
                                                                              at="bottom")}
FLAGS = [PAL["honey"], PAL["cherry"], PAL["mint"], PAL["rose"], PAL["sky"]]


def festival(cut):
    """An evening in the garden: the glasshouse aglow, lanterns and pennants, guests at the tables, a cake."""
    view = P1.inset(5)
    items = sky("sky", view, "#3c4a7a", "#f0a880") + stars(view, 30, 5)
    items += [rect(view.x - 10, 250, view.w + 20, 80, "#6a9a6a", stroke=INK, sw=2)]
    items += glasshouse(640, 262, 260, 100, restored=True)
    items += [blur([rect(650, 150, 240, 80, "#fff0b0")], 12, opacity=0.5)]
    items += lanterns(40, 60, 620, 70, 18, 9, [PAL["honey"], PAL["cherry"], PAL["butter"]])
    items += bunting(620, 70, 990, 60, 14, FLAGS, flags=10, size=20)
    cut.panel("festival", P1, items)
    cut.piece("tables", [guest("mum", 150, 318, 0.85, state="eating_process", t=0.2, sitting=True),
                         guest("kid", 60, 318, 0.8, state="direct_green", t=0.4, sitting=True, mirror=True)] +
              table(70, 300, 90) + [cake(115, 292, 0.45)] +
              [guest("artist", 420, 318, 0.85, state="idle_green", sitting=True),
               guest("student", 330, 318, 0.85, state="direct_green", t=0.5, sitting=True, mirror=True)] +
              table(340, 300, 90))


def friends(cut):
    """The friends of all three cafés: the cooks behind the long table, a sailor and a fisher beside it."""
    view = P2.inset(5)
    items = sky("sky", view, "#3c4a7a", "#c08aa8") + stars(view, 20, 9)
    items += lanterns(40, 420, 500, 410, 12, 6, [PAL["honey"], PAL["cherry"], PAL["butter"]])
    items += [rect(view.x - 10, 620, view.w + 20, 80, "#6a9a6a", stroke=INK, sw=2)]
    cut.panel("friends", P2, items)
    people = [cook("teacook", 130, 720, 1.05, state="ready_green_action", t=0.3),
              cook("pastrycook", 240, 720, 1.05, state="direct_character", t=0.5),
              cook("sandwichcook", 350, 720, 1.05, state="ready_green_action", t=0.6)]
    people += table(60, 640, 360, cloth=PAL["cream"], trim=PAL["teal"])
    people += [guest("story_sailor", 450, 680, 1.05, state="direct_green", t=0.35),
               guest("story_fisher", 60, 680, 1.05, state="direct_green", t=0.45, mirror=True)]
    cut.piece("crowd", people)


def fireworks(cut):
    """Night over the glasshouse: fireworks; Mia looks up, smiling."""
    view = P3.inset(5)
    items = sky("sky", view, "#1c2448", "#4a4a7a") + stars(view, 40, 13) + moon(590, 480, 18)
    items += glasshouse(700, 690, 260, 80, restored=True)
    cut.panel("night", P3, items)
    for k, (x, y, r, c) in enumerate(((880, 420, 56, PAL["rose"]), (940, 540, 40, PAL["butter"]),
                                      (800, 500, 36, PAL["mint"]))):
        cut.piece("burst%d" % k, burst(x, y, r, c))
    cut.piece("mia", [mia_bust(640, 610, 0.8)])


def the_end(cut):
    """The last page: the café's cup over a warm glow, Mia waving, hearts rising."""
    view = SPLASH.inset(5)
    items = [rect(view.x, view.y, view.w, view.h, "#fde8c8")]
    items += [g([rect(-20, 0, 40, 700, "#ffffff", opacity=0.35)], transform=tr(512, 330, r=a)) for a in range(0, 360, 20)]
    items += [circle(512, 330, 170, "#fff4d8", opacity=0.8)]
    cut.panel("end", SPLASH, items)
    cut.piece("cup", [cup(512, 300, 2.2)])
    cut.piece("wave", [mia_bust(780, 520, 1.1, wave=True)])
    for k, (x, y) in enumerate(((300, 420), (360, 260), (700, 220))):
        cut.piece("heart%d" % k, [heart(x, y, 16, PAL["cherry"] if k % 2 else PAL["rose"])])


def build():
    cut = Cutscene("ending")
    festival(cut)
    friends(cut)
    fireworks(cut)
    the_end(cut)
    for name, (box, _) in CAPTIONS.items():
        cut.caption(name, box)
    cut.ribbon()
    return cut.build()


if __name__ == "__main__":
    sys.exit(build().main())

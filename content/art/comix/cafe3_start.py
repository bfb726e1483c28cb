#!/usr/bin/env python3
"""The cutscene "cafe3_start", before day 36: the old glasshouse shining again as the Garden Café, its beds of
salad and berries with Mia picking, and the first guests sitting down under the glass. One page of three panels.
See comix_kit.py for how the pieces are laid out."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from comix_kit import (INK, LAYOUTS, PAL, Cutscene, basket, bed, bunting, bush, butterfly, caption_box,  # noqa: E402
                       decor, flower, g, glasshouse, grass_tufts, guest, line, mia, plant_inside, product, rect, sky,
                       sparkle, sun, tr, tree)

P1, P2, P3 = LAYOUTS["three"]
CAPTIONS = {"cap1": caption_box(P1, width=470), "cap2": caption_box(P2, width=420),
            "cap3": caption_box(P3, width=440)}
ROOM = decor.SKINS["up"]


def shining(cut):
    """The glasshouse restored: white frames, clean panes, flowers by the path; Mia polishes the last pane."""
    view = P1.inset(5)
    items = sky("sky", view, "#8ccce8", "#f0f8e8") + [g(sun(900, 80, 34))]
    items += [rect(view.x - 10, 262, view.w + 20, 70, "#9ad48a", stroke=INK, sw=2)]
    items += glasshouse(560, 280, 300, 110, restored=True)
    for x, colour in ((600, PAL["rose"]), (660, PAL["butter"]), (800, PAL["cherry"]), (840, PAL["plum"])):
        items.append(plant_inside(x, 250, 0.8, bloom=colour))
    items += bunting(560, 150, 860, 150, 10, [PAL["honey"], PAL["mint"], PAL["rose"]], flags=10, size=20)
    items += [tree(150, 300, 0.8, fruit=PAL["cherry"]), bush(420, 300, 0.6, flowers=[PAL["rose"], PAL["white"]]),
              bush(960, 300, 0.6, flowers=[PAL["butter"]])]
    items += grass_tufts(view, 312, 20)
    cut.panel("shining", P1, items)
    cut.piece("mia_polish", [mia(520, 312, 1.15, yaw=45, tidy=1.0)])
    for k, (x, y, r) in enumerate(((620, 170, 14), (760, 200, 10), (700, 120, 12))):
        cut.piece("sparkle%d" % k, [sparkle(x, y, r, PAL["white"])])


def garden(cut):
    """The beds behind the glasshouse: salads and berries; Mia with a basket full of berries."""
    view = P2.inset(5)
    items = sky("sky", view, "#a8d8ee", "#f4f8e8") + [rect(view.x - 10, 520, view.w + 20, 200, "#8ac47a", stroke=INK,
                                                           sw=2)]
    items += bed(60, 600, 200, "salad") + bed(290, 610, 190, "berries")
    items += [tree(420, 520, 0.7, fruit=PAL["honey"])]
    items += grass_tufts(view, 680, 10)
    cut.panel("garden", P2, items)
    cut.piece("mia_basket", [mia(220, 680, 1.15, yaw=45, hands=("full",)), basket(248, 612, 0.7, fill="berries")])
    cut.piece("butterfly0", [butterfly(360, 480, 0.9, PAL["peach"])])
    cut.piece("butterfly1", [butterfly(120, 520, 0.7, PAL["sky"])])


def guests(cut):
    """Under the glass: plants all round, guests at a table with salad and juice."""
    view = P3.inset(5)
    items = [rect(view.x, view.y, view.w, view.h, "#e6f4ec")]
    items += [line(view.x + k * 80, view.y, view.x + k * 80, 600, PAL["white"], sw=6) for k in range(1, 6)]
    items += [rect(view.x, 600, view.w, view.bottom - 600, "#c8a070", stroke=INK, sw=2)]
    for x, colour in ((560, PAL["rose"]), (960, PAL["butter"]), (620, None), (900, PAL["cherry"])):
        items.append(plant_inside(x, 640, 1.3, bloom=colour))
    cut.panel("inside", P3, items)
    cut.piece("table", [guest("granny", 820, 672, 1.2, state="eating_process", t=0.2, sitting=True),
                        guest("tourist", 680, 672, 1.2, state="idle_green", sitting=True, mirror=True),
                        g(decor.client_table(ROOM), transform=tr(750, 680, s=1.1)),
                        product("0800", 735, 615, 1.3), product("0100", 770, 612, 1.2)])


def build():
    cut = Cutscene("cafe3_start")
    shining(cut)
    garden(cut)
    guests(cut)
    for name, (box, _) in CAPTIONS.items():
        cut.caption(name, box)
    cut.ribbon()
    return cut.build()


if __name__ == "__main__":
    sys.exit(build().main())

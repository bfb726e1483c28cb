#!/usr/bin/env python3
"""The cutscene "cafe2_end", after day 35: the Harbour Café at sunset with its sailors cheering, Mia's walk out of
town on her day off, and the forgotten glasshouse she finds for sale. One page of three panels. See comix_kit.py
for how the pieces are laid out."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cafe2_start  # noqa: E402
from comix_kit import (INK, LAYOUTS, PAL, Cutscene, bush, butterfly, caption_box, coin, flower, g,  # noqa: E402
                       glasshouse, grass_tufts, guest, hills, jar, lanterns, mia, mia_walking, path, poly, rect,
                       sea, signpost, sky, sun, tr, tree)

P1, P2, P3 = LAYOUTS["three"]
CAPTIONS = {"cap1": caption_box(P1, width=480), "cap2": caption_box(P2, width=420),
            "cap3": caption_box(P3, lines=3, width=330)}


def sunset(cut):
    """The Harbour Café at sunset, lanterns lit; its sailors and fishers raise a cheer."""
    view = P1.inset(5)
    items = sky("sky", view, "#e08a7a", "#ffd8a0") + [g(sun(560, 214, 56, "#ffc070"))]
    items += sea("sea", view, 214, "#c88aa0", "#6a6a9a")
    items += [poly([(view.right + 10, 250), (600, 250), (560, 330), (view.right + 10, 330)], "#a87a4a", stroke=INK,
                   sw=3), cafe2_start.harbour_cafe(820, 252, 0.9),
              rect(view.x - 10, 300, 620, 40, "#a87a4a", stroke=INK, sw=3)]
    items += lanterns(620, 150, 1000, 130, 14, 7, [PAL["honey"], PAL["cherry"], PAL["butter"]])
    cut.panel("sunset", P1, items)
    cut.piece("crew", [guest("story_sailor", 340, 316, 1.0, state="direct_green", t=0.35, mirror=True),
                       guest("story_fisher", 430, 316, 1.0, state="direct_green", t=0.45),
                       guest("tourist", 250, 316, 0.95, state="direct_green", t=0.5, mirror=True)])


def lane(cut):
    """A lane out of town between green hills; Mia walks it, butterflies about."""
    view = P2.inset(5)
    items = sky("sky", view, "#9cd0ec", "#f0f8e8") + hills(view, 520, "#9ad48a", 30, 0.3) + \
        hills(view, 580, "#7cc4a0", 24, 2.0)
    items += [poly([(200, view.bottom + 10), (290, 580), (320, 580), (470, view.bottom + 10)], "#e8d4a8", stroke=INK,
                   sw=2)]
    items += [tree(90, 600, 0.9), bush(430, 600, 0.7, flowers=[PAL["rose"], PAL["butter"]])]
    items += grass_tufts(view, 670, 14)
    items += signpost(400, 660, 0.8)
    cut.panel("lane", P2, items)
    for frame in (0, 1):
        cut.piece("walk%d" % frame, [mia_walking(260, 672, 1.2, frame)])
    cut.piece("butterfly", [butterfly(180, 470, 1.0, PAL["peach"])])


def glass(cut):
    """The forgotten glasshouse, dusty and overgrown, a sign at its door; Mia with her savings jar."""
    view = P3.inset(5)
    items = sky("sky", view, "#a8d8ee", "#f4f8e8") + [rect(view.x - 10, 600, view.w + 20, 100, "#9ad48a",
                                                           stroke=INK, sw=2)]
    items += glasshouse(600, 650, 260, 100, restored=False)
    items += [bush(560, 660, 0.6)]
    items += signpost(890, 640, 0.7, board=PAL["white"], symbol=g([path("M 14 -118 l 16 -10 l 16 10 v 14 h -32 Z",
                                                                        fill=PAL["cherry"], stroke=INK, sw=1.5)]))
    cut.panel("glass", P3, items)
    cut.piece("mia_jar", [mia(940, 676, 1.1, yaw=0), jar(900, 612, 0.55)])
    cut.piece("coins", [coin(890, 540, 0.8), coin(905, 520, 0.7), coin(880, 506, 0.6)])


def build():
    cut = Cutscene("cafe2_end")
    sunset(cut)
    lane(cut)
    glass(cut)
    for name, (box, _) in CAPTIONS.items():
        cut.caption(name, box)
    cut.ribbon()
    return cut.build()


if __name__ == "__main__":
    sys.exit(build().main())

#!/usr/bin/env python3
"""The cutscene "cafe2_start", before day 16: the harbour at dawn with the Harbour Café on its quay, the fishers
bringing in their catch while Mia says hello, and the chowder on the stove as the café opens. One page of three
panels. See comix_kit.py for how the pieces are laid out."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from comix_kit import (INK, LAYOUTS, PAL, Cutscene, blur, boat, bollard, caption_box, circle, cloud, crate,  # noqa: E402
                       ellipse, fish_shape, g, guest, gull, hills, lighthouse, line, mia, mia_bust, path,
                       poly, product, rect, sea, sky, sun, tr, waves)

P1, P2, P3 = LAYOUTS["three"]
CAPTIONS = {"cap1": caption_box(P1, width=480), "cap2": caption_box(P2, width=430),
            "cap3": caption_box(P3, width=440, at="bottom")}
# The Harbour Café's colours: sea-washed blue boards, a white trim, a teal roof.
BOARDS, TRIM, ROOF = "#8cc0d8", PAL["white"], PAL["teal"]


def harbour_cafe(x, y, s=1.0):
    """The Harbour Café on the quay: a wooden house with a striped awning, a fish on its sign."""
    items = [rect(-120, -150, 240, 150, BOARDS, stroke=INK, sw=3)]
    items += [line(-120, -150 + k * 18, 120, -150 + k * 18, "#6a9ab8", sw=1.5) for k in range(1, 8)]
    items += [poly([(-136, -148), (0, -230), (136, -148)], ROOF, stroke=INK, sw=3),
              rect(-70, -196, 140, 34, PAL["cream"], rx=6, stroke=INK, sw=2.5)]
    items += fish_shape(-24, -179, 0.7, "#f0a060")
    items += [g([path("M -8 -12 L 8 -12 L 6 2 L -6 2 Z", fill=PAL["white"], stroke=INK, sw=1.5)],
                transform=tr(30, -174))]
    for i in range(8):
        items.append(rect(-120 + i * 30, -130, 30, 26, (PAL["cherry"], TRIM)[i % 2], stroke=INK, sw=1))
    items += [rect(-100, -96, 90, 60, "#fff2c0", stroke=INK, sw=2.5), line(-55, -96, -55, -36, INK, sw=1.5),
              rect(30, -100, 56, 100, PAL["cherry"], stroke=INK, sw=2.5), rect(40, -90, 36, 30, "#ffe8b0",
                                                                              stroke=INK, sw=1.5),
              circle(78, -46, 3, PAL["honey"])]
    return g(items, transform=tr(x, y, s=s))


def dawn(cut):
    """The harbour at dawn: the café on the quay, the lighthouse, boats coming in and gulls overhead."""
    view = P1.inset(5)
    items = sky("sky", view, "#f6b890", "#fff2d8") + [g(sun(300, 210, 46, "#ffe08a"))]
    items += [cloud(640, 80, 0.8, "#fff6ec"), cloud(900, 130, 0.5, "#fff6ec")]
    items += hills(view, 200, "#a8b8c8", 18, 1.0)
    items += sea("sea", view, 204, "#7cc0d8", "#3f8cb0")
    items += [lighthouse(560, 214, 0.8)]
    # The quay along the bottom right with the café on it.
    items += [poly([(view.right + 10, 250), (640, 250), (600, 330), (view.right + 10, 330)], "#b88a5a", stroke=INK,
                   sw=3)]
    items += [line(view.right + 10, 270 + k * 16, 630 - k * 8, 270 + k * 16, "#8a6038", sw=2) for k in range(4)]
    items += [harbour_cafe(820, 252, 0.9), bollard(660, 262, 0.9)]
    cut.panel("dawn", P1, items)
    cut.piece("boat0", [boat(190, 266, 0.6)])
    cut.piece("boat1", [boat(410, 238, 0.42, hull=PAL["teal"], sail=PAL["butter"])])
    cut.piece("waves", waves(29, 600, 288) + waves(29, 580, 306, opacity=0.5))
    for k, (x, y, s) in enumerate(((640, 150, 0.9), (720, 180, 0.7))):
        cut.piece("gull%d" % k, [gull(x, y, s, up=True)])
        cut.piece("gull%db" % k, [gull(x, y, s, up=False)])


def quay(cut):
    """On the quay: a fisher lifts a crate of fish off a boat, a sailor waits; Mia waves hello."""
    view = P2.inset(5)
    items = sky("sky", view, "#9cd0ec", "#e8f4f8") + sea("sea", view, 470)
    items += [boat(130, 560, 1.1), rect(view.x - 10, 590, view.w + 20, view.bottom - 590, "#b88a5a", stroke=INK,
                                          sw=3)]
    items += [line(view.x - 10, 612 + k * 22, view.right + 10, 612 + k * 22, "#8a6038", sw=2) for k in range(4)]
    items += [crate(300, 640, 1.0), crate(360, 650, 0.9), bollard(470, 620, 1.0)]
    cut.panel("quay", P2, items)
    cut.piece("fisher", [guest("story_fisher", 230, 668, 1.35, state="direct_green", t=0.35, mirror=True)])
    cut.piece("sailor", [guest("story_sailor", 420, 676, 1.3, state="idle_green", mirror=False)])
    cut.piece("mia_hello", [mia(100, 676, 1.3, yaw=45, tidy=1.0)])


def kitchen(cut):
    """The Harbour Café's kitchen: a big pot of chowder steaming, fish rolls and lemonade on the counter, Mia
    tying on her apron."""
    view = P3.inset(5)
    items = [rect(view.x, view.y, view.w, view.h, "#e8f2f4")]
    items += [line(view.x, view.y + k * 30, view.right, view.y + k * 30, "#cfe0e4", sw=2) for k in range(12)]
    items += [rect(view.x, 560, view.w, view.bottom - 560, "#a87a4a", stroke=INK, sw=3),
              rect(view.x, 552, view.w, 14, "#f6ead6", stroke=INK, sw=2.5),
              # A porthole window on the sea.
              circle(600, 420, 46, "#5f9ab8", stroke=INK, sw=6), circle(600, 420, 40, "#8cc8e0"),
              path("M 566 432 q 17 -10 34 0 q 17 10 34 0", stroke=PAL["white"], sw=3),
              # The stove and its pot.
              rect(820, 470, 150, 84, "#5a5a62", stroke=INK, sw=3),
              path("M 834 480 L 956 480 L 948 548 Q 895 560 842 548 Z", fill="#c8cdd4", stroke=INK, sw=3),
              ellipse(895, 480, 61, 10, "#f0d890", stroke=INK, sw=2.5),
              rect(824, 470, 14, 10, "#4a4a52", stroke=INK, sw=1.5), rect(952, 470, 14, 10, "#4a4a52", stroke=INK,
                                                                          sw=1.5)]
    items += [product("0300", 620, 546, 2.0), product("0500", 690, 546, 2.0), product("0100", 760, 546, 1.8)]
    items += fish_shape(650, 500, 1.0, "#f0a060")
    cut.panel("kitchen", P3, items)
    cut.piece("steam", [path("M 870 460 c -14 -16 14 -26 0 -44 M 900 456 c -14 -16 14 -26 0 -44 "
                             "M 928 460 c -14 -16 14 -26 0 -44", stroke=PAL["white"], sw=6)])
    cut.piece("mia_apron", [mia_bust(700, 520, 0.95, wave=True)])


def build():
    cut = Cutscene("cafe2_start")
    dawn(cut)
    quay(cut)
    kitchen(cut)
    for name, (box, _) in CAPTIONS.items():
        cut.caption(name, box)
    cut.ribbon()
    return cut.build()


if __name__ == "__main__":
    sys.exit(build().main())

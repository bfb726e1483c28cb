#!/usr/bin/env python3
"""The cutscene "intro", before the career's first day: Mia gets the key of an old corner shop, sweeps it out,
paints it and opens the Corner Café to its first guests. A page of three panels, then the café's opening over a
whole page. See comix_kit.py for how the pieces are laid out; cfg/comix.xml moves them."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from comix_kit import (INK, LAYOUTS, PAL, Box, Cutscene, blur, bunting, bush, caption_box, circle, clipped, cloud, ellipse,  # noqa: E402
                       g, group, guest, house, key, line, mia, mia_bust, mia_carrying, mia_walking, path, pavement,
                       poly, rect, shadow_at, sky, sparkle, sun, tr, tree, ui_art)

P1, P2, P3 = LAYOUTS["three"]
SPLASH = LAYOUTS["splash"][0]
# Where Mia walks to on the street, and the foot of the people of the opening.
STREET_FEET = 312
SHOP = Box(430, 96, 250, 118)
# The caption boxes, and the boxes of their texts (cfg/comix.xml's rect_p1 and rect_p2).
CAPTIONS = {"cap1": caption_box(P1, width=440), "cap2": caption_box(P2, width=400),
            "cap3": caption_box(P3, lines=3, width=300), "cap4": caption_box(SPLASH, width=560)}


def street(cut):
    """A quiet street in the morning, across the road the old shop with its window boarded up."""
    view = P1.inset(5)
    items = sky("sky", view, "#a8d8ee", "#fff0d4") + [g(sun(880, 86, 30))]
    items += [rect(view.x, 150, view.w, 70, "#d8c8d8", opacity=0.6)]
    houses = [(40, 150, 132, "#e8c8a0", "#c0664a", 0), (178, 130, 150, "#c8d8c0", "#7a4a2a", 1),
              (324, 100, 112, "#f0d8b8", "#8c5a84", 2), (700, 120, 140, "#d8c0c8", "#c0664a", 0),
              (826, 180, 120, "#e8dcc0", "#5f9a78", 1)]
    for x, w, h, wall, roof, seed in houses:
        items += house(x, 214, w, h, wall, roof, seed=seed, door=PAL["walnut"] if seed != 2 else None)
    # The old shop: grey walls, a blank board, the window boarded, a card with a key in it.
    s = SHOP
    items += [rect(s.x, s.y, s.w, s.h, "#d2c8bc", stroke=INK, sw=2.5), rect(s.x - 6, s.y - 8, s.w + 12, 12, "#8a7a6a",
                                                                           stroke=INK, sw=2),
              rect(s.x + 60, s.y + 8, 130, 22, "#e6ddd0", rx=3, stroke=INK, sw=2),
              rect(s.x + 16, s.y + 42, 140, 70, "#8a9aa0", stroke=INK, sw=2.5),
              line(s.x + 16, s.y + 42, s.x + 156, s.y + 112, "#b08a5a", sw=10),
              line(s.x + 156, s.y + 42, s.x + 16, s.y + 112, "#b08a5a", sw=10),
              line(s.x + 16, s.y + 42, s.x + 156, s.y + 112, INK, sw=1, opacity=0.4),
              rect(s.x + 96, s.y + 52, 40, 28, PAL["cream"], stroke=INK, sw=1.5),
              key(s.x + 116, s.y + 66, 0.3),
              rect(s.x + 180, s.y + 44, 50, 74, "#8a9a8a", stroke=INK, sw=2.5),
              circle(s.x + 222, s.y + 84, 2.5, PAL["honey"])]
    # The road, and the pavement on this side.
    items += [rect(view.x - 10, 214, view.w + 20, 50, "#9a9088", stroke=INK, sw=2),
              path("M 40 240 h 60 M 160 240 h 60 M 280 240 h 60 M 400 240 h 60 M 520 240 h 60 M 640 240 h 60 "
                   "M 760 240 h 60 M 880 240 h 60", stroke=PAL["white"], sw=4, opacity=0.8)]
    items += pavement(view, 264)
    items += [tree(70, 300, 0.8), bush(960, 300, 0.7, flowers=[PAL["rose"], PAL["white"]])]
    cut.panel("street", P1, items)
    # Clouds drift across the panel, clipped to it by the cutscene.
    for k, (x, y, s) in enumerate(((210, 70, 0.7), (600, 52, 0.9))):
        cut.piece("cloud%d" % k, [cloud(x, y, s)])
    # Mia walking along this side of the street (two strides), then turned to the shop with its key held up.
    for frame in (0, 1):
        cut.piece("mia_walk%d" % frame, [mia_walking(560, STREET_FEET, 1.3, frame)])
    # Her raised hand (the rig's hand at her cap, seen from behind) holds the key up.
    keyed = [mia(560, STREET_FEET, 1.3, yaw=180, tidy=1.0), key(578, 140, 0.6, angle=-60),
             sparkle(604, 112, 10, PAL["butter"]), sparkle(556, 104, 7, PAL["butter"])]
    cut.piece("mia_key", keyed)


def dusty(cut):
    """Inside the old shop: bare walls, a boarded counter under a sheet, boxes and cobwebs, light through a
    window. Mia sweeps with a broom; dust rises round her feet."""
    view = P2.inset(5)
    items = [rect(view.x, view.y, view.w, view.h, "#d8c8b0"),
             rect(view.x, view.y, view.w, 40, "#c8b8a0"),
             rect(view.x, 590, view.w, view.bottom - 590, "#b89a74"), rect(view.x, 586, view.w, 8, "#8a6a48")]
    for i in range(7):
        items.append(line(view.x + i * 80 - 40, view.bottom, view.x + i * 80 + 20, 594, "#9a7a54", sw=2))
    # The window with its light falling across the room.
    items += [rect(64, 392, 110, 130, "#dceef2", stroke=INK, sw=3), line(119, 392, 119, 522, "#8a6a48", sw=5),
              line(64, 457, 174, 457, "#8a6a48", sw=5),
              blur([poly([(64, 392), (174, 392), (330, 680), (150, 680)], "#fff4d0")], 8, opacity=0.45)]
    # A counter under a dust sheet, boxes, a cobweb, a lamp without a shade.
    items += [path("M 300 600 L 300 520 Q 360 500 470 516 L 480 600 Z", fill="#ece4d8", stroke=INK, sw=2.5),
              path("M 310 560 q 30 10 60 0 q 30 -10 60 6", stroke="#c8bca8", sw=3),
              rect(392, 560, 70, 46, "#c89a6a", stroke=INK, sw=2), rect(404, 520, 50, 40, "#b88a5a", stroke=INK, sw=2),
              line(392, 583, 462, 583, INK, sw=1, opacity=0.4),
              path("M 495 345 L 440 345 M 495 345 L 495 400 M 495 345 L 452 388 M 470 345 q -4 16 -18 26 "
                   "M 495 370 q -14 4 -26 18 M 482 345 q -2 8 -10 14", stroke="#9a8a7a", sw=1.5),
              line(260, 345, 260, 384, INK, sw=2), circle(260, 392, 9, "#fff0b0", stroke=INK, sw=2)]
    cut.panel("dusty", P2, items)
    # Mia and her broom, both hands on its stick: the broom drawn in her space, behind her hands.
    broom = [line(-34, -104, 34, -4, PAL["walnut"], sw=5), line(-34, -104, 34, -4, INK, sw=1, opacity=0.4),
             poly([(24, -14), (44, -2), (50, 8), (16, 8), (22, -4)], PAL["honey"], stroke=INK, sw=1.5)]
    cut.piece("mia_broom", [shadow_at(200, 668, 44),
                            group([group(broom), group(mia_pose_broom())], tx=200, ty=666, scale=1.6)])
    for k, (x, y, s) in enumerate(((270, 664, 1.0), (312, 650, 0.7))):
        cut.piece("dust%d" % k, [g([circle(-14, 0, 14, "#e8dcc8"), circle(6, -8, 18, "#efe6d6"), circle(22, 2, 12,
                                                                                                       "#e8dcc8")],
                                   transform=tr(x, y, s=s), opacity=0.9)])


def mia_pose_broom():
    import heroine
    return heroine.pose(heroine.View(45), hands=("full", "second"))


def painting(cut):
    """The same shop front in new paint, a ladder against it; the striped awning unrolls and the sign drops into
    place over the door. Mia looks up with her brush."""
    view = P3.inset(5)
    items = sky("sky", view, "#a8d8ee", "#fff4e0")
    items += [rect(540, 420, 440, 250, "#f4b488", stroke=INK, sw=3), rect(532, 410, 456, 14, PAL["walnut"],
                                                                         stroke=INK, sw=2.5),
              rect(566, 530, 190, 110, "#fff2c0", stroke=INK, sw=3), line(661, 530, 661, 640, INK, sw=2),
              rect(800, 520, 80, 130, PAL["sage"], stroke=INK, sw=3), rect(812, 532, 56, 50, "#ffe8b0", stroke=INK,
                                                                           sw=2),
              circle(866, 596, 4, PAL["honey"])]
    items += pavement(view, 650)
    # The ladder, a paint pot and a drip of fresh paint.
    items += [line(946, 660, 918, 430, PAL["caramel"], sw=7), line(976, 660, 948, 430, PAL["caramel"], sw=7)]
    items += [line(946 - k * 3.5 + 0, 640 - k * 30, 976 - k * 3.5, 640 - k * 30, PAL["caramel"], sw=5) for k in range(7)]
    items += [rect(560, 640, 36, 34, "#e0e0e8", stroke=INK, sw=2), ellipse(578, 640, 18, 5, "#f4b488", stroke=INK,
                                                                           sw=2)]
    cut.panel("paint", P3, items)
    # The awning, unrolled by its clip rectangle growing downwards, and the sign that drops in.
    stripes = [rect(548 + i * 36, 446, 36, 58, (PAL["cherry"], PAL["cream"])[i % 2]) for i in range(12)]
    scallop = "M 548 504 " + " ".join("q 18 14 36 0" for _ in range(12))
    cut.piece("awning", clipped("aw", Box(546, 440, 436, 90), stripes + [
        path(scallop + " L 980 504 L 980 446 L 548 446 Z", fill="none", stroke=INK, sw=2.5),
        path(scallop, fill=PAL["cherry"], stroke=INK, sw=2.5), rect(548, 446, 432, 58, "none", stroke=INK, sw=2.5)]))
    cut.piece("sign", [rect(860, 382, 8, 30, PAL["walnut"]), rect(940, 382, 8, 30, PAL["walnut"]),
                       rect(840, 372, 124, 44, PAL["cream"], rx=8, stroke=INK, sw=3),
                       ui_art.cup(902, 396, 0.26, steam=False)])
    cut.piece("mia_brush", [mia(620, 672, 1.05, yaw=90, look=-0.3),
                            line(640, 596, 664, 572, PAL["walnut"], sw=5),
                            rect(658, 556, 16, 18, "#f4b488", rx=3, stroke=INK, sw=1.5)])


def opening(cut):
    """The Corner Café open: its front over the whole page, its first guests coming up the pavement, Mia in the
    doorway with a cup of tea; in a round inset she waves to the reader."""
    view = SPLASH.inset(5)
    front = ui_art.cafe_scene(1)
    items = [rect(view.x, view.y, view.w, view.h, "#e8f4f8"), g(front, transform=tr(29, 10, s=3.22))]
    # Dressed for its first day: pennants along the awning, balloons by the door.
    items += bunting(120, 236, 905, 236, 14, [PAL["honey"], PAL["teal"], PAL["rose"], PAL["cream"]], flags=16)
    for x, y, c in ((640, 430, PAL["cherry"]), (620, 470, PAL["honey"]), (846, 440, PAL["teal"])):
        items += [path("M %d %d q -8 60 4 150" % (x, y + 34), stroke=INK, sw=1.5),
                  ellipse(x, y, 26, 32, c, stroke=INK, sw=2.5), ellipse(x - 9, y - 12, 6, 10, PAL["white"], opacity=0.5)]
    cut.panel("open", SPLASH, items)
    cut.piece("mia_tea", [mia_carrying(752, 656, 1.35, "0100")])
    cut.piece("student", [guest("student", 560, 676, 1.35, mirror=True)])
    cut.piece("granny", [guest("granny", 420, 676, 1.35, mirror=True, t=0.4)])
    inset = Box(770, 60, 200, 200)
    cut.piece("inset", [blur([circle(inset.cx + 4, inset.cy + 6, 100, "#000")], 6, opacity=0.3),
                        circle(inset.cx, inset.cy, 100, PAL["white"], stroke=INK, sw=3)] +
              [el_clip("ins", inset.cx, inset.cy, 93, [circle(inset.cx, inset.cy, 93, "#fde8c8"),
                                                       mia_bust(inset.cx - 4, inset.cy + 22, 0.95, wave=True)])] +
              [circle(inset.cx, inset.cy, 93, "none", stroke=INK, sw=2)])


def el_clip(key, cx, cy, r, items):
    from comix_kit import defs, el
    return "".join([defs(el("clipPath", [circle(cx, cy, r, "#000")], id=key)), g(items, clip=key)])


def captions(cut):
    for name, (box, _) in CAPTIONS.items():
        cut.caption(name, box)


def build():
    cut = Cutscene("intro")
    street(cut)
    dusty(cut)
    painting(cut)
    opening(cut)
    captions(cut)
    cut.ribbon()
    return cut.build()


if __name__ == "__main__":
    sys.exit(build().main())

#!/usr/bin/env python3
"""Café 1's room and furniture: the room (back wall and floor), the cooks' counter, the bar where clients order,
the tables and a few plants. Every piece has its plain look (skin "") and its look after the visual upgrade
(skin "up"); each is a picture of its own so that it can be redrawn alone."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, path, poly, rect  # noqa: E402

SKINS = {"": {"wood": PAL["caramel"], "top": PAL["sand"], "wall": PAL["paper"], "tile": PAL["butter"],
              "accent": PAL["cherry"]},
         "up": {"wood": PAL["cocoa"], "top": PAL["cream"], "wall": "#f4dcc8", "tile": "#f1c98f",
                "accent": PAL["teal"]}}


def room(c):
    items = [rect(0, 0, 1024, 768, c["tile"])]
    for row in range(13):
        for col in range(17):
            if (row + col) % 2 == 0:
                items.append(rect(col * 64, 170 + row * 48, 64, 48, PAL["white"], opacity=0.25))
    items += [rect(0, 0, 1024, 178, c["wall"]), rect(0, 170, 1024, 10, c["wood"])]
    for x in (90, 380, 670):
        items += [rect(x, 30, 150, 100, PAL["sky"], rx=6, stroke=c["wood"], sw=6),
                  path("M %d 30 v 100 M %d 80 h 150" % (x + 75, x), stroke=c["wood"], sw=4)]
    items += [path("M 0 18 h 1024", stroke=c["accent"], sw=6, opacity=0.6)]
    return items


def kitchen_counter(c):
    w, h = 560, 90
    return [rect(-w / 2, -h, w, h, c["wood"], rx=6, stroke=PAL["ink"], sw=2),
            rect(-w / 2 - 6, -h - 12, w + 12, 18, c["top"], rx=5, stroke=PAL["ink"], sw=2),
            path(" ".join("M %d %d v %d" % (x, -h + 14, h - 24) for x in range(-w // 2 + 40, w // 2, 80)),
                 stroke=PAL["ink"], sw=1.5, opacity=0.3)]


def bar_counter(c):
    w, h = 460, 70
    return [rect(-w / 2, -h, w, h, c["wood"], rx=6, stroke=PAL["ink"], sw=2),
            rect(-w / 2 - 6, -h - 14, w + 12, 20, c["top"], rx=5, stroke=PAL["ink"], sw=2),
            path("M %d %d h %d" % (-w / 2 + 10, -h / 2, w - 20), stroke=c["accent"], sw=5, opacity=0.7)]


def client_table(c):
    return [ellipse(0, -4, 56, 14, PAL["shadow"], opacity=0.15), rect(-6, -40, 12, 36, c["wood"]),
            ellipse(0, -44, 64, 24, c["top"], stroke=PAL["ink"], sw=2),
            ellipse(0, -48, 12, 5, c["accent"], opacity=0.8)]


def plant(c):
    return [rect(-16, -30, 32, 30, c["accent"], rx=4, stroke=PAL["ink"], sw=2),
            ellipse(-10, -48, 12, 20, PAL["sage"], stroke=PAL["ink"], sw=1.5),
            ellipse(10, -52, 12, 22, PAL["mint"], stroke=PAL["ink"], sw=1.5),
            ellipse(0, -64, 10, 18, PAL["sage"], stroke=PAL["ink"], sw=1.5)]


PIECES = {
    # part: (drawing, cell width, cell height, anchor x, anchor y)
    "cafe1_room": (room, 1024, 768, 0, 0),
    "cafe1_kitchen_counter": (kitchen_counter, 580, 110, 290, 106),
    "cafe1_bar_counter": (bar_counter, 480, 90, 240, 86),
    "cafe1_client_table": (client_table, 140, 80, 70, 76),
    "cafe1_plant": (plant, 60, 90, 30, 86),
}


def build():
    out = Output()
    for part, (draw, w, h, ax, ay) in PIECES.items():
        anm = Anm(part)
        for skin, colours in SKINS.items():
            name = part + ("_" + skin if skin else "")
            sheet = Sheet(name, "tex/%s.png" % name, w, h, ax, ay, columns=1)
            frame = sheet.add(draw(colours))
            anm.record(part + skin + "idle", sheet.stage_path, [frame], fps=0)
            out.picture(sheet)
        out.anm(anm)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

#!/usr/bin/env python3
"""The status indicators above the clients and cooks: speech bubbles, patience and tidiness meters and the
client's mood face."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, path, poly, rect  # noqa: E402

BUBBLES = {"client": PAL["white"], "multi_client": PAL["cream"], "aggro": PAL["peach"], "worker": PAL["white"],
           "broken": PAL["rose"]}


def bubble(fill, active):
    items = [path("M -28 -84 h 56 a 8 8 0 0 1 8 8 v 36 a 8 8 0 0 1 -8 8 h -18 l -10 12 l -2 -12 h -26 "
                  "a 8 8 0 0 1 -8 -8 v -36 a 8 8 0 0 1 8 -8 z", fill=fill, stroke=PAL["ink"], sw=2)]
    if active:
        items.insert(0, path("M -30 -87 h 60 a 10 10 0 0 1 10 10 v 38 a 10 10 0 0 1 -10 10 h -60 "
                             "a 10 10 0 0 1 -10 -10 v -38 a 10 10 0 0 1 10 -10 z", fill=PAL["honey"], opacity=0.6))
    return items


def meter(filled, total, colour):
    width = 6
    x0 = -(total * width) / 2
    items = [rect(x0 - 2, -8, total * width + 4, 10, PAL["ink"], rx=3, opacity=0.6)]
    for i in range(total):
        items.append(rect(x0 + i * width + 0.5, -6, width - 1, 6, colour if i < filled else PAL["grey"], rx=1))
    return items


def smile(colour, mood, vip):
    items = [circle(0, -10, 9, colour, stroke=PAL["ink"], sw=1.5)]
    for ex in (-3, 3):
        items.append(circle(ex, -12, 1.3, PAL["ink"]))
    mouth = {"green": "M -4 -7 q 4 4 8 0", "yellow": "M -4 -6 h 8", "red": "M -4 -5 q 4 -4 8 0",
             "freeze": "M -4 -6 q 2 -2 4 0 q 2 2 4 0"}[mood]
    items.append(path(mouth, stroke=PAL["ink"], sw=1.5))
    if vip:
        items.append(poly([(-7, -19), (-4, -25), (0, -20), (4, -25), (7, -19)], PAL["honey"], stroke=PAL["ink"],
                          sw=1))
    return items


def build():
    out = Output()
    sheet = Sheet("indicators", "tex/indicators.png", 80, 100, 40, 96, columns=10)
    image = sheet.stage_path
    anms = {name: Anm(name) for name in ("status_bubble", "status_hp_client", "status_hp_client_back",
                                         "status_hp_client_smile", "status_hp_worker", "status_hp_worker_back")}
    for name, fill in BUBBLES.items():
        anms["status_bubble"].record("status_bubble" + name, image, [sheet.add(bubble(fill, False))], fps=0)
        anms["status_bubble"].record("status_bubble" + name + "_active", image, [sheet.add(bubble(fill, True))],
                                     fps=0)
    colours = [PAL["cherry"], PAL["cherry"], PAL["honey"], PAL["honey"], PAL["mint"], PAL["mint"], PAL["mint"]]
    for n in range(7):
        anms["status_hp_client"].record("status_hp_clientpoint%02didle" % n, image,
                                        [sheet.add(meter(n, 6, colours[n]))], fps=0)
    for n in range(13):
        colour = PAL["cherry"] if n <= 3 else PAL["honey"] if n <= 7 else PAL["sky"]
        anms["status_hp_worker"].record("status_hp_workerpoint%02didle" % n, image,
                                        [sheet.add(meter(n, 12, colour))], fps=0)
    back = sheet.add([rect(-44, -10, 88, 14, PAL["paper"], rx=4, opacity=0.7)])
    anms["status_hp_client_back"].record("status_hp_client_backidle", image, [back], fps=0)
    anms["status_hp_worker_back"].record("status_hp_worker_backidle", image, [back], fps=0)
    for vip in (False, True):
        for mood, colour in (("green", PAL["mint"]), ("yellow", PAL["butter"]), ("red", PAL["tomato"]),
                             ("freeze", PAL["sky"])):
            name = "status_hp_client_smile%s%sidle" % ("vip_" if vip else "", mood)
            anms["status_hp_client_smile"].record(name, image, [sheet.add(smile(colour, mood, vip))], fps=0)
    out.picture(sheet)
    for a in anms.values():
        out.anm(a)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

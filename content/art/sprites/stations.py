#!/usr/bin/env python3
"""What stands in the café and is clicked or marked: the click marks, the dirt on the cooks' counters and its
cleaning, the client places at the bar (place mat, shadow, money), the tables' seat shadows, the wash stand, the
trash bin and the machines."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, path, poly, rect, wave  # noqa: E402

# Every static part answers to these animations, so that whatever its item plays it stays drawn.
STATIC_ANIMS = ["idle", "pack", "shadow", "activation", "deactivation", "ready"]
STATION_ANIMS = ["idle", "activation", "ready", "deactivation"]


def checkmark(t):
    s = 1 + 0.1 * wave(t)
    return [circle(0, -10, 11 * s, PAL["sage"], stroke=PAL["white"], sw=2),
            path("M -5 -10 L -1 -5 L 6 -15", stroke=PAL["white"], sw=3)]


def dirt():
    return [ellipse(-14, -4, 9, 4, PAL["cocoa"], opacity=0.55), ellipse(8, -2, 6, 3, PAL["cocoa"], opacity=0.45),
            circle(18, -6, 3, PAL["walnut"], opacity=0.5), ellipse(-2, -8, 4, 2, PAL["caramel"], opacity=0.6)]


def bubbles(t):
    items = []
    for k in range(5):
        phase = (t + k / 5) % 1
        items.append(circle(-20 + 10 * k, -6 - 30 * phase, 5 - 3 * phase, PAL["sky"], stroke=PAL["white"], sw=1,
                            opacity=1 - phase))
    return items


def wash_stand(state, t):
    items = [rect(-26, -70, 52, 70, PAL["sky"], rx=6, stroke=PAL["ink"], sw=2),
             rect(-22, -78, 44, 12, PAL["white"], rx=5, stroke=PAL["ink"], sw=1.5),
             rect(-6, -96, 6, 20, PAL["grey"], rx=2)]
    if state in ("ready", "idle"):
        items += [rect(10, -98, 6, 22, PAL["caramel"], rx=2, stroke=PAL["ink"], sw=1),
                  rect(6, -80, 14, 8, PAL["teal"], rx=2)]
    if state == "activation":
        items += [circle(-3, -70 + 10 * t, 2.5, PAL["sky"])]
    return items


def trash_bin(state, t):
    lid = -10 * (1 - abs(2 * t - 1)) if state == "activation" else 0
    return [poly([(-18, -48), (18, -48), (14, 0), (-14, 0)], PAL["grey"], stroke=PAL["ink"], sw=2),
            path("M -8 -40 L -6 -8 M 0 -40 L 0 -8 M 8 -40 L 6 -8", stroke=PAL["ink"], sw=1.2, opacity=0.4),
            rect(-21, -54 + lid, 42, 8, PAL["cocoa"], rx=3, stroke=PAL["ink"], sw=1.5)]


def machine(colour, label_colour, state, t):
    glow = PAL["butter"] if state in ("ready", "activation") else PAL["grey"]
    items = [rect(-28, -96, 56, 96, colour, rx=8, stroke=PAL["ink"], sw=2),
             rect(-20, -86, 40, 26, PAL["cream"], rx=4, stroke=PAL["ink"], sw=1.2),
             rect(-14, -80, 28, 8, label_colour, rx=2),
             rect(-14, -44, 28, 30, PAL["walnut"], rx=3),
             circle(18, -52, 4, glow, stroke=PAL["ink"], sw=1)]
    if state == "activation":
        items.append(rect(-3, -40, 6, 20 * t, label_colour))
    return items


def build():
    out = Output()
    sheet = Sheet("stations", "tex/stations.png", 96, 120, 48, 108, columns=10)
    image = sheet.stage_path
    anms = {}

    def anm(part):
        return anms.setdefault(part, Anm(part))

    def static(part, items, skins=("",)):
        frame = sheet.add(items, key=part)
        for skin in skins:
            for anim in STATIC_ANIMS:
                anm(part).record(part + skin + anim, image, [frame], fps=0)

    marks = [sheet.add(checkmark(i / 6), key=("check", i)) for i in range(6)]
    anm("checkmark").record("checkmarkidle", image, marks, fps=10)
    for i in (1, 2, 3, 4, 5, 6):
        static("soiling_table%02d" % i, dirt())
    static("soiling_floor01", [ellipse(0, 0, 22, 6, PAL["cocoa"], opacity=0.35)])
    static("soiling_front01", [path("M -20 -20 q 10 8 20 0 q 10 -8 20 0", stroke=PAL["cocoa"], sw=3, opacity=0.5)])
    clean = [sheet.add(bubbles(i / 8), key=("clean", i)) for i in range(8)]
    for part in ("cleaning", "cleaning_small"):
        anm(part).record(part + "activation", image, clean, fps=12, mode="forward")
    # Client places at the bar.
    static("bar", [rect(-22, -6, 44, 12, PAL["cream"], rx=4, stroke=PAL["caramel"], sw=2)])
    for n in range(1, 10):
        static("bar01_shadow%02d" % n, [ellipse(0, 0, 26, 8, PAL["shadow"], opacity=0.18)])
    coins = [sheet.add([circle(-6, -4 - 6 * min(1, i / 3), 6, PAL["honey"], stroke=PAL["ink"], sw=1.2),
                        circle(6, -2 - 4 * min(1, i / 3), 6, PAL["honey"], stroke=PAL["ink"], sw=1.2)],
                       key=("coins", i)) for i in range(5)]
    anm("client_money").record("client_moneyactivation", image, coins, fps=10, mode="forward")
    for n in range(1, 5):
        static("client_table01_shadow%02d" % n, [ellipse(0, 0, 20, 7, PAL["shadow"], opacity=0.18)])
    # Stations: the wash stand, the trash bin and the machines.
    for part, draw in (("wash_stand", wash_stand), ("trash_bin", trash_bin),
                       ("colamachine", lambda s, t: machine(PAL["cherry"], PAL["butter"], s, t)),
                       ("coffeemachine", lambda s, t: machine(PAL["walnut"], PAL["caramel"], s, t)),
                       ("candymachine", lambda s, t: machine(PAL["plum"], PAL["rose"], s, t))):
        for anim in STATION_ANIMS:
            count = 6 if anim == "activation" else 1
            frames = [sheet.add(draw(anim, i / count), key=(part, anim, i)) for i in range(count)]
            anm(part).record(part + anim, image, frames, fps=12,
                             mode="forward" if anim in ("activation", "deactivation") else "loop")
    # The money popup is a text part: its record only anchors the text.
    anm("cash").record("cashidle", image, [sheet.add([], key="empty")], fps=0)
    out.picture(sheet)
    for a in anms.values():
        out.anm(a)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

#!/usr/bin/env python3
"""The cooks behind the kitchen counter, one skin per worker configuration, in every state the worker's rules
play (part worker_up). Their legs stand behind the counter, so only the upper body is drawn with care."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, path, poly, rect, wave  # noqa: E402

W, H = 88, 170
AX, AY = 44, 164

SKINS = {
    # name: (jacket, hat band, skin tone, hair)
    "teacook": (PAL["white"], PAL["teal"], PAL["skin2"], PAL["walnut"]),
    "pastrycook": (PAL["white"], PAL["rose"], PAL["skin1"], PAL["honey"]),
    "sandwichcook": (PAL["white"], PAL["sage"], PAL["skin3"], PAL["ink"]),
}
# state: (frames, fps)
STATES = {
    "idle_green": (6, 6), "idle_red": (6, 6), "idle_broken_workplace": (6, 6),
    "ready_green_begin": (4, 10), "ready_green_end": (4, 10), "ready_green_action": (6, 10),
    "switch_idle": (3, 10), "switch_work": (3, 10), "cooking_idle": (6, 8),
    "cooking_process_01": (6, 10), "cooking_process_02": (6, 10), "cooking_process_03": (6, 10),
    "direct_character": (6, 8),
}


def cook(skin, state, t):
    jacket, band, tone, hair = SKINS[skin]
    items = []
    bob = wave(t) * 1.5
    slump = 10 if state == "idle_broken_workplace" else 0
    y = -60 + bob + slump
    # Body.
    items.append(poly([(-20, y - 50), (20, y - 50), (24, y + 10), (-24, y + 10)], jacket, stroke=PAL["ink"], sw=2))
    items.append(path("M 0 %s L 0 %s" % (y - 48, y + 8), stroke=PAL["grey"], sw=1.5))
    for by in (y - 38, y - 24, y - 10):
        items.append(circle(5, by, 2, band))
    # Arms by state.
    if state.startswith("cooking"):
        speed = {"cooking_idle": 0.5, "cooking_process_01": 1, "cooking_process_02": 2, "cooking_process_03": 1.5}[state]
        stir = wave(t * speed) * 8
        arms = ["M -18 %s l %s 26" % (y - 44, -6 + stir), "M 18 %s l %s 26" % (y - 44, 6 - stir)]
    elif state.startswith("ready"):
        lift = {"ready_green_begin": t, "ready_green_end": 1 - t, "ready_green_action": 1}[state]
        arms = ["M -18 %s l 6 %s" % (y - 44, 20 - 34 * lift), "M 18 %s l -6 %s" % (y - 44, 20 - 34 * lift)]
    elif state == "direct_character":
        arms = ["M -18 %s l -6 24" % (y - 44), "M 18 %s l 14 %s" % (y - 44, -18 - 6 * abs(wave(t)))]
    elif state == "idle_broken_workplace":
        arms = ["M -18 %s l -2 30" % (y - 44), "M 18 %s l 2 30" % (y - 44)]
    else:
        arms = ["M -18 %s l -5 26" % (y - 44), "M 18 %s l 5 26" % (y - 44)]
    for d in arms:
        items.append(path(d, stroke=jacket, sw=9))
        items.append(path(d, stroke=PAL["ink"], sw=1, opacity=0.3))
    # Head and hat.
    turn = {"switch_idle": -t, "switch_work": t}.get(state, 0) * 4
    hy = y - 66
    face = PAL["peach"] if state == "idle_red" else tone
    items.append(circle(turn, hy, 15, face, stroke=PAL["ink"], sw=2))
    items.append(path("M %s %s q 15 -10 30 0" % (turn - 15, hy - 6), fill=hair))
    items.append(rect(turn - 13, hy - 30, 26, 18, PAL["white"], rx=8, stroke=PAL["ink"], sw=1.5))
    items.append(rect(turn - 13, hy - 16, 26, 5, band))
    if state == "idle_broken_workplace":
        items.append(path("M %s %s l 4 2 M %s %s l -4 2" % (turn - 7, hy, turn + 7, hy), stroke=PAL["ink"], sw=2))
        items.append(path("M %s %s q 4 -3 8 0" % (turn - 4, hy + 8), stroke=PAL["ink"], sw=2))
        for k in range(3):
            items.append(circle(-20 + 20 * k, hy - 40 - 10 * ((t + k / 3) % 1), 4, PAL["grey"], opacity=0.5))
    else:
        for ex in (-5, 5):
            items.append(circle(turn + ex, hy, 2, PAL["ink"]))
        items.append(path("M %s %s q 4 4 8 0" % (turn - 4, hy + 6), stroke=PAL["ink"], sw=1.8))
    if state == "idle_red":
        items.append(ellipse(turn + 12, hy - 6, 2, 4, PAL["sky"]))
    return items


def build():
    out = Output()
    anm = Anm("worker_up")
    for skin in SKINS:
        sheet = Sheet("worker_" + skin, "tex/worker_%s.png" % skin, W, H, AX, AY, columns=12)
        for state, (count, fps) in STATES.items():
            frames = [sheet.add(cook(skin, state, i / count), key=(state, i)) for i in range(count)]
            anm.record("worker_up" + skin + state, sheet.stage_path, frames + frames[-1:], fps=fps, mode="forward")
        out.picture(sheet)
    out.anm(anm)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

#!/usr/bin/env python3
"""The clients, each skin in three layers (legs "down", body and arms "up", "head"), standing at the counter and
sitting at a table, seen from behind their right shoulder as they face the café (orientation tl). Every state is
a picture of its own named tex/<part><skin>tl<state>.png (heads with the variant 01 or 02 at the end), the names
under which the board loads a level's clients ahead of play. The skin "empty" is the free seat: it draws nothing."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, path, poly, rect, wave  # noqa: E402

W, H = 72, 130
AX, AY = 36, 124

SKINS = {
    # name: (top colour, trouser or skirt colour, hair colour, skin tone, hair style)
    "student": (PAL["sage"], PAL["sky"], PAL["butter"], PAL["skin1"], "short"),
    "granny": (PAL["plum"], PAL["grey"], "#d8d4cc", PAL["skin1"], "bun"),
    "clerk": (PAL["teal"], PAL["walnut"], PAL["walnut"], PAL["skin3"], "short"),
}
STAND_STATES = ["direct_green", "direct_yellow", "idle_green", "idle_yellow", "discontent", "idle_thinking",
                "scandal", "go_happy", "go_unhappy"]
SIT_STATES = STAND_STATES + ["eating_process"]
# One-shot states end so that the client's rules go on; the others repeat.
ONCE = {"direct_green", "direct_yellow", "scandal", "go_happy", "go_unhappy"}
FRAMES = 4


def offsets(state, i):
    """Shift of the whole figure in a frame: leaving clients walk off to the right and down."""
    t = i / FRAMES
    if state in ("go_happy", "go_unhappy"):
        return 10 * i, 4 * i
    if state == "scandal":
        return 0, -3 * abs(wave(t))
    return 0, 0


def down(skin, state, i, sitting):
    top, legs, hair, tone, style = SKINS[skin]
    ox, oy = offsets(state, i)
    t = i / FRAMES
    items = [ellipse(ox, oy, 18, 6, PAL["shadow"], opacity=0.2)]
    if sitting:
        items.append(rect(ox - 14, oy - 40, 28, 14, legs, rx=6, stroke=PAL["ink"], sw=1.5))
        items.append(rect(ox - 14, oy - 28, 8, 26, legs, rx=3, stroke=PAL["ink"], sw=1.2))
        items.append(rect(ox + 6, oy - 28, 8, 26, legs, rx=3, stroke=PAL["ink"], sw=1.2))
        return items
    walk = state in ("go_happy", "go_unhappy")
    for sign in (-1, 1):
        dx = sign * 6 + (sign * wave(t) * 5 if walk else 0)
        items.append(rect(ox + dx - 5, oy - 44, 10, 42, legs, rx=3, stroke=PAL["ink"], sw=1.2))
        items.append(rect(ox + dx - 6, oy - 6, 13, 6, PAL["walnut"], rx=3))
    return items


def up(skin, state, i, sitting):
    top, legs, hair, tone, style = SKINS[skin]
    ox, oy = offsets(state, i)
    base = -40 if sitting else -44
    t = i / FRAMES
    y = oy + base
    items = [poly([(ox - 15, y - 44), (ox + 15, y - 44), (ox + 18, y + 2), (ox - 18, y + 2)], top,
                  stroke=PAL["ink"], sw=2)]
    # Arms by state.
    if state == "scandal":
        lift = 8 * wave(t)
        arms = ["M %s %s l -12 %s" % (ox - 14, y - 40, -14 + lift), "M %s %s l 12 %s" % (ox + 14, y - 40, -14 - lift)]
    elif state == "discontent":
        arms = ["M %s %s l 12 10 l 14 -2" % (ox - 14, y - 36), "M %s %s l -12 10 l -14 -2" % (ox + 14, y - 36)]
    elif state == "idle_thinking":
        arms = ["M %s %s l -4 24" % (ox - 15, y - 38), "M %s %s l 4 14 l -10 -18" % (ox + 15, y - 38)]
    elif state in ("direct_green", "direct_yellow"):
        wave_y = -10 - 6 * abs(wave(t))
        arms = ["M %s %s l -4 24" % (ox - 15, y - 38), "M %s %s l 10 %s" % (ox + 15, y - 38, wave_y)]
    elif state == "eating_process":
        fork = -8 * abs(wave(t))
        arms = ["M %s %s l -4 24" % (ox - 15, y - 38), "M %s %s l 2 10 l -8 %s" % (ox + 15, y - 38, -16 + fork)]
    else:
        sway = wave(t) * 2 if state.startswith("go") else 0
        arms = ["M %s %s l %s 24" % (ox - 15, y - 38, -4 + sway), "M %s %s l %s 24" % (ox + 15, y - 38, 4 - sway)]
    for d in arms:
        items.append(path(d, stroke=top, sw=7))
        items.append(path(d, stroke=PAL["ink"], sw=1, opacity=0.25))
    return items


def head(skin, state, i, sitting, variant):
    top, legs, hair, tone, style = SKINS[skin]
    ox, oy = offsets(state, i)
    y = oy + (-40 if sitting else -44) - 58
    t = i / FRAMES
    nod = wave(t) * 1.5 if state.startswith("idle") else 0
    y += nod
    tilt = -3 if variant == 2 else 0
    items = [circle(ox + tilt, y, 14, tone, stroke=PAL["ink"], sw=2)]
    if style == "bun":
        items.append(path("M %s %s q 14 -18 28 0" % (ox + tilt - 14, y - 2), fill=hair))
        items.append(circle(ox + tilt + 2, y - 16, 6, hair, stroke=PAL["ink"], sw=1))
    else:
        items.append(path("M %s %s q 15 -20 30 2" % (ox + tilt - 15, y - 1), fill=hair, stroke=PAL["ink"], sw=1))
    # Face: eyes and mouth by mood.
    angry = state in ("discontent", "scandal", "go_unhappy")
    worried = state in ("direct_yellow", "idle_yellow")
    happy = state in ("direct_green", "go_happy", "eating_process")
    for ex in (-5, 5):
        items.append(circle(ox + tilt + ex, y + 2, 2, PAL["ink"]))
    if angry:
        items.append(path("M %s %s l 6 3 M %s %s l -6 3" % (ox + tilt - 9, y - 4, ox + tilt + 9, y - 4),
                          stroke=PAL["ink"], sw=2))
        items.append(path("M %s %s q 5 -4 10 0" % (ox + tilt - 5, y + 10), stroke=PAL["ink"], sw=2))
        items.append(circle(ox + tilt - 8, y + 7, 3, PAL["cherry"], opacity=0.5))
        items.append(circle(ox + tilt + 8, y + 7, 3, PAL["cherry"], opacity=0.5))
    elif worried:
        items.append(path("M %s %s h 8" % (ox + tilt - 4, y + 9), stroke=PAL["ink"], sw=2))
    elif state == "idle_thinking":
        items.append(circle(ox + tilt + 2, y + 9, 2, PAL["ink"]))
    else:
        depth = 5 if happy else 3
        items.append(path("M %s %s q 5 %s 10 0" % (ox + tilt - 5, y + 7, depth), stroke=PAL["ink"], sw=2))
    if variant == 2:
        items.append(rect(ox + tilt - 12, y - 2, 24, 2, PAL["ink"], opacity=0.5))   # glasses bar
    return items


def build():
    out = Output()
    anms = {name: Anm(name) for name in ("client_stand_up", "client_stand_down", "client_stand_head",
                                         "client_sitting_up", "client_sitting_down", "client_sitting_head")}

    def add(part, skin, state, draw, suffix=""):
        name = "%s%stl%s%s" % (part, skin, state, suffix)
        sheet = Sheet(name, "tex/%s.png" % name, W, H, AX, AY, columns=FRAMES)
        frames = [sheet.add(draw(i)) for i in range(FRAMES)]
        if state in ONCE:
            frames = frames + frames[-1:]
        anms[part].record(name, sheet.stage_path, frames, fps=8, mode="forward" if state in ONCE else "loop")
        out.picture(sheet)

    for skin in SKINS:
        for sitting, states in ((False, STAND_STATES), (True, SIT_STATES)):
            kind = "sitting" if sitting else "stand"
            for state in states:
                add("client_%s_down" % kind, skin, state, lambda i, s=state: down(skin, s, i, sitting))
                add("client_%s_up" % kind, skin, state, lambda i, s=state: up(skin, s, i, sitting))
                for variant in (1, 2):
                    add("client_%s_head" % kind, skin, state,
                        lambda i, s=state, v=variant: head(skin, s, i, sitting, v), suffix="%02d" % variant)
    # The free seat: one blank picture for every record of the empty skin.
    blank = Sheet("client_empty", "tex/client_empty.png", 4, 4, 0, 0, columns=1)
    frame = blank.add([])
    out.picture(blank)
    for part in ("client_sitting_up", "client_sitting_down", "client_sitting_head"):
        for state in SIT_STATES:
            if part.endswith("head"):
                for variant in (1, 2):
                    anms[part].record("%semptytl%s%02d" % (part, state, variant), blank.stage_path, [frame], fps=0)
            else:
                anms[part].record("%semptytl%s" % (part, state), blank.stage_path, [frame], fps=0)
    for anm in anms.values():
        out.anm(anm)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

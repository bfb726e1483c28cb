#!/usr/bin/env python3
"""The heroine: a waitress in a red dress and cream apron. Five orientations are drawn (t, tr, r, br, b); the
left-facing ones are their mirrors. Walks have 8 frames; the idles stand facing the player."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, group, path, poly, rect, wave  # noqa: E402

W, H = 72, 136
AX, AY = 36, 130
DRAWN = ["t", "tr", "r", "br", "b"]
MIRRORS = {"tl": "tr", "l": "r", "bl": "br"}
ORIENTS = ["t", "tr", "r", "br", "b", "bl", "l", "tl"]
IDLE = ["boss_idle_empty1", "boss_idle_empty2", "boss_idle_second", "boss_idle_full", "boss_idle_full_second"]
MOVE = ["boss_move_empty", "boss_move_second", "boss_move_full", "boss_move_full_second"]
WALK_FRAMES = 8

# How far the body turns sideways for each drawn orientation (0 front or back, 1 profile).
SIDE = {"t": 0.0, "tr": 0.6, "r": 1.0, "br": 0.6, "b": 0.0}
BACK = {"t": True, "tr": True, "r": False, "br": False, "b": False}


def heroine(orient, step, carry, breath=0.0, blink=False, look=0.0):
    """One pose, drawn around the feet at (0, 0). step: walk cycle position in [0, 1) or None standing;
    carry: 0 none, 1 right hand, 2 left hand, 3 both."""
    side = SIDE[orient]
    back = BACK[orient]
    items = [ellipse(0, 0, 22, 7, PAL["shadow"], opacity=0.22)]
    swing = wave(step) if step is not None else 0.0
    lift = abs(wave(step, 0.25)) * 3 if step is not None else 0.0
    body_y = -lift + breath
    # Legs: in profile they swing forwards and back, from the front they lift in turn.
    for sign in (-1, 1):
        if side > 0.5:
            dx = sign * swing * 9 * side
            items.append(rect(-4 + dx, -34 + body_y, 8, 34 - body_y, PAL["skin2"], rx=3))
            items.append(rect(-6 + dx, -6, 14, 6, PAL["walnut"], rx=3))
        else:
            up = max(0.0, sign * swing) * 5
            x = sign * 7 * (1 - side * 0.5)
            items.append(rect(x - 4, -34 + body_y, 8, 34 - up - body_y, PAL["skin2"], rx=3))
            items.append(rect(x - 6, -6 - up, 12, 6, PAL["walnut"], rx=3))

    def arm(sign, holding):
        shoulder_x = sign * (15 - 7 * side)
        if holding:
            hand = (shoulder_x + sign * 6 + side * 10, -70 + body_y)
        else:
            hand = (shoulder_x + sign * 3 - swing * sign * 6 * (1 - side) + swing * 8 * side, -50 + body_y)
        return path("M %d %d L %d %d" % (shoulder_x, -88 + body_y, hand[0], hand[1]), stroke=PAL["skin1"], sw=7)

    far_arm_sign = -1 if side > 0.3 else None
    # The arm behind the body in profile is drawn first.
    if far_arm_sign is not None:
        items.append(arm(far_arm_sign, carry in (2, 3)))
    # Dress and apron.
    dress = poly([(-15 + side * 3, -92 + body_y), (15 - side * 3, -92 + body_y), (22 - side * 4, -34 + body_y),
                  (-22 + side * 4, -34 + body_y)], PAL["cherry"], stroke=PAL["ink"], sw=2)
    items.append(dress)
    if not back:
        shift = side * 6
        items.append(poly([(-10 + shift, -80 + body_y), (10 + shift, -80 + body_y), (14 + shift, -38 + body_y),
                           (-14 + shift, -38 + body_y)], PAL["cream"], stroke=PAL["ink"], sw=1.5))
        items.append(rect(-4 + shift, -74 + body_y, 8, 6, PAL["rose"], rx=2))
    else:
        items.append(path("M %d %d q 6 8 12 0" % (-6, -64 + body_y), stroke=PAL["cream"], sw=3))
    # Near arms.
    if far_arm_sign is None:
        items.append(arm(-1, carry in (2, 3)))
        items.append(arm(1, carry in (1, 3)))
    else:
        items.append(arm(1, carry in (1, 3)))
    # Head: hair behind, face, hair in front.
    head_y = -108 + body_y
    items.append(circle(side * 2, head_y, 17, PAL["cocoa"]))
    if back:
        items.append(circle(side * 2, head_y + 1, 16, PAL["cocoa"], stroke=PAL["ink"], sw=2))
        items.append(circle(side * -6, head_y - 12, 8, PAL["walnut"]))
    else:
        face_x = side * 5 + look * 2
        items.append(circle(face_x, head_y + 2, 14, PAL["skin1"], stroke=PAL["ink"], sw=2))
        items.append(path("M %s %s q 14 -16 28 0" % (face_x - 14, head_y - 4), fill=PAL["cocoa"]))
        eye_y = head_y + 2
        for ex in ((-5, 5) if side < 0.5 else (7,)):
            x = face_x + ex + side * 2
            if blink:
                items.append(path("M %s %s h 4" % (x - 2, eye_y), stroke=PAL["ink"], sw=2))
            else:
                items.append(circle(x, eye_y, 2.2, PAL["ink"]))
        items.append(path("M %s %s q 3 3 6 0" % (face_x - 3 + side * 6, head_y + 9), stroke=PAL["cherry"], sw=1.6))
        items.append(circle(face_x - 8 + side * 6, head_y + 7, 2.5, PAL["rose"], opacity=0.6))
        # Ponytail shows behind the head from the side.
        if side > 0.3:
            items.append(ellipse(-14, head_y + 4, 5, 11, PAL["cocoa"], stroke=PAL["ink"], sw=1.5))
    # The cap.
    items.append(rect(side * 2 - 11, head_y - 19, 22, 6, PAL["cream"], rx=3, stroke=PAL["ink"], sw=1.2))
    return items


def build():
    out = Output()
    sheet = Sheet("heroine", "tex/heroine.png", W, H, AX, AY, columns=16)
    anm = Anm("boss")
    image = sheet.stage_path

    def pose(orient, *args, **kw):
        mirror = orient in MIRRORS
        drawn = MIRRORS.get(orient, orient)
        key = (orient, args, tuple(sorted(kw.items())))
        return sheet.add([group(heroine(drawn, *args, **kw), mirror=mirror)], key=key)

    for orient in ORIENTS:
        for anim in MOVE:
            carry = {"boss_move_empty": 0, "boss_move_full": 1, "boss_move_second": 2,
                     "boss_move_full_second": 3}[anim]
            frames = [pose(orient, i / WALK_FRAMES, carry) for i in range(WALK_FRAMES)]
            anm.record("boss" + orient + anim, image, frames + frames[:1], fps=14, mode="loop")
        for anim in IDLE:
            carry = {"boss_idle_empty1": 0, "boss_idle_empty2": 0, "boss_idle_full": 1, "boss_idle_second": 2,
                     "boss_idle_full_second": 3}[anim]
            if orient == "b" and anim == "boss_idle_empty1":
                frames = [pose(orient, None, 0, breath=b) for b in (0, 0.5, 1, 1.5, 1, 0.5, 0)]
            elif orient == "b" and anim == "boss_idle_empty2":
                frames = [pose(orient, None, 0), pose(orient, None, 0, blink=True), pose(orient, None, 0),
                          pose(orient, None, 0, look=-1), pose(orient, None, 0, look=1), pose(orient, None, 0)]
            else:
                frames = [pose(orient, None, carry, breath=b) for b in (0, 1, 0)]
            anm.record("boss" + orient + anim, image, frames, fps=6, mode="forward")
    out.picture(sheet)
    out.anm(anm)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

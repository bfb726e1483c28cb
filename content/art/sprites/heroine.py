#!/usr/bin/env python3
"""The heroine: a waitress with a high brown ponytail, a cherry dress, a cream apron and a white cap.

She is a small rig in three dimensions: joints are placed in her body's space (x to her left, y up from the
floor, z forward), turned by the yaw of an orientation and seen from a camera slightly above, so that every
orientation is the same figure. Five orientations are drawn (t, tr, r, br, b), each on a sheet of its own; tl, l
and bl are their mirror images: the walker plays them as records of their own, whose frames show the drawn
orientation's cells mirrored about her feet.

Walks have 8 frames. Her carrying hands hold still at the points where the held items are drawn (HANDS, the same
points as the held_items records of products.py), so that a plate never floats beside her hand. The idles start
and end on her rest pose: the board holds the first frame between two plays."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, fmt, group, path  # noqa: E402

W, H = 84, 148
AX, AY = 42, 142
DRAWN = {"b": 0, "br": 45, "r": 90, "tr": 135, "t": 180}
MIRRORS = {"bl": "br", "l": "r", "tl": "tr"}
ORIENTS = ["t", "tr", "r", "br", "b", "bl", "l", "tl"]
WALK_FRAMES = 8
# Carry per animation: which hands hold something ("full" the first hand, "second" the other).
MOVES = {"boss_move_empty": (), "boss_move_full": ("full",), "boss_move_second": ("second",),
         "boss_move_full_second": ("full", "second")}
IDLES = {"boss_idle_empty1": (), "boss_idle_empty2": (), "boss_idle_full": ("full",),
         "boss_idle_second": ("second",), "boss_idle_full_second": ("full", "second")}
# Where each hand holds its plate, from her feet, by drawn orientation (screen coordinates).
HANDS = {"b": {"full": (16, -66), "second": (-16, -66)}, "t": {"full": (16, -66), "second": (-16, -66)},
         "r": {"full": (18, -66), "second": (6, -70)}, "br": {"full": (18, -66), "second": (-8, -66)},
         "tr": {"full": (18, -66), "second": (-6, -68)}}

INK = PAL["ink"]
SKIN = PAL["skin1"]
SKIN_SHADE = "#e6b48c"
HAIR = PAL["cocoa"]
HAIR_DARK = PAL["walnut"]
DRESS = PAL["cherry"]
DRESS_SHADE = "#a8362f"
APRON = PAL["cream"]
SHOE = PAL["walnut"]
TILT = 0.28        # how much nearer points sit lower on the screen (the camera looks down a little)


class View:
    """Body space to the screen for one yaw (degrees; 0 faces the player, 90 faces right)."""

    def __init__(self, yaw):
        self.yaw = yaw
        a = math.radians(yaw)
        self.c, self.s = math.cos(a), math.sin(a)

    def depth(self, p):
        x, y, z = p
        return z * self.c - x * self.s

    def xy(self, p):
        x, y, z = p
        return x * self.c + z * self.s, -y + self.depth(p) * TILT

    def facing(self):
        """How much of her front the player sees: 1 front, 0 profile, -1 back."""
        return self.c


def pts(points):
    return " ".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)


def limb(points, width, fill, shade=None):
    """A rounded limb through screen points: an ink outline under a fill of the given width."""
    d = "M " + " L ".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)
    items = [path(d, stroke=INK, sw=width + 3.2)]
    items.append(path(d, stroke=fill, sw=width))
    if shade:
        items.append(path(d, stroke=shade, sw=width * 0.35, opacity=0.6))
    return items


def bend(a, b, out, amount):
    """The joint between screen points a and b, pushed sideways by amount (towards out's side)."""
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / length, dx / length
    if nx * out[0] + ny * out[1] < 0:
        nx, ny = -nx, -ny
    return mx + nx * amount, my + ny * amount


def pose(view, step=None, breath=0.0, look=0.0, blink=False, tidy=0.0, hands=()):
    """One frame of the heroine around her feet at (0, 0).

    step: walk cycle position in [0, 1) or None standing; breath: 0..1 chest rise; look: -1..1 head turn;
    blink: eyes shut; tidy: 0..1 a hand lifted to her cap; hands: the hand slots that carry something."""
    items = [ellipse(0, 1, 22, 6.5, PAL["shadow"], opacity=0.2)]
    phase = 2 * math.pi * step if step is not None else 0.0
    walking = step is not None
    bob = (1.6 * abs(math.cos(phase)) if walking else 0.0) + breath * 1.0
    body = []   # (depth, [svg items]) drawn far to near after the legs

    # Legs and shoes: the foot moving forward is lifted.
    legs = []
    for side in (1, -1):       # +1 her left
        swing = math.sin(phase + (0 if side > 0 else math.pi)) if walking else 0.0
        lift = max(0.0, math.cos(phase + (0 if side > 0 else math.pi))) * 5 if walking else 0.0
        hip = (5.5 * side, 50 - bob * 0.3, 0)
        ankle = (5.5 * side, 5 + lift, 13 * swing)
        knee = (5.5 * side, 27 + lift * 0.8, 6.5 * swing + 3 + lift * 0.6)
        toe = (5.5 * side, 2 + lift, 13 * swing + 7)
        h, k, a, t = (view.xy(p) for p in (hip, knee, ankle, toe))
        leg = limb([h, k, a], 7.5, SKIN)
        shoe_len = max(4.0, abs(t[0] - a[0]) + 4)
        shoe_x = (a[0] + t[0]) / 2
        leg.append(ellipse(shoe_x, a[1] + 1.5, shoe_len / 2 + 2.5, 3.6, SHOE, stroke=INK, sw=1.4))
        legs.append((view.depth(ankle) + side * 0.01, leg))
    for _, leg in sorted(legs, key=lambda e: e[0]):
        items += leg

    # The dress: a bodice and a flared skirt, turned with her.
    top = 94 - bob
    waist = 62 - bob
    hem = 33 - bob * 0.5
    width_front = abs(view.c)
    width_side = abs(view.s)
    sw_ = 14 * width_front + 9 * width_side       # half shoulder width on screen
    ww = 10 * width_front + 8 * width_side        # half waist width
    hw = 22 * width_front + 17 * width_side       # half hem width
    sway = math.sin(phase * 2) * 1.2 if walking else 0.0
    lean = 4 * view.s if walking else 0.0         # she leans into her walk
    cx_top = lean
    skirt = ("M %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" %
             (fmt(cx_top - sw_ + 1), fmt(-top + 3), fmt(-ww - 2), fmt(-waist + 6), fmt(-ww), fmt(-waist),
              fmt(-hw + sway), fmt(-hem), fmt(sway), fmt(-hem + 4), fmt(hw + sway), fmt(-hem),
              fmt(ww + 2), fmt(-waist + 6), fmt(cx_top + sw_ - 1), fmt(-top + 3),
              fmt(cx_top), fmt(-top - 3), fmt(cx_top - sw_ + 1), fmt(-top + 3)))
    dress = [path(skirt, fill=DRESS, stroke=INK, sw=2)]
    # A shade on the far side of the skirt.
    shade_side = 1 if view.s < 0 else -1
    dress.append(path("M %s %s L %s %s L %s %s Z" % (fmt(shade_side * ww * 0.9), fmt(-waist + 2),
                                                      fmt(shade_side * (hw - 3) + sway), fmt(-hem - 1),
                                                      fmt(shade_side * (hw * 0.45) + sway), fmt(-hem + 1)),
                      fill=DRESS_SHADE, opacity=0.55))
    front = view.facing()
    if front > -0.2:
        # Apron, collar and pocket, narrowing as she turns away.
        k = max(front, 0.0)
        ax = 5.5 * view.s + lean * 0.5
        aw = 9.5 * (0.3 + 0.7 * k)
        apron = ("M %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z" %
                 (fmt(ax - aw * 0.8), fmt(-waist + 2), fmt(ax + aw * 0.8), fmt(-waist + 2),
                  fmt(ax + aw * 1.5), fmt(-hem - 8), fmt(ax + aw * 1.2 + sway), fmt(-hem - 2),
                  fmt(ax + sway), fmt(-hem + 1), fmt(ax - aw * 1.2 + sway), fmt(-hem - 2)))
        dress.append(path(apron, fill=APRON, stroke=INK, sw=1.5))
        dress.append(path("M %s %s q %s 4 %s 0" % (fmt(ax - aw * 0.45), fmt(-waist + 13), fmt(aw * 0.45),
                                                   fmt(aw * 0.9)), stroke=PAL["rose"], sw=1.6))
        dress.append(path("M %s %s L %s %s" % (fmt(ax - aw * 0.9), fmt(-waist + 2), fmt(ax + aw * 0.9),
                                               fmt(-waist + 2)), stroke=APRON, sw=3.5))
        # Bib with a heart.
        dress.append(path("M %s %s L %s %s L %s %s L %s %s Z" %
                          (fmt(ax - aw * 0.7), fmt(-waist + 2), fmt(ax - aw * 0.6), fmt(-top + 9),
                           fmt(ax + aw * 0.6), fmt(-top + 9), fmt(ax + aw * 0.7), fmt(-waist + 2)),
                          fill=APRON, stroke=INK, sw=1.3))
        dress.append(path("M %s %s c -2.5 -3 -5 0 0 3.5 c 5 -3.5 2.5 -6.5 0 -3.5" % (fmt(ax), fmt(-top + 15)),
                          fill=PAL["cherry"]))
        # White collar.
        dress.append(path("M %s %s q %s 6 %s 0" % (fmt(cx_top - 7 * (0.5 + 0.5 * k)), fmt(-top + 1),
                                                   fmt(7 * (0.5 + 0.5 * k)), fmt(14 * (0.5 + 0.5 * k))),
                          fill=PAL["white"], stroke=INK, sw=1.2))
    else:
        # From behind: the apron's bow at her back.
        bx = -6 * view.s + lean * 0.3
        dress.append(path("M %s %s l -8 -4 l 0 8 Z M %s %s l 8 -4 l 0 8 Z" % (fmt(bx), fmt(-waist),
                                                                               fmt(bx), fmt(-waist)),
                          fill=APRON, stroke=INK, sw=1.3))
        dress.append(path("M %s %s l -4 12 M %s %s l 4 12" % (fmt(bx - 1), fmt(-waist + 2), fmt(bx + 1),
                                                             fmt(-waist + 2)), stroke=APRON, sw=3))
        dress.append(circle(bx, -waist, 2.6, APRON, stroke=INK, sw=1.2))
    body.append((0.0, dress))

    # Arms: a carrying hand goes to its plate's point; a free arm swings against the legs.
    shoulder_y = top - 3
    shoulders = {side: (12.8 * side, shoulder_y, 0) for side in (1, -1)}
    carried = {}
    targets = HANDS[{0: "b", 45: "br", 90: "r", 135: "tr", 180: "t"}[view.yaw]]
    free_sides = [1, -1]
    for slot in ("full", "second"):
        if slot in hands:
            tx, ty = targets[slot]
            side = min(free_sides, key=lambda s: abs(view.xy(shoulders[s])[0] + lean - tx))
            free_sides.remove(side)
            carried[side] = (tx, ty + 3)
    for side in (1, -1):
        sx, sy = view.xy(shoulders[side])
        sx += lean
        d = view.depth(shoulders[side])
        if side in carried:
            hand = carried[side]
            elbow = bend((sx, sy), hand, (side * view.c or 1, 1), 5)
            elbow = (elbow[0] + (sx - hand[0]) * 0.15, max(elbow[1], sy + 12))
            depth = 5.0
        elif tidy and side == -1:
            # A hand up to straighten her cap.
            hand = view.xy((9 * side, 124 + 2 * tidy, 6))
            elbow = view.xy((20 * side, 104, 4))
            hand = (hand[0] + lean, hand[1] - bob)
            elbow = (elbow[0] + lean, elbow[1] - bob)
            depth = 5.0
        else:
            swing = -math.sin(phase + (0 if side > 0 else math.pi)) if walking else 0.0
            hand3 = (16.5 * side, 56 - bob + breath * 0.5, 11 * swing + 1)
            elbow3 = (16 * side, 75 - bob, 4 * swing - 1)
            hand = view.xy(hand3)
            elbow = view.xy(elbow3)
            hand = (hand[0] + lean * 0.6, hand[1])
            elbow = (elbow[0] + lean * 0.8, elbow[1])
            depth = d - 0.5 if d < -1 else d + 0.5
        arm = []
        sleeve_end = ((sx * 2 + elbow[0]) / 3, (sy * 2 + elbow[1]) / 3)
        arm += limb([(sx, sy), elbow, hand], 5.5, SKIN)
        arm += limb([(sx, sy + 1), sleeve_end], 8, DRESS)
        arm.append(circle(sx + (sleeve_end[0] - sx) * 0.3, sy + 2, 5.2, DRESS, stroke=INK, sw=1.5))
        arm.append(circle(hand[0], hand[1], 3.6, SKIN, stroke=INK, sw=1.4))
        body.append((depth, arm))

    # Head: neck, hair behind, face, fringe, ponytail and cap.
    turn = look * 30
    head_view = View(view.yaw + turn)
    hx, hy = lean * 1.1, -(112 - bob)
    r = 15.5
    head = [path("M %s %s L %s %s" % (fmt(hx * 0.9), fmt(hy + 10), fmt(lean), fmt(-top + 2)), stroke=SKIN, sw=7),
            path("M %s %s L %s %s" % (fmt(hx * 0.9), fmt(hy + 10), fmt(lean), fmt(-top + 2)), stroke=INK, sw=1,
                 opacity=0.3)]
    tail_base = (0, 12, -r * 0.75)      # relative to the head centre, in head space
    tail_swing = math.sin(phase * 2 + 0.6) * 3 if walking else math.sin(breath * math.pi) * 1
    tail_d = head_view.depth(tail_base)
    tbx, tby = head_view.xy(tail_base)
    tail = [path("M %s %s q %s %s %s %s q %s %s %s %s Z" %
                 (fmt(hx + tbx - 4), fmt(hy + tby), fmt(4 + tail_swing), fmt(10),
                  fmt(-2 * head_view.s + tail_swing * 1.5), fmt(27), fmt(7 + tail_swing), fmt(-8),
                  fmt(8), fmt(-27)),
                 fill=HAIR, stroke=INK, sw=1.6),
            circle(hx + tbx, hy + tby, 3.4, DRESS, stroke=INK, sw=1.2)]
    if tail_d < 0:
        head += tail
    head.append(circle(hx, hy, r, HAIR, stroke=INK, sw=2))
    hf = head_view.facing()
    if hf > -0.35:
        # The face: an oval that slides round the head as she turns.
        fcx = hx + r * 0.42 * head_view.s
        frx = r * (0.8 - 0.25 * abs(head_view.s)) * min(1.0, 0.75 + hf)
        face = ellipse(fcx, hy + 3.5, frx, r * 0.72, SKIN)
        head.append(face)
        # Ear on the side she shows.
        if abs(head_view.s) > 0.3:
            ex = hx - r * 0.35 * head_view.s
            head.append(ellipse(ex, hy + 3, 2.6, 3.8, SKIN, stroke=INK, sw=1.2))
        # Fringe: a soft wave over the brow.
        fx = hx + r * 0.25 * head_view.s
        head.append(path("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" %
                         (fmt(hx - r * 0.98), fmt(hy + 1), fmt(hx - r * 0.9), fmt(hy - r * 1.05),
                          fmt(hx), fmt(hy - r * 1.02), fmt(hx + r * 0.9), fmt(hy - r * 1.05), fmt(hx + r * 0.98),
                          fmt(hy + 1), fmt(fx + 2), fmt(hy - 9), fmt(fx - 3), fmt(hy - 3)),
                         fill=HAIR))
        # Eyes, cheeks and mouth on the sphere.
        for lx in (-1, 1):
            p = (lx * r * 0.38, 1.5, r * 0.62)
            if head_view.depth(p) > r * 0.25:
                ex, ey = head_view.xy(p)
                ex += hx
                ey = hy + 2.5
                squash = max(0.35, head_view.depth(p) / r)
                if blink:
                    head.append(path("M %s %s q 2.2 1.6 4.4 0" % (fmt(ex - 2.2), fmt(ey)), stroke=INK, sw=1.6))
                else:
                    head.append(ellipse(ex, ey, 2.1 * squash + 0.3, 2.8, INK))
                    head.append(circle(ex + 0.7 * squash, ey - 1, 0.8, PAL["white"]))
                cx_, cy_ = head_view.xy((lx * r * 0.52, -4, r * 0.55))
                head.append(ellipse(cx_ + hx, hy + 7.5, 2.6 * squash, 1.7, PAL["rose"], opacity=0.75))
        if abs(head_view.s) > 0.5:
            nx_ = hx + r * 0.93 * head_view.s
            head.append(path("M %s %s q %s 2 0 4" % (fmt(nx_), fmt(hy + 2), fmt(2.2 * head_view.s)),
                             fill=SKIN, stroke=INK, sw=1.2))
        mp = (0, -7, r * 0.7)
        if head_view.depth(mp) > r * 0.2:
            mx, _ = head_view.xy(mp)
            head.append(path("M %s %s q 2.5 2.5 5 0" % (fmt(hx + mx - 2.5), fmt(hy + 9.5)), stroke=INK, sw=1.5))
    else:
        # From behind: strands.
        head.append(path("M %s %s q 2 8 0 14 M %s %s q -2 8 0 14" % (fmt(hx - 5), fmt(hy - 12), fmt(hx + 5),
                                                                      fmt(hy - 12)),
                         stroke=HAIR_DARK, sw=1.4, opacity=0.6))
    if tail_d >= 0:
        head += tail
    # The cap: a white band with a frill, tilted with her head.
    cap_y = hy - r * 0.78
    head.append(path("M %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" %
                     (fmt(hx - 11), fmt(cap_y + 2), fmt(hx), fmt(cap_y - 9), fmt(hx + 11), fmt(cap_y + 2),
                      fmt(hx + 9), fmt(cap_y + 5), fmt(hx), fmt(cap_y - 3), fmt(hx - 9), fmt(cap_y + 5)),
                     fill=PAL["white"], stroke=INK, sw=1.4))
    body.append((3.0, head))

    for _, shape in sorted(body, key=lambda e: e[0]):
        items += shape
    return items


def build():
    out = Output()
    anm = Anm("boss")
    sheets = {drawn: Sheet("heroine_" + drawn, "tex/heroine_%s.png" % drawn, W, H, AX, AY, columns=12)
              for drawn in DRAWN}
    for orient in ORIENTS:
        drawn = MIRRORS.get(orient, orient)
        view = View(DRAWN[drawn])
        mirrored = orient in MIRRORS
        sheet = sheets[drawn]

        def frame(key, **kw):
            return sheet.add([group(pose(view, **kw))], key=key)

        def record(name, frames, **kw):
            anm.record(name, sheet.stage_path, frames, mirrored=mirrored, **kw)

        for anim, hands in MOVES.items():
            frames = [frame(("walk", hands, i), step=i / WALK_FRAMES, hands=hands) for i in range(WALK_FRAMES)]
            record("boss" + orient + anim, frames, fps=15, mode="loop")
        for anim, hands in IDLES.items():
            if anim == "boss_idle_empty2":
                # A look round, a blink and a touch to her cap.
                steps = [dict(), dict(look=-0.4), dict(look=-0.8), dict(look=-0.8, blink=True), dict(look=-0.4),
                         dict(), dict(tidy=0.5), dict(tidy=1.0), dict(tidy=1.0, blink=True), dict(tidy=0.5),
                         dict(look=0.5), dict(look=0.5), dict()]
                frames = [frame(("idle2", tuple(sorted(s.items()))), **s) for s in steps]
                record("boss" + orient + anim, frames, fps=7, mode="forward")
            else:
                breaths = [0, 0.4, 0.8, 1.0, 0.8, 0.4, 0]
                frames = [frame(("idle", hands, b, i == 3 and not hands), breath=b, hands=hands,
                                blink=(i == 3 and not hands)) for i, b in enumerate(breaths)]
                record("boss" + orient + anim, frames, fps=6, mode="forward")
    for orient in ORIENTS:
        if orient in sheets:
            out.picture(sheets[orient])
    out.anm(anm)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

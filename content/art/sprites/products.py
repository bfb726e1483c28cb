#!/usr/bin/env python3
"""The café's products as small icons: what the heroine carries (part held_items: the plate 0000 and every
product, the joker "super" and the brush "wash", in each hand and orientation) and what the status bubbles show
(part status_production: every product, "ready", "think", "working" as a progress strip, "broken")."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, group, line, path, poly, rect  # noqa: E402

# Single products: part code -> drawing. Combinations are two singles side by side.
SINGLES = ["01", "02", "03", "04", "05", "06"]
ORIENTS = ["t", "tr", "r", "br", "b", "bl", "l", "tl"]
HAND_ANIMS = ["boss_idle_full", "boss_idle_second", "boss_move_full", "boss_move_second"]


def cup(color):
    return [path("M -9 -12 L 9 -12 L 7 2 L -7 2 Z", fill=PAL["white"], stroke=PAL["ink"], sw=1.6),
            rect(-8, -11, 16, 4, color),
            path("M 9 -8 q 6 1 0 7", stroke=PAL["ink"], sw=1.6)]


def single(code):
    if code == "01":   # tea
        return cup(PAL["teal"]) + [path("M -3 -16 q 2 -3 0 -6 M 3 -16 q 2 -3 0 -6", stroke=PAL["grey"], sw=1.2)]
    if code == "02":   # cupcake
        return [poly([(-8, -6), (8, -6), (6, 4), (-6, 4)], PAL["caramel"], stroke=PAL["ink"], sw=1.5),
                ellipse(0, -9, 10, 7, PAL["rose"], stroke=PAL["ink"], sw=1.5), circle(0, -17, 3, PAL["cherry"])]
    if code == "03":   # sandwich
        return [poly([(-11, 2), (11, 2), (0, -14)], PAL["butter"], stroke=PAL["ink"], sw=1.5),
                path("M -8 -2 L 8 -2", stroke=PAL["mint"], sw=3), path("M -5 -6 L 5 -6", stroke=PAL["tomato"], sw=2)]
    if code == "04":   # sweets
        return [circle(0, -6, 7, PAL["plum"], stroke=PAL["ink"], sw=1.5),
                poly([(-7, -6), (-13, -11), (-13, -1)], PAL["plum"], stroke=PAL["ink"], sw=1.2),
                poly([(7, -6), (13, -11), (13, -1)], PAL["plum"], stroke=PAL["ink"], sw=1.2)]
    if code == "05":   # lemonade
        return [poly([(-7, -16), (7, -16), (5, 3), (-5, 3)], PAL["butter"], stroke=PAL["ink"], sw=1.5),
                line(2, -16, 6, -22, PAL["cherry"], sw=2), circle(-2, -9, 2, PAL["white"], opacity=0.7)]
    if code == "06":   # coffee
        return cup(PAL["cocoa"]) + [ellipse(0, -12, 6, 1.5, PAL["cream"])]
    raise ValueError(code)


def product(code):
    """A four-digit code: NN00 a single, NNMM two singles joined."""
    if code == "super":
        return [poly([(0, -20), (5, -9), (16, -8), (7, -1), (10, 10), (0, 4), (-10, 10), (-7, -1), (-16, -8),
                      (-5, -9)], PAL["honey"], stroke=PAL["ink"], sw=1.5)]
    if code == "wash":
        return [rect(-3, -22, 6, 14, PAL["caramel"], rx=2, stroke=PAL["ink"], sw=1.2),
                rect(-9, -9, 18, 10, PAL["sky"], rx=3, stroke=PAL["ink"], sw=1.5),
                circle(-6, -12, 2.5, PAL["white"]), circle(4, -13, 2, PAL["white"])]
    if code == "0000":
        return [ellipse(0, 4, 16, 5, PAL["white"], stroke=PAL["grey"], sw=1.5)]
    a, b = code[:2], code[2:]
    if b == "00":
        return single(a)
    return [group(single(a), tx=-7, scale=0.8), group(single(b), tx=8, ty=2, scale=0.8)]


def codes():
    out = [s + "00" for s in SINGLES]
    for i, a in enumerate(SINGLES):
        for b in SINGLES[i + 1:]:
            out.append(a + b)
    return out


# Where each hand holds its plate, from the heroine's feet, by orientation (mirrored ones follow their side).
HANDS = {
    "b": ((16, -66), (-16, -66)), "t": ((16, -66), (-16, -66)),
    "r": ((18, -66), (6, -70)), "br": ((18, -66), (-8, -66)), "tr": ((18, -66), (-6, -68)),
    "l": ((-18, -66), (-6, -70)), "bl": ((-18, -66), (8, -66)), "tl": ((-18, -66), (6, -68)),
}


def build():
    out = Output()
    sheet = Sheet("products", "tex/products.png", 44, 44, 22, 32, columns=12)
    held = Anm("held_items")
    status = Anm("status_production")
    image = sheet.stage_path
    all_codes = ["0000"] + codes() + ["super", "wash"]
    icon = {code: sheet.add(product(code), key=code) for code in all_codes}
    for code in all_codes:
        for orient in ORIENTS:
            for anim in HAND_ANIMS:
                primary = anim.endswith("full")
                hx, hy = HANDS[orient][0 if primary else 1]
                x, y, w, h, dx, dy = icon[code]
                lift = -4 if code != "0000" else 0
                held.record("held_items" + orient + code + anim, image, [(x, y, w, h, dx + hx, dy + hy + lift)],
                            fps=0)
        if code != "0000":
            x, y, w, h, dx, dy = icon[code]
            status.record("status_production" + code, image, [(x, y, w, h, dx, dy - 30)], fps=0)
    # Bubble contents that are not products.
    think = sheet.add([circle(x, -8, 3, PAL["ink"]) for x in (-9, 0, 9)], key="think")
    ready = sheet.add([path("M -10 -8 L -3 0 L 11 -16", stroke=PAL["sage"], sw=5)], key="ready")
    broken = sheet.add([path("M -8 -16 L 8 0 M 8 -16 L -8 0", stroke=PAL["cherry"], sw=5)], key="broken")
    for name, f in (("think", think), ("ready", ready), ("broken", broken)):
        x, y, w, h, dx, dy = f
        status.record("status_production" + name, image, [(x, y, w, h, dx, dy - 30)], fps=0)
    steps = []
    for i in range(11):
        steps.append(sheet.add([rect(-16, -12, 32, 8, PAL["paper"], rx=3, stroke=PAL["ink"], sw=1.5),
                                rect(-15, -11, 30 * i / 10, 6, PAL["mint"], rx=2)], key="work%d" % i))
    status.record("status_productionworking", image, [(x, y, w, h, dx, dy - 30) for x, y, w, h, dx, dy in steps],
                  fps=0)
    out.picture(sheet)
    out.anm(held)
    out.anm(status)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

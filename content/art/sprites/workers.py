#!/usr/bin/env python3
"""The cooks behind the kitchen counter, one skin per worker configuration, in every state the worker's rules
play (part worker_up), and the two marks of their upgrades (parts worker_upgrade_1, the speed upgrade, and
worker_upgrade_2, the tidiness upgrade).

Only their upper body shows above the counter, so the rig is a figure seen from the front from the waist up:
shoulders, elbows and hands, a head that turns and nods, and the tool each cook works with (a teapot, a whisk and
bowl, a knife and board). Each cook is told apart by hat, hair and colour. The states start and end on the pose
the next one takes over from; the marks follow the cook's bob frame by frame, so that they stay pinned to the
chest."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, fmt, group, path, poly, rect  # noqa: E402

W, H = 100, 200
AX, AY = 50, 192
INK = PAL["ink"]
NAVY = "#2c4a78"
COUNTER = -84          # the counter top, from the cook's feet: hands and tools work just above it
UP = -10               # the upper body stands this much higher, so that the chest shows over the counter

SKINS = {
    "teacook": dict(skin=PAL["skin2"], hair=PAL["walnut"], hat="scarf", band=PAL["teal"], apron=PAL["teal"],
                    tool="teapot", face="lashes"),
    "pastrycook": dict(skin=PAL["skin1"], hair=PAL["honey"], hat="toque", band=PAL["rose"], apron=PAL["rose"],
                       tool="whisk", face="round"),
    "sandwichcook": dict(skin=PAL["skin3"], hair=INK, hat="cap", band=PAL["sage"], apron=PAL["sage"],
                         tool="knife", face="moustache"),
    # The Harbour Café's cooks: the fish cook in a knitted beanie with her frying pan, the soup cook in a knotted
    # kerchief and round glasses with his pot and ladle.
    "fishcook": dict(skin=PAL["skin1"], hair=PAL["cherry"], hat="beanie", band=NAVY, apron=NAVY, tool="pan",
                     face="freckles"),
    "soupcook": dict(skin=PAL["skin2"], hair=PAL["walnut"], hat="kerchief", band=PAL["tomato"], apron=PAL["caramel"],
                     tool="pot", face="glasses"),
    # The Garden Café's salad cook: a leafy bandana, freckles and a pair of wooden salad servers.
    "saladcook": dict(skin=PAL["skin1"], hair="#b4532a", hat="bandana", band="#7cb85a", apron="#5f9a44",
                      tool="servers", face="freckles"),
}
# state: (frames, fps, mode)
STATES = {
    "idle_green": (8, 6, "forward"), "idle_red": (8, 6, "forward"), "idle_broken_workplace": (8, 6, "loop"),
    "ready_green_begin": (8, 9, "forward"), "ready_green_end": (4, 10, "forward"),
    "ready_green_action": (8, 10, "loop"), "switch_idle": (4, 10, "forward"), "switch_work": (4, 10, "forward"),
    "cooking_idle": (8, 8, "forward"), "cooking_process_01": (8, 10, "forward"),
    "cooking_process_02": (8, 10, "forward"), "cooking_process_03": (8, 10, "forward"),
    "direct_character": (6, 8, "forward"),
}


def smooth(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def bump(t, a, b):
    """0 outside [a, b], rising to 1 and back inside it."""
    if t <= a or t >= b:
        return 0.0
    return math.sin(math.pi * (t - a) / (b - a))


def limb(points, width, fill):
    d = "M " + " L ".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)
    return [path(d, stroke=INK, sw=width + 3), path(d, stroke=fill, sw=width)]


# Hand places: rest (by the sides on the counter), work (together over the counter) and raised.
REST = {1: (25, COUNTER - 2), -1: (-25, COUNTER - 2)}
WORK = {1: (13, COUNTER - 6), -1: (-13, COUNTER - 6)}


def lerp(a, b, k):
    return a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k


def pose(state, t):
    """Hands (screen points by side, +1 the cook's left on the player's right), head turn, nod and tilt, body bob,
    the face and the tool's action."""
    p = dict(hands=dict(REST), bob=0.0, turn=0.0, nod=0.0, tilt=0.0, face="smile", tool="rest", mark=None,
             look_down=0.0, slump=0.0, blink=False)
    wave = math.sin(2 * math.pi * t)
    work = dict(WORK)
    if state == "idle_green":
        p["bob"] = 1.0 * math.sin(2 * math.pi * t)
        p["turn"] = -0.8 * bump(t, 0.05, 0.45) + 0.8 * bump(t, 0.5, 0.95)
        p["blink"] = 0.45 <= t < 0.55
    elif state == "idle_red":
        k = bump(t, 0.1, 0.9)
        p["hands"] = {1: lerp(REST[1], (12, -150 + UP), k), -1: REST[-1]}
        p["face"] = "tired"
        p["mark"] = "sweat"
        p["bob"] = -1.5 * k
        p["tilt"] = -5 * k
    elif state == "idle_broken_workplace":
        p["slump"] = 8
        p["hands"] = {1: (14, -126 + UP + 2 * wave), -1: (-14, -126 + UP - 2 * wave)}
        p["face"] = "dizzy"
        p["mark"] = "swirl"
        p["tilt"] = 6 * wave
        p["turn"] = 0.3 * wave
    elif state == "ready_green_begin":
        # Taps the service bell on the counter: ding.
        tap = bump(t, 0.15, 0.45)
        p["hands"] = {1: (20, COUNTER - 12 + 10 * tap), -1: REST[-1]}
        p["tool"] = "bell"
        p["bell"] = tap
        p["face"] = "grin"
        p["mark"] = "ding" if 0.3 <= t < 0.8 else None
        p["bob"] = 1.2 * bump(t, 0.4, 0.9)
    elif state == "ready_green_end":
        k = smooth(t * 1.3)
        p["hands"] = {1: lerp((20, COUNTER - 12), REST[1], k), -1: REST[-1]}
        p["tool"] = "bell" if t < 0.5 else "rest"
        p["bell"] = 0.0
        p["face"] = "grin"
    elif state == "ready_green_action":
        # Beckons the heroine with both hands.
        p["hands"] = {1: (30 + 4 * wave, -120 + UP - 6 * abs(wave)), -1: (-30 - 4 * wave, -120 + UP - 6 * abs(wave))}
        p["face"] = "grin"
        p["bob"] = 1.5 * abs(wave)
        p["mark"] = "sparkle"
    elif state in ("switch_idle", "switch_work"):
        k = t / 0.75 if state == "switch_work" else 1 - t / 0.75
        k = smooth(k)
        p["hands"] = {s: lerp(REST[s], work[s], k) for s in (1, -1)}
        p["look_down"] = k
        p["tool"] = "hold" if k > 0.5 else "rest"
    elif state.startswith("cooking"):
        p["look_down"] = 1.0
        p["tool"] = state
        p["face"] = "busy"
        n = {"cooking_idle": 1, "cooking_process_01": 2, "cooking_process_02": 2, "cooking_process_03": 1}[state]
        p["hands"] = dict(work)
        p["bob"] = 0.8 * math.sin(2 * math.pi * n * t)
        if state == "cooking_process_03":
            # Tastes: a spoon up to the mouth, a nod.
            k = bump(t, 0.1, 0.8)
            p["hands"] = {1: lerp(work[1], (8, -128 + UP), k), -1: work[-1]}
            p["look_down"] = 1 - k
            p["nod"] = 3 * bump(t, 0.55, 0.95)
            p["face"] = "taste" if k > 0.5 else "busy"
            p["tool"] = "spoon"
        p["phase"] = n * t
    elif state == "direct_character":
        # Turns to the player with a wave: frame 2 holds while the pointer stays.
        up = smooth(t / 0.34) * (1 - smooth((t - 0.7) / 0.3))
        p["hands"] = {1: lerp(REST[1], (30, -150 + UP), up), -1: REST[-1]}
        p["wave"] = math.sin(4 * math.pi * t) * up
        p["face"] = "grin"
        p["tilt"] = 4 * up
    return p


def tool_items(skin, p, hands):
    """The tool in the cook's hands for this pose."""
    k = SKINS[skin]
    items = []
    action = p["tool"]
    phase = p.get("phase", 0.0)
    lx, ly = hands[1]
    rx, ry = hands[-1]
    cx, cy = (lx + rx) / 2, (ly + ry) / 2
    if action == "bell":
        press = p.get("bell", 0.0)
        items.append(ellipse(20, COUNTER - 1, 9, 3, PAL["grey"], stroke=INK, sw=1.2))
        items.append(path("M 12 %s a 8 8 0 0 1 16 0 Z" % fmt(COUNTER - 2 + press), fill=PAL["honey"], stroke=INK,
                          sw=1.4))
        items.append(circle(20, COUNTER - 11 + press, 1.8, PAL["honey"], stroke=INK, sw=1))
        return items
    if action in ("rest", "spoon") and action != "spoon":
        return items
    tool = k["tool"]
    if action == "spoon":
        sx, sy = hands[1]
        items.append(path("M %s %s l -3 -9" % (fmt(sx), fmt(sy)), stroke=PAL["grey"], sw=2))
        items.append(ellipse(sx - 3.5, sy - 11, 2.5, 3.2, PAL["grey"], stroke=INK, sw=1))
        # The pot stays on the counter.
        items.append(ellipse(-12, COUNTER - 2, 12, 4, PAL["grey"], stroke=INK, sw=1.3))
        return items
    if tool == "teapot":
        tilt = 0.0
        if action == "cooking_process_01":
            tilt = 35 * bump(phase % 1, 0.1, 0.9)
        elif action == "cooking_idle":
            tilt = 8 * math.sin(2 * math.pi * phase)
        px, py = hands[1][0] - 4, hands[1][1] - 6
        pot = [ellipse(0, 0, 11, 8.5, PAL["white"], stroke=INK, sw=1.6),
               path("M 10 -2 q 8 -2 10 -8", stroke=INK, sw=4.5), path("M 10 -2 q 8 -2 10 -8", stroke=PAL["white"],
                                                                     sw=2.5),
               path("M -10 -4 q -7 2 -2 8", stroke=INK, sw=2),
               rect(-5, -11, 10, 3, k["band"], rx=1.5), circle(0, -12, 2, k["band"], stroke=INK, sw=1)]
        items.append(group(pot, px, py, rotate=tilt))
        # Cups on the counter, steaming while being filled.
        for cup_x in (-16, -28):
            items.append(path("M %s %s l 8 0 l -1 7 l -6 0 Z" % (fmt(cup_x - 4), fmt(COUNTER - 8)),
                              fill=PAL["white"], stroke=INK, sw=1.2))
        if tilt > 15:
            items.append(path("M %s %s q 2 6 0 12" % (fmt(px + 18), fmt(py - 2)), stroke=PAL["caramel"], sw=2))
        if action == "cooking_process_02":
            for i in range(3):
                items.append(circle(-20 + 4 * i, COUNTER - 14 - 6 * ((phase * 2 + i / 3) % 1), 1.8,
                                    PAL["sage"]))
    elif tool == "whisk":
        bowl_x = 0
        items.append(path("M %s %s a 15 11 0 0 0 30 0 Z" % (fmt(bowl_x - 15), fmt(COUNTER - 12)), fill=PAL["cream"],
                          stroke=INK, sw=1.6))
        items.append(ellipse(bowl_x, COUNTER - 12, 15, 3.5, PAL["butter"], stroke=INK, sw=1.3))
        if action.startswith("cooking") or action == "hold":
            speed = {"cooking_idle": 1, "cooking_process_01": 2, "cooking_process_02": 1}.get(action, 0)
            a = 2 * math.pi * phase * (2 if speed == 2 else 1)
            wx, wy = 6 * math.cos(a) * (1 if speed else 0), 2 * math.sin(a)
            if action == "cooking_process_02":
                # Sprinkles sugar over the bowl instead.
                sx_, sy_ = hands[1]
                items.append(rect(sx_ - 4, sy_ - 12, 8, 11, PAL["white"], rx=2, stroke=INK, sw=1.2))
                for i in range(3):
                    items.append(circle(sx_ - 3 + 3 * i, sy_ + 2 + 6 * ((phase * 2 + i / 3) % 1), 1.2, PAL["white"],
                                        stroke=INK, sw=0.5))
                return items
            hx_, hy_ = hands[-1]
            items.append(path("M %s %s L %s %s" % (fmt(hx_), fmt(hy_), fmt(bowl_x + wx), fmt(COUNTER - 14 + wy)),
                              stroke=PAL["grey"], sw=2))
            items.append(ellipse(bowl_x + wx, COUNTER - 15 + wy, 3.5, 5, "none", stroke=PAL["grey"], sw=1.5))
    elif tool == "pan":
        # A frying pan over the counter's burner; the fish flips, salt is shaken over it.
        items.append(ellipse(4, COUNTER - 1, 16, 3.5, "#4a4440", stroke=INK, sw=1.2))
        if action.startswith("cooking") or action == "hold":
            shake = 0.0
            if action == "cooking_idle":
                shake = 2.5 * math.sin(2 * math.pi * phase)
            px, py = 4 + shake, COUNTER - 6
            hx_, hy_ = hands[1]
            items.append(path("M %s %s L %s %s" % (fmt(px + 12), fmt(py), fmt(hx_), fmt(hy_)), stroke=INK, sw=4.5))
            items.append(path("M %s %s L %s %s" % (fmt(px + 12), fmt(py), fmt(hx_), fmt(hy_)), stroke=PAL["walnut"],
                              sw=2.5))
            items.append(ellipse(px, py, 14, 4.5, "#5a5450", stroke=INK, sw=1.5))
            lift = 0.0
            turn = 0.0
            if action == "cooking_process_01":
                k_ = bump(phase % 1, 0.1, 0.9)
                lift, turn = 22 * k_, 360 * (phase % 1)
            fish = [ellipse(0, 0, 8, 3.5, "#e0a060", stroke=INK, sw=1.1), poly([(7, 0), (12, -4), (12, 4)], "#d08848",
                                                                              stroke=INK, sw=1),
                    circle(-5, -0.8, 0.9, INK)]
            items.append(group(fish, px, py - 3 - lift, rotate=turn))
            if action == "cooking_process_02":
                sx_, sy_ = hands[-1]
                items.append(rect(sx_ - 3.5, sy_ - 11, 7, 10, PAL["white"], rx=2, stroke=INK, sw=1.1))
                for i in range(3):
                    items.append(circle(sx_ - 2 + 2 * i, sy_ + 1 + 7 * ((phase * 2 + i / 3) % 1), 0.9, INK))
            if action in ("cooking_idle", "cooking_process_01"):
                for i in range(2):
                    items.append(circle(px - 6 + 10 * i, py - 8 - 6 * ((phase * 2 + i / 2) % 1), 1.6, PAL["white"],
                                        stroke=PAL["grey"], sw=0.6))
    elif tool == "pot":
        # A big pot of chowder with a ladle; it bubbles, is stirred and gets its vegetables.
        items.append(path("M -20 %s L -17 %s Q 0 %s 17 %s L 20 %s Z" % (fmt(COUNTER - 22), fmt(COUNTER - 1),
                                                                      fmt(COUNTER + 2), fmt(COUNTER - 1),
                                                                      fmt(COUNTER - 22)),
                          fill="#8a8f96", stroke=INK, sw=1.6))
        items.append(ellipse(0, COUNTER - 22, 20, 4.5, "#f0e4c8", stroke=INK, sw=1.4))
        items.append(rect(-24, COUNTER - 19, 5, 3, "#6a6f76", rx=1, stroke=INK, sw=0.8))
        items.append(rect(19, COUNTER - 19, 5, 3, "#6a6f76", rx=1, stroke=INK, sw=0.8))
        if action.startswith("cooking") or action == "hold":
            speed = {"cooking_idle": 1, "cooking_process_01": 2}.get(action, 0)
            a = 2 * math.pi * phase * max(1, speed)
            lx_, ly_ = 7 * math.cos(a) * (1 if speed else 0.3), COUNTER - 23 + 1.5 * math.sin(a)
            hx_, hy_ = hands[1]
            items.append(path("M %s %s L %s %s" % (fmt(hx_), fmt(hy_), fmt(lx_), fmt(ly_)), stroke=PAL["grey"], sw=2.2))
            items.append(ellipse(lx_, ly_, 4, 2, PAL["grey"], stroke=INK, sw=0.8))
            for i in range(3):
                bx = -12 + 11 * i
                items.append(circle(bx, COUNTER - 24 - 2 * ((phase * (2 + speed) + i / 3) % 1), 1.4 + 0.4 * speed,
                                    PAL["white"], stroke="#c8b890", sw=0.6))
            if action == "cooking_process_02":
                # A handful of carrot and potato falls into the pot.
                sx_, sy_ = hands[-1]
                fall = (phase * 2) % 1
                items.append(rect(sx_ - 2, sy_ + 2 + 12 * fall, 4, 3, PAL["tomato"], rx=1, stroke=INK, sw=0.6))
                items.append(rect(sx_ + 2, sy_ + 5 + 10 * fall, 3.5, 3, PAL["butter"], rx=1, stroke=INK, sw=0.6))
            steam = "M %s %s q -3 -5 0 -10 q 3 -5 0 -10"
            for i, sx in enumerate((-8, 6)):
                items.append(path(steam % (fmt(sx), fmt(COUNTER - 30 - 4 * ((phase + i / 2) % 1))), stroke=PAL["white"],
                                  sw=2, opacity=0.8))
    elif tool == "servers":
        items += salad_bowl(action, phase, hands)
    elif tool == "knife":
        items.append(rect(-30, COUNTER - 6, 44, 6, PAL["caramel"], rx=2, stroke=INK, sw=1.4))
        if action.startswith("cooking") or action == "hold":
            # Bread and filling on the board.
            items.append(rect(-24, COUNTER - 12, 18, 6, PAL["butter"], rx=3, stroke=INK, sw=1.2))
            items.append(path("M -23 %s h 16" % fmt(COUNTER - 11), stroke=PAL["mint"], sw=2))
            chop = 0.0
            if action == "cooking_process_01":
                chop = abs(math.sin(2 * math.pi * phase * 2)) * 9
            elif action == "cooking_idle":
                chop = abs(math.sin(2 * math.pi * phase)) * 3
            kx, ky = hands[1][0] - 2, hands[1][1] - chop
            if action == "cooking_process_02":
                # Lays a tomato slice on the bread.
                sx_, sy_ = hands[-1]
                items.append(circle(sx_ + 2, sy_ - 2, 4, PAL["tomato"], stroke=INK, sw=1))
            items.append(path("M %s %s l -13 2" % (fmt(kx), fmt(ky)), stroke=PAL["grey"], sw=3.5))
            items.append(path("M %s %s l 5 -1" % (fmt(kx), fmt(ky)), stroke=PAL["cocoa"], sw=3.5))
    return items


def salad_bowl(action, phase, hands):
    """The salad cook's wooden bowl of leaves; the servers toss them, or a little bottle sprinkles dressing."""
    items = [path("M -20 %s a 20 12 0 0 0 40 0 Z" % fmt(COUNTER - 12), fill=PAL["caramel"], stroke=INK, sw=1.6),
             path("M -16 %s q 16 6 32 0" % fmt(COUNTER - 6), stroke=PAL["cocoa"], sw=1.2, opacity=0.6),
             ellipse(0, COUNTER - 12, 20, 4, "#4f8c3e", stroke=INK, sw=1.3)]
    toss = 0.0
    if action == "cooking_process_01":
        toss = abs(math.sin(2 * math.pi * phase * 2))
    elif action == "cooking_idle":
        toss = 0.3 * abs(math.sin(2 * math.pi * phase))
    leaves = [(-11, -2, "#7cc46a"), (-4, -5, "#5fae4e"), (4, -4, "#a8dc7a"), (11, -2, "#5fae4e"), (0, -1, "#7cc46a")]
    for k, (x, y, colour) in enumerate(leaves):
        lift = toss * (8 + 5 * ((k * 7) % 3))
        items.append(group([path("M -4 0 q 0 -5 4 -5 q 4 0 4 5 q -4 2 -8 0 Z", fill=colour, stroke=INK, sw=0.9)],
                           tx=x, ty=COUNTER - 13 + y - lift, rotate=(k * 47 + 300 * toss) % 360 - 180))
    for x, colour in ((-7, PAL["tomato"]), (7, PAL["cherry"])):
        items.append(circle(x, COUNTER - 14 - toss * 10, 2.6, colour, stroke=INK, sw=0.8))
    if action == "cooking_process_02":
        # Dressing: a small bottle tipped over the bowl, drops falling.
        bx, by = hands[1]
        items.append(group([rect(-3, -12, 6, 12, "#e8d870", rx=2, stroke=INK, sw=1.1),
                            rect(-1.5, -15, 3, 3, PAL["cocoa"], stroke=INK, sw=0.6)], tx=bx, ty=by, rotate=-120))
        for i in range(3):
            items.append(circle(bx - 8 + 2 * i, by + 4 + 8 * ((phase * 2 + i / 3) % 1), 1.3, "#e8c850", stroke=INK,
                                sw=0.4))
        return items
    if action.startswith("cooking") or action == "hold":
        for side in (1, -1):
            hx, hy = hands[side]
            tip_y = COUNTER - 12 - toss * 6
            items.append(path("M %s %s L %s %s" % (fmt(hx), fmt(hy), fmt(side * 6), fmt(tip_y)), stroke=PAL["caramel"],
                              sw=2.6))
            items.append(ellipse(side * 6, tip_y + 1, 3, 4, PAL["caramel"], stroke=INK, sw=0.9))
    return items


def cook(skin, state, t):
    k = SKINS[skin]
    p = pose(state, t)
    items = []
    y0 = p["bob"] + p["slump"]
    skin_c = k["skin"]
    # Body: a chef's jacket from the counter up to the shoulders, with the apron's bib.
    sh_y = -106 + UP + y0
    body = ("M -22 %s Q -25 %s -21 %s L 21 %s Q 25 %s 22 %s Q 0 %s -22 %s Z" %
            (fmt(COUNTER + 8), fmt(sh_y + 10), fmt(sh_y), fmt(sh_y), fmt(sh_y + 10), fmt(COUNTER + 8),
             fmt(COUNTER + 12), fmt(COUNTER + 8)))
    items.append(path(body, fill=PAL["white"], stroke=INK, sw=2))
    items.append(path("M -11 %s L -11 %s L 11 %s L 11 %s" % (fmt(COUNTER + 8), fmt(sh_y + 18), fmt(sh_y + 18),
                                                            fmt(COUNTER + 8)),
                      fill=k["apron"], stroke=INK, sw=1.5))
    items.append(path("M -11 %s L -18 %s M 11 %s L 18 %s" % (fmt(sh_y + 18), fmt(sh_y + 2), fmt(sh_y + 18),
                                                            fmt(sh_y + 2)), stroke=k["apron"], sw=2.5))
    for by in (sh_y + 8, sh_y + 14):
        items.append(circle(-15, by, 1.5, PAL["grey"]))
        items.append(circle(15, by, 1.5, PAL["grey"]))
    # Neck scarf in the cook's colour.
    items.append(path("M -8 %s q 8 6 16 0" % fmt(sh_y - 1), fill=k["band"], stroke=INK, sw=1.4))
    # Arms from the shoulders to the hands, elbows out.
    hands = p["hands"]
    arms = []
    for side in (1, -1):
        sx, sy = side * 19, sh_y + 5
        hx, hy = hands[side]
        hy += y0 * 0.5
        if state == "direct_character" and side == 1:
            hx += 3 * p.get("wave", 0.0)
        ex = sx + side * 7 + (hx - sx) * 0.35
        ey = max(sy + 10, (sy + hy) / 2 + 4)
        if hy < sy - 10:
            ey = (sy + hy) / 2 + 6
            ex = sx + side * 10
        arms.append((side, [(sx, sy), (ex, ey), (hx, hy)]))
    tools = tool_items(skin, p, {s: (pts[2][0], pts[2][1]) for s, pts in arms})
    # Head.
    turn = p["turn"]
    down = p["look_down"]
    hx0 = turn * 4
    hy0 = -128 + UP + y0 + down * 3 + p["nod"]
    r = 16
    head = []
    head.append(path("M 0 %s L 0 %s" % (fmt(sh_y + 1), fmt(hy0 + 10)), stroke=skin_c, sw=9))
    if k["hat"] == "scarf":
        head.append(circle(hx0 - 12, hy0 + 2, 7, k["hair"], stroke=INK, sw=1.5))   # a bun under the scarf
    elif k["hat"] == "bandana":
        head.append(path("M %s %s q -12 4 -9 20 q 6 -4 7 -14 Z" % (fmt(hx0 - 10), fmt(hy0 - 6)), fill=k["hair"],
                         stroke=INK, sw=1.4))   # a ponytail
    head.append(circle(hx0, hy0, r, skin_c, stroke=INK, sw=2))
    # Hair.
    head.append(path("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" %
                     (fmt(hx0 - r), fmt(hy0 + 1), fmt(hx0 - r), fmt(hy0 - r * 1.1), fmt(hx0), fmt(hy0 - r),
                      fmt(hx0 + r), fmt(hy0 - r * 1.1), fmt(hx0 + r), fmt(hy0 + 1), fmt(hx0 + 4), fmt(hy0 - 9),
                      fmt(hx0 - 6), fmt(hy0 - 6)), fill=k["hair"], stroke=INK, sw=1.2))
    # Ears.
    for side in (1, -1):
        head.append(ellipse(side * (r - 1) + hx0 * 0.3, hy0 + 3, 3, 4, skin_c, stroke=INK, sw=1.2))
    # Face.
    fx = hx0 + turn * 4
    ey = hy0 + 3 + down * 3
    face = p["face"]
    for side in (1, -1):
        ex = fx + side * 6
        if face == "dizzy":
            head.append(path("M %s %s l 4 4 M %s %s l -4 4" % (fmt(ex - 2), fmt(ey - 2), fmt(ex + 2), fmt(ey - 2)),
                             stroke=INK, sw=1.6))
        elif p["blink"] or down > 0.6 or face in ("taste",):
            head.append(path("M %s %s q 2.5 1.8 5 0" % (fmt(ex - 2.5), fmt(ey)), stroke=INK, sw=1.7))
        elif face == "grin":
            head.append(path("M %s %s q 2.5 -3 5 0" % (fmt(ex - 2.5), fmt(ey + 1)), stroke=INK, sw=1.8))
        elif face == "tired":
            head.append(ellipse(ex, ey + 0.5, 2, 2, INK))
            head.append(path("M %s %s h 5" % (fmt(ex - 2.5), fmt(ey - 1.5)), stroke=INK, sw=1.8))
        else:
            head.append(ellipse(ex, ey, 2, 2.7, INK))
            head.append(circle(ex + 0.6, ey - 1, 0.7, PAL["white"]))
        if k["face"] == "lashes" and face not in ("dizzy",):
            head.append(path("M %s %s l %s -2" % (fmt(ex + side * 2.5), fmt(ey - 1.5), fmt(side * 2.5)),
                             stroke=INK, sw=1.2))
        head.append(ellipse(ex + side * 2, ey + 6, 3, 1.8, PAL["rose"], opacity=0.7 if k["face"] == "round" else 0.5))
        if k["face"] == "freckles":
            for fx_, fy_ in ((0, 5), (2.5, 6.5), (4, 4.5)):
                head.append(circle(ex + side * fx_, ey + fy_, 0.6, PAL["cocoa"], opacity=0.8))
        elif k["face"] == "glasses":
            head.append(circle(ex, ey, 4, "none", stroke=INK, sw=1.3))
    my = hy0 + 11 + down * 2
    if face in ("grin",):
        head.append(path("M %s %s q 4.5 5 9 0 Z" % (fmt(fx - 4.5), fmt(my - 1)), fill=PAL["white"], stroke=INK,
                         sw=1.5))
    elif face in ("tired", "dizzy"):
        head.append(path("M %s %s q 3 -3 6 0 q 3 3 6 0" % (fmt(fx - 6), fmt(my)), stroke=INK, sw=1.5))
    elif face == "taste":
        head.append(ellipse(fx, my, 2.5, 2, PAL["walnut"], stroke=INK, sw=1.2))
    elif face == "busy":
        head.append(path("M %s %s q 3 1.5 6 0" % (fmt(fx - 3), fmt(my)), stroke=INK, sw=1.5))
    else:
        head.append(path("M %s %s q 4 3.5 8 0" % (fmt(fx - 4), fmt(my - 1)), stroke=INK, sw=1.6))
    if k["face"] == "glasses":
        head.append(path("M %s %s h 4" % (fmt(fx - 2), fmt(ey - 0.5)), stroke=INK, sw=1.2))
    if k["face"] == "moustache":
        head.append(path("M %s %s q 4 -3 6 1 q 2 -4 6 -1 q -2 4 -6 1 q -4 3 -6 -1 Z" % (fmt(fx - 6), fmt(my - 3)),
                         fill=k["hair"], stroke=INK, sw=0.8))
    # Hats.
    if k["hat"] == "toque":
        head.append(path("M %s %s q -10 -14 -2 -24 q 4 -8 10 -3 q 6 -7 12 -2 q 8 2 2 22 Z" %
                         (fmt(hx0 - 12), fmt(hy0 - 10)), fill=PAL["white"], stroke=INK, sw=1.6))
        head.append(rect(hx0 - 14, hy0 - 16, 28, 8, PAL["white"], rx=2, stroke=INK, sw=1.5))
        head.append(rect(hx0 - 14, hy0 - 12, 28, 3, k["band"]))
    elif k["hat"] == "scarf":
        head.append(path("M %s %s Q %s %s %s %s Z" % (fmt(hx0 - r - 1), fmt(hy0 - 3), fmt(hx0), fmt(hy0 - r * 1.9),
                                                     fmt(hx0 + r + 1), fmt(hy0 - 3)),
                         fill=k["band"], stroke=INK, sw=1.6))
        for dx in (-6, 2, 9):
            head.append(circle(hx0 + dx, hy0 - 10 + abs(dx) * 0.2, 1.6, PAL["white"]))
        head.append(path("M %s %s l 7 -2 l -1 7 Z" % (fmt(hx0 + r - 1), fmt(hy0 - 6)), fill=k["band"], stroke=INK,
                         sw=1.2))
    elif k["hat"] == "beanie":
        # A knitted beanie with a turned-up brim and ribs.
        head.append(path("M %s %s Q %s %s %s %s Z" % (fmt(hx0 - r - 1), fmt(hy0 - 4), fmt(hx0), fmt(hy0 - r * 2.1),
                                                     fmt(hx0 + r + 1), fmt(hy0 - 4)),
                         fill=k["band"], stroke=INK, sw=1.6))
        for dx in (-8, -3, 2, 7):
            head.append(path("M %s %s l %s -9" % (fmt(hx0 + dx), fmt(hy0 - 9), fmt(dx * 0.15)),
                             stroke="#4a6a9a", sw=1.2))
        head.append(rect(hx0 - r - 1, hy0 - 10, 2 * r + 2, 6, "#3f5f90", rx=3, stroke=INK, sw=1.4))
    elif k["hat"] == "kerchief":
        # A kerchief knotted at the back, with white dots.
        head.append(path("M %s %s Q %s %s %s %s Z" % (fmt(hx0 - r - 1), fmt(hy0 - 3), fmt(hx0), fmt(hy0 - r * 1.8),
                                                     fmt(hx0 + r + 1), fmt(hy0 - 3)),
                         fill=k["band"], stroke=INK, sw=1.6))
        for dx, dy in ((-8, -8), (-1, -12), (6, -9), (10, -5), (-11, -4)):
            head.append(circle(hx0 + dx, hy0 + dy, 1.3, PAL["white"]))
        head.append(path("M %s %s l -7 -3 l 1 7 Z M %s %s l -5 5 l 6 1 Z" % (
            fmt(hx0 - r + 1), fmt(hy0 - 6), fmt(hx0 - r + 1), fmt(hy0 - 6)), fill=k["band"], stroke=INK, sw=1.1))
    elif k["hat"] == "bandana":
        # A leafy headband over the hair, knotted at the side with its two ends sticking out.
        head.append(path("M %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" %
                         (fmt(hx0 - r), fmt(hy0 - 4), fmt(hx0), fmt(hy0 - 13), fmt(hx0 + r), fmt(hy0 - 4),
                          fmt(hx0 + r - 1), fmt(hy0 - 9), fmt(hx0), fmt(hy0 - 18), fmt(hx0 - r + 1), fmt(hy0 - 9)),
                         fill=k["band"], stroke=INK, sw=1.4))
        for dx in (-8, 0, 8):
            head.append(path("M %s %s q 2 -3 4 0 q -2 1.5 -4 0 Z" % (fmt(hx0 + dx - 2), fmt(hy0 - 10 + abs(dx) * 0.3)),
                             fill="#d8f0b0"))
        head.append(path("M %s %s l 8 -5 l -1 5 Z M %s %s l 7 3 l -4 3 Z" % (fmt(hx0 + r - 2), fmt(hy0 - 6),
                                                                          fmt(hx0 + r - 2), fmt(hy0 - 6)),
                         fill=k["band"], stroke=INK, sw=1.1))
    elif k["hat"] == "cap":
        head.append(path("M %s %s L %s %s L %s %s L %s %s Z" % (fmt(hx0 - r), fmt(hy0 - 7), fmt(hx0 - r + 3),
                                                              fmt(hy0 - 18), fmt(hx0 + r - 3), fmt(hy0 - 18),
                                                              fmt(hx0 + r), fmt(hy0 - 7)),
                         fill=PAL["white"], stroke=INK, sw=1.6))
        head.append(rect(hx0 - r, hy0 - 10, 2 * r, 3.5, k["band"]))
    if p["tilt"]:
        head = ['<g transform="rotate(%s %s %s)">' % (fmt(p["tilt"]), fmt(hx0), fmt(hy0 + r)) + "".join(head) +
                "</g>"]
    # Marks.
    mark = p["mark"]
    mx, my_ = hx0 + 22, hy0 - 22
    phase = t
    if mark == "sweat":
        for i in range(2):
            yy = hy0 - 6 + 10 * ((phase * 2 + i * 0.5) % 1)
            head.append(path("M %s %s q 3 5 0 6.5 q -3 -1.5 0 -6.5 Z" % (fmt(hx0 - r - 4 - 3 * i), fmt(yy)),
                             fill=PAL["sky"], stroke=INK, sw=1))
    elif mark == "swirl":
        a = 360 * phase
        head.append('<g transform="rotate(%s %s %s)">' % (fmt(a), fmt(hx0), fmt(hy0 - r - 8)) +
                    path("M %s %s a 6 3 0 1 1 0.1 0 M %s %s a 3 1.5 0 1 1 0.1 0" %
                         (fmt(hx0 - 6), fmt(hy0 - r - 8), fmt(hx0 - 3), fmt(hy0 - r - 8)),
                         stroke=PAL["grey"], sw=1.8) + "</g>")
        for i in range(3):
            aa = 2 * math.pi * (phase + i / 3)
            head.append(circle(hx0 + 12 * math.cos(aa), hy0 - r - 8 + 4 * math.sin(aa), 2.2, PAL["honey"],
                               stroke=INK, sw=0.8))
    elif mark == "ding":
        for i, (dx, dy) in enumerate(((-6, -4), (0, -8), (6, -4))):
            head.append(path("M %s %s l %s %s" % (fmt(20 + dx), fmt(COUNTER - 16 + dy), fmt(dx * 0.5),
                                                  fmt(dy * 0.6)), stroke=PAL["honey"], sw=2))
    elif mark == "sparkle":
        s = 3 + 1.5 * abs(math.sin(2 * math.pi * phase))
        head.append(path("M %s %s l 1 %s l %s 1 l %s 1 l -1 %s l -1 %s l %s -1 l %s -1 Z" %
                         (fmt(mx), fmt(my_ - s - 1), fmt(s), fmt(s), fmt(-s), fmt(s), fmt(-s), fmt(-s), fmt(s)),
                         fill=PAL["honey"], stroke=INK, sw=0.8))
    # Draw: tools behind the hands, arms over the body, head over all.
    items += [i for i in tools]
    for side, pts in arms:
        items += limb(pts, 8, PAL["white"])
        items.append(circle(pts[2][0], pts[2][1], 4.2, skin_c, stroke=INK, sw=1.4))
    items += head
    return items, sh_y


# The upgrade marks: badges pinned below the cook's shoulders (x, and y below the shoulder line).
MARK_PLACES = {"worker_upgrade_1": (12, 14), "worker_upgrade_2": (-12, 14)}



def placed(skin, x, y, scale=1.0, state="cooking_process_01", t=0.3):
    """One frame of a cook as a picture's group, where their feet would be at (x, y)."""
    return group(cook(skin, state, t)[0], tx=x, ty=y, scale=scale)


def speed_mark():
    """The speed upgrade: a gold badge with a lightning bolt."""
    return [circle(0, 0, 6.5, PAL["honey"], stroke=INK, sw=1.4),
            path("M 1 -5.5 l -4 5 l 3 0 l -2 5 l 5 -6 l -3 0 l 2 -4 Z", fill=PAL["white"], stroke=INK, sw=0.8)]


def tidiness_mark():
    """The tidiness upgrade: a mint badge with a sparkle."""
    return [circle(0, 0, 6.5, PAL["mint"], stroke=INK, sw=1.4),
            path("M 0 -6.2 l 1.2 3.8 l 3.8 1.2 l -3.8 1.2 l -1.2 3.8 l -1.2 -3.8 l -3.8 -1.2 l 3.8 -1.2 Z",
                 fill=PAL["white"], stroke=INK, sw=0.7)]


def build():
    out = Output()
    body_anm = Anm("worker_up")
    marks = {"worker_upgrade_1": (Anm("worker_upgrade_1"), speed_mark),
             "worker_upgrade_2": (Anm("worker_upgrade_2"), tidiness_mark)}
    mark_sheet = Sheet("worker_marks", "tex/worker_marks.png", 32, 32, 16, 16, columns=16)
    for skin in SKINS:
        sheet = Sheet("worker_" + skin, "tex/worker_%s.png" % skin, W, H, AX, AY, columns=12)
        for state, (count, fps, mode) in STATES.items():
            frames = []
            shoulders = []
            for i in range(count):
                items, sh_y = cook(skin, state, i / count)
                frames.append(sheet.add(items, key=(state, i)))
                shoulders.append(sh_y)
            body_anm.record("worker_up" + skin + state, sheet.stage_path, frames, fps=fps, mode=mode)
            # The marks: one small badge picture each, placed frame by frame where the body is.
            for part, (anm, draw) in marks.items():
                x, y, w, h, dx, dy = mark_sheet.add(draw(), key=part)
                mx, my = MARK_PLACES[part]
                anm.record(part + skin + state, mark_sheet.stage_path,
                           [(x, y, w, h, dx + mx, dy + round(sy + my)) for sy in shoulders], fps=fps, mode=mode)
        out.picture(sheet)
    out.picture(mark_sheet)
    out.anm(body_anm)
    for anm, _ in marks.values():
        out.anm(anm)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

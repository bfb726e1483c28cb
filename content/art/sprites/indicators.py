#!/usr/bin/env python3
"""The status indicators above the clients and cooks: speech bubbles (client, multi_client, aggro, worker, broken,
each with its "_active" look while the heroine carries what the bubble asks for), the clients' patience meter of
six points with its mood face (green, yellow, red and frozen, each also for a VIP) and the cooks' tidiness meter
of twelve points.

The meters' points are drawn white: the game tints them green, yellow, red or ice blue. Their holders are not
tinted. The bubbles are drawn around the middle that products.py centres its pictures on (BUBBLE_MIDDLE)."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, group, line, path, poly, rect  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from products import BUBBLE_MIDDLE  # noqa: E402

INK = PAL["ink"]
BW, BH = 74, 58          # the bubble's body
TAIL = (-6, 16)          # the tail's tip, from the body's lower middle


def speech_path(w, h, r, tail=True):
    """A rounded box with a tail at its bottom pointing down at the person."""
    x0, y0 = -w / 2, BUBBLE_MIDDLE - h / 2
    x1, y1 = w / 2, BUBBLE_MIDDLE + h / 2
    d = "M %g %g H %g A %g %g 0 0 1 %g %g V %g A %g %g 0 0 1 %g %g " % (
        x0 + r, y0, x1 - r, r, r, x1, y0 + r, y1 - r, r, r, x1 - r, y1)
    if tail:
        d += "H 4 L %g %g L -10 %g " % (TAIL[0], y1 + TAIL[1], y1)
    d += "H %g A %g %g 0 0 1 %g %g V %g A %g %g 0 0 1 %g %g Z" % (x0 + r, r, r, x0, y1 - r, y0 + r, r, r, x0 + r, y0)
    return d


def spiky_path(w, h):
    """An angry bubble: a jagged outline round the box and a sharp tail."""
    cx, cy = 0, BUBBLE_MIDDLE
    points = []
    n = 22
    for k in range(n):
        a = 2 * math.pi * k / n
        rx = w / 2 + (7 if k % 2 == 0 else 0)
        ry = h / 2 + (7 if k % 2 == 0 else 0)
        points.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return points


def bubble(kind, active):
    items = []
    if active:
        # The heroine carries what is asked for: a warm glow round the bubble.
        items.append(path(speech_path(BW + 14, BH + 14, 18, tail=False), fill=PAL["butter"], opacity=0.55))
        items.append(path(speech_path(BW + 7, BH + 7, 15, tail=False), fill=PAL["honey"], opacity=0.7))
    edge = PAL["honey"] if active else INK
    width = 3 if active else 2
    if kind == "aggro":
        items.append(poly(spiky_path(BW, BH), PAL["rose"], stroke=PAL["cherry"], sw=2.5))
        items.append(poly([(-10, BUBBLE_MIDDLE + 24), (0, BUBBLE_MIDDLE + 26), (-8, BUBBLE_MIDDLE + 44)],
                          PAL["rose"], stroke=PAL["cherry"], sw=2.5))
        items.append(ellipse(0, BUBBLE_MIDDLE, BW / 2 - 2, BH / 2 - 2, "#fbe3e3"))
        return items
    fill = {"client": PAL["white"], "multi_client": PAL["white"], "worker": "#fffaf0", "broken": "#fde4dc"}[kind]
    if kind == "multi_client":
        # More to come: a second bubble peeks out behind the first.
        items.append(group([path(speech_path(BW, BH, 12, tail=False), fill=PAL["paper"], stroke=edge,
                                 sw=width)], tx=7, ty=-7))
    items.append(path(speech_path(BW, BH, 12), fill=fill, stroke=edge, sw=width))
    items.append(path("M %g %g h %g" % (-BW / 2 + 10, BUBBLE_MIDDLE - BH / 2 + 5, BW - 26), stroke=PAL["white"],
                      sw=3, opacity=0.9))
    if kind == "broken":
        # A red border says: this counter needs cleaning before its cook can work.
        items.append(path(speech_path(BW - 8, BH - 8, 9, tail=False), stroke=PAL["cherry"], sw=2, opacity=0.8))
    if kind == "multi_client":
        items.append(circle(BW / 2 + 3, BUBBLE_MIDDLE - BH / 2 - 3, 8, PAL["cherry"], stroke=INK, sw=1.5))
        items.append(path("M %g %g h 8 M %g %g v 8" % (BW / 2 - 1, BUBBLE_MIDDLE - BH / 2 - 3, BW / 2 + 3,
                                                        BUBBLE_MIDDLE - BH / 2 - 7), stroke=PAL["white"], sw=2.2))
    return items


def meter_back(points, pip_w, gap):
    """The holder of a meter: a dark capsule with an empty slot for each point."""
    width = points * pip_w + (points - 1) * gap + 8
    x0 = -width / 2
    items = [rect(x0, -9, width, 12, INK, rx=6, opacity=0.85),
             rect(x0 + 1, -8, width - 2, 3, PAL["white"], rx=1.5, opacity=0.15)]
    for i in range(points):
        items.append(rect(x0 + 4 + i * (pip_w + gap), -6, pip_w, 6, "#6d5a4a", rx=2))
    return items


def meter(filled, points, pip_w, gap):
    """The points a meter shows, white for the tint; offset 2 pixels up from the holder's anchor."""
    width = points * pip_w + (points - 1) * gap + 8
    x0 = -width / 2
    items = []
    for i in range(filled):
        x = x0 + 4 + i * (pip_w + gap)
        items += [rect(x, -4, pip_w, 6, PAL["white"], rx=2),
                  rect(x + 1, -4, pip_w - 2, 2, "#ffffff"),
                  rect(x, 0, pip_w, 2, "#c8c8c8", rx=1)]
    return items


MOODS = {"green": "#8fd46a", "yellow": "#f5d547", "red": "#f0694e", "freeze": "#9fdcf2"}


def face(mood, vip):
    """The client's mood beside its patience meter."""
    items = [circle(0, -10, 10, MOODS[mood], stroke=INK, sw=1.6),
             path("M -6 -16 q 3 -3 7 -2", stroke=PAL["white"], sw=1.6, opacity=0.7)]
    if mood == "green":
        items += [path("M -5 -12 q 1.5 -2 3 0 M 2 -12 q 1.5 -2 3 0", stroke=INK, sw=1.4),
                  path("M -5 -7 q 5 6 10 0 Z", fill=PAL["white"], stroke=INK, sw=1.3)]
    elif mood == "yellow":
        items += [circle(-3.5, -12, 1.4, INK), circle(3.5, -12, 1.4, INK), line(-4, -6, 4, -6, INK, sw=1.5)]
    elif mood == "red":
        items += [line(-6, -15, -2, -13, INK, sw=1.4), line(6, -15, 2, -13, INK, sw=1.4),
                  circle(-3.5, -11, 1.4, INK), circle(3.5, -11, 1.4, INK),
                  path("M -4.5 -4.5 q 4.5 -5 9 0", stroke=INK, sw=1.6)]
    else:
        items += [circle(-3.5, -12, 1.4, INK), circle(3.5, -12, 1.4, INK),
                  path("M -5 -6 l 2.5 -1.5 l 2.5 1.5 l 2.5 -1.5 l 2.5 1.5", stroke=INK, sw=1.3),
                  poly([(-8, -18), (-5, -18.5), (-6.5, -14)], PAL["white"], stroke=PAL["sky"], sw=0.8),
                  poly([(3, -19.5), (6, -19), (4.5, -15)], PAL["white"], stroke=PAL["sky"], sw=0.8)]
    if vip:
        items.append(poly([(-8, -20), (-9, -29), (-4, -24), (0, -31), (4, -24), (9, -29), (8, -20)], PAL["honey"],
                          stroke=INK, sw=1.3))
        items.append(circle(0, -26, 1.4, PAL["cherry"]))
    return items


def build():
    out = Output()
    bubbles = Sheet("status_bubbles", "tex/status_bubbles.png", 104, 108, 52, 104, columns=5)
    meters = Sheet("status_meters", "tex/status_meters.png", 100, 44, 50, 34, columns=8)
    anms = {name: Anm(name) for name in ("status_bubble", "status_hp_client", "status_hp_client_back",
                                         "status_hp_client_smile", "status_hp_worker", "status_hp_worker_back")}
    for kind in ("client", "multi_client", "aggro", "worker", "broken"):
        for active in (False, True):
            name = "status_bubble" + kind + ("_active" if active else "")
            anms["status_bubble"].record(name, bubbles.stage_path, [bubbles.add(bubble(kind, active))], fps=0)
    client = dict(points=6, pip_w=8, gap=2)
    worker = dict(points=12, pip_w=5, gap=1.5)
    anms["status_hp_client_back"].record("status_hp_client_backidle", meters.stage_path,
                                         [meters.add(meter_back(**client))], fps=0)
    anms["status_hp_worker_back"].record("status_hp_worker_backidle", meters.stage_path,
                                         [meters.add(meter_back(**worker))], fps=0)
    # The points part stands 2 pixels over its holder in the scenes: its pictures are drawn 2 pixels lower.
    for n in range(7):
        x, y, w, h, dx, dy = meters.add([group(meter(n, **client), ty=2)])
        anms["status_hp_client"].record("status_hp_clientpoint%02didle" % n, meters.stage_path, [(x, y, w, h, dx, dy)],
                                        fps=0)
    for n in range(13):
        x, y, w, h, dx, dy = meters.add([group(meter(n, **worker), ty=2)])
        anms["status_hp_worker"].record("status_hp_workerpoint%02didle" % n, meters.stage_path, [(x, y, w, h, dx, dy)],
                                        fps=0)
    for vip in (False, True):
        for mood in ("green", "yellow", "red", "freeze"):
            name = "status_hp_client_smile%s%sidle" % ("vip_" if vip else "", mood)
            anms["status_hp_client_smile"].record(name, meters.stage_path, [meters.add(face(mood, vip))], fps=0)
    out.picture(bubbles)
    out.picture(meters)
    for a in anms.values():
        out.anm(a)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

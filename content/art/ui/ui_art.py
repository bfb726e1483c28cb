#!/usr/bin/env python3
"""The interface's pictures: the desk and the book of the menus, buttons in their four states, check boxes,
sliders, lists, panels, the heroine's portraits, the splash cards, café photos, briefing pictures, the career
marks and award icons, the HUD (clock faces, stage frames, task sheet, lives, bonus displays, splashes), the
mini-game pieces, the upgrade cards, the question icons and the cursors.

One house style: warm wood and paper, cream and butter surfaces with cocoa outlines, cherry and honey accents,
soft shadows under everything that stands up. Each picture is a file of its own (ui/NAME.png) so that it can be
redrawn alone (see content/art/drawn/); its size is the size of the widget that shows it."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Output, attrs, circle, ellipse, fmt, group, line, path, poly, rect, svg, text  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sprites"))
import products  # noqa: E402

OUT = Output()

# Shades of the palette used only by the interface.
UI = {
    "leather": "#8e3a2e",      # the book's cover
    "leather_dark": "#5e2418",
    "gold": "#e3b35a",         # tooling on the cover, medal rims
    "gold_dark": "#a8772c",
    "wood_light": "#a8693c",   # the desk
    "wood": "#85502c",
    "wood_dark": "#5c331b",
    "page": "#fbf1dc",
    "page_edge": "#eedcb4",
    "ice": "#bfe3f2",
    "frost": "#e8f6fc",
    "night": "#2c3a5a",
    "dusk": "#f4c48c",
}

BLURS = (1, 2, 3, 4, 6, 8, 12, 16, 24)


# --- SVG building blocks -------------------------------------------------------------------------------------

def el(tag, children=None, **kw):
    """Any SVG element; keyword names as in artkit.attrs (underscores become dashes)."""
    head = "<%s %s" % (tag, attrs(**kw)) if kw else "<" + tag
    if children is None:
        return head + "/>"
    return head + ">" + "".join(children) + "</%s>" % tag


def g(items, transform=None, opacity=None, filter_=None, clip=None):
    return el("g", list(items), transform=transform, opacity=opacity, filter=filter_,
              clip_path="url(#%s)" % clip if clip else None)


def tr(x, y, s=None, r=None):
    out = "translate(%s %s)" % (fmt(x), fmt(y))
    if r:
        out += " rotate(%s)" % fmt(r)
    if s is not None:
        out += " scale(%s)" % fmt(s)
    return out


def stops(pairs):
    out = []
    for p in pairs:
        offset, colour = p[0], p[1]
        alpha = p[2] if len(p) > 2 else None
        out.append(el("stop", offset=offset, stop_color=colour, stop_opacity=alpha))
    return out


def lin(id_, pairs, x1=0, y1=0, x2=0, y2=1, user=False):
    return el("linearGradient", stops(pairs), id=id_, x1=x1, y1=y1, x2=x2, y2=y2,
              gradientUnits="userSpaceOnUse" if user else None)


def rad(id_, pairs, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
    return el("radialGradient", stops(pairs), id=id_, cx=cx, cy=cy, r=r, fx=fx, fy=fy,
              gradientUnits="userSpaceOnUse" if user else None)


def defs(*items):
    return el("defs", list(items))


def clip(id_, items):
    return defs(el("clipPath", list(items), id=id_))


def url(id_):
    return "url(#%s)" % id_


def blur(items, sd, opacity=None, transform=None):
    """Items drawn soft: sd is one of BLURS (the filter is added to the picture by pic())."""
    return g(items, transform=transform, opacity=opacity, filter_="url(#blur%d)" % sd)


def shadow(items, sd=4, dx=0, dy=4, opacity=0.3):
    """A soft shadow of the items' shapes (drawn in black)."""
    return blur([g(items, transform=tr(dx, dy))], sd, opacity=opacity)


def noise(id_, fx, fy, octaves, seed, rgb, alpha):
    """A filter that turns a shape into tinted fractal noise of the given strength (grain of wood, paper)."""
    r, gg, b = (int(rgb[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    matrix = "0 0 0 0 %s 0 0 0 0 %s 0 0 0 0 %s 0 0 0 %s 0" % (fmt(r), fmt(gg), fmt(b), fmt(alpha))
    return el("filter", [el("feTurbulence", type="fractalNoise", baseFrequency="%s %s" % (fmt(fx), fmt(fy)),
                            numOctaves=octaves, seed=seed, result="n"),
                         el("feColorMatrix", type="matrix", values=matrix, **{"in": "n"}, result="c"),
                         el("feComposite", operator="in", in2="SourceGraphic", **{"in": "c"})],
              id=id_, x=0, y=0, width=1, height=1)


def rrect(x, y, w, h, r, fill, stroke=None, sw=None, opacity=None):
    return rect(x, y, w, h, fill, rx=r, stroke=stroke, sw=sw, opacity=opacity)


def label(x, y, content, size, fill, outline=None, ow=4, weight="bold", family="DejaVu Sans", anchor="middle",
          spacing=None):
    """A line of text, with an outline drawn under it when asked."""
    content = content.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    common = dict(x=x, y=y, font_size=size, text_anchor=anchor, font_weight=weight, font_family=family,
                  letter_spacing=spacing)
    out = []
    if outline:
        out.append(el("text", [content], fill=outline, stroke=outline, stroke_width=ow, stroke_linejoin="round",
                      **common))
    out.append(el("text", [content], fill=fill, **common))
    return "".join(out)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_path(cx, cy, s):
    """A heart about 2s wide, its point at (cx, cy + s)."""
    return ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % tuple(
        fmt(v) for v in (cx, cy + s,
                         cx - 0.55 * s, cy + 0.55 * s, cx - s, cy + 0.1 * s, cx - s, cy - 0.35 * s,
                         cx - s, cy - 0.85 * s, cx - 0.2 * s, cy - 1.0 * s, cx, cy - 0.5 * s,
                         cx + 0.2 * s, cy - 1.0 * s, cx + s, cy - 0.85 * s, cx + s, cy - 0.35 * s,
                         cx + s, cy + 0.1 * s, cx + 0.55 * s, cy + 0.55 * s, cx, cy + s)))


def pic(name, w, h, items):
    body = "".join(items)
    filters = [el("filter", [el("feGaussianBlur", stdDeviation=sd)], id="blur%d" % sd, x="-50%", y="-50%",
                  width="200%", height="200%") for sd in BLURS if "url(#blur%d)" % sd in body]
    OUT.picture(name, "ui/%s.png" % name, svg(w, h, ([defs(*filters)] if filters else []) + list(items)))


def cup(cx, cy, s=1.0, band=PAL["cherry"], steam=True):
    """The house's cup: the emblem of the title card, the cover and the load screens."""
    items = [ellipse(0, 40, 62, 11, PAL["shadow"], opacity=0.18),
             ellipse(0, 36, 58, 10, PAL["sand"], stroke=PAL["ink"], sw=4),
             path("M 38 -14 c 34 -4 34 40 -4 38", stroke=PAL["ink"], sw=13),
             path("M 38 -14 c 34 -4 34 40 -4 38", stroke=PAL["cream"], sw=5),
             path("M -44 -30 L 44 -30 L 36 24 Q 34 34 24 34 L -24 34 Q -34 34 -36 24 Z", fill=PAL["cream"],
                  stroke=PAL["ink"], sw=4),
             path("M -42 -18 L 42 -18 L 40 -4 L -40 -4 Z", fill=band),
             path("M -30 -24 L -26 22", stroke=PAL["white"], sw=5, opacity=0.7),
             ellipse(0, -30, 44, 7, PAL["cocoa"], stroke=PAL["ink"], sw=4)]
    if steam:
        items += [path("M -14 -46 c -10 -10 10 -16 0 -28 M 4 -44 c -10 -10 10 -16 0 -28 M 22 -46 c -10 -10 10 -16 "
                       "0 -28", stroke=PAL["white"], sw=5, opacity=0.75)]
    return group(items, tx=cx, ty=cy, scale=s)


def quill(cx, cy, s=1.0, r=0.0):
    """A writing quill: the game's second emblem (the book of the menus is written with it)."""
    barbs = " ".join("M 0 %d l %d %d" % (y, side * 18, -14) for y in range(28, -80, -14) for side in (-1, 1))
    items = [path("M 0 44 C -30 14 -32 -50 0 -96 C 28 -50 26 14 0 44 Z", fill=PAL["cream"], stroke=PAL["ink"], sw=3),
             path(barbs, stroke=PAL["sand"], sw=2),
             path("M 0 -90 L 0 80", stroke=PAL["ink"], sw=3),
             path("M 0 60 L 0 82", stroke=PAL["ink"], sw=5)]
    return group(items, tx=cx, ty=cy, scale=s, rotate=r)


# --- cursors ---------------------------------------------------------------------------------------------------

ARROW = [(2, 2), (2, 25), (8, 19.5), (12.5, 29), (17.5, 27), (13, 17.5), (21, 17.5)]


def cursors():
    for name, fill in (("cursor_normal", PAL["cream"]), ("cursor_active", PAL["honey"])):
        items = [shadow([poly(ARROW, PAL["shadow"])], sd=1, dx=1.5, dy=2, opacity=0.4),
                 poly(ARROW, fill, stroke=PAL["ink"], sw=2)]
        if name == "cursor_active":
            items += [path("M 6 9 L 6 18", stroke=PAL["white"], sw=2, opacity=0.8),
                      poly(star_points(25, 7, 6, 2.4, 4, -90), PAL["cherry"], stroke=PAL["ink"], sw=1)]
        pic(name, 32, 32, items)
    beam = "M 11 4 q 5 0 5 4 q 0 -4 5 -4 M 16 8 v 16 M 11 28 q 5 0 5 -4 q 0 4 5 4 M 13 16 h 6"
    pic("cursor_text", 32, 32, [path(beam, stroke=PAL["cream"], sw=5), path(beam, stroke=PAL["ink"], sw=2)])


# --- the desk and the book -----------------------------------------------------------------------------------

BOOK_W, BOOK_H = 475, 727
RIM = 12          # the cover showing around the pages
STACK = 6         # the edges of the pages under the open page


def desk_items():
    return [defs(lin("wood", [(0, UI["wood_light"]), (0.55, UI["wood"]), (1, UI["wood_dark"])]),
                  noise("grain", 0.003, 0.09, 3, 7, UI["wood_dark"], 0.9),
                  noise("fleck", 0.05, 0.6, 2, 3, "#ffe0b0", 0.35),
                  rad("lamp", [(0, "#ffe6b0", 0.45), (0.6, "#ffd080", 0.08), (1, "#000000", 0)], cx=0.35, cy=0.2,
                      r=0.8)),
             rect(0, 0, 1024, 768, url("wood")),
             el("rect", x=0, y=0, width=1024, height=768, fill="#000", filter=url("grain")),
             el("rect", x=0, y=0, width=1024, height=768, fill="#000", filter=url("fleck"))]


def desk():
    items = desk_items()
    # Boards: seams across the desk.
    for y in (150, 372, 590):
        items += [line(0, y, 1024, y + 6, UI["wood_dark"], sw=3, opacity=0.7),
                  line(0, y + 3, 1024, y + 9, UI["wood_light"], sw=1.5, opacity=0.5)]
    items.append(rect(0, 0, 1024, 768, url("lamp")))
    # What lies on the desk around the book: a cup of tea, a saucer with a spoon, a pencil and a few beans.
    items += [shadow([circle(958, 70, 58, "#000")], sd=8, dx=6, dy=10, opacity=0.35),
              circle(958, 70, 58, PAL["cream"], stroke=PAL["ink"], sw=3), circle(958, 70, 44, PAL["sand"]),
              circle(958, 70, 36, PAL["cream"], stroke=PAL["ink"], sw=3), circle(958, 70, 30, "#9a5a30"),
              ellipse(948, 60, 12, 6, PAL["white"], opacity=0.35),
              shadow([circle(70, 700, 60, "#000")], sd=8, dx=6, dy=10, opacity=0.35),
              circle(70, 700, 60, PAL["cream"], stroke=PAL["ink"], sw=3), circle(70, 700, 46, PAL["paper"]),
              path("M 20 640 L 110 742", stroke=PAL["grey"], sw=7), ellipse(26, 646, 11, 16, PAL["grey"]),
              shadow([path("M 1000 560 L 1010 760", stroke="#000", sw=12)], sd=4, dx=5, dy=5, opacity=0.35),
              path("M 1000 560 L 1010 760", stroke=PAL["honey"], sw=12), path("M 1000 560 l 0.5 10", stroke=PAL["ink"],
                                                                              sw=12)]
    for x, y, r in ((22, 140, 20), (12, 330, -30), (1004, 330, 40), (1012, 420, 10), (30, 520, 70)):
        items.append(g([ellipse(0, 0, 9, 6, "#4a2a16", stroke=PAL["ink"], sw=1.5),
                        path("M -7 0 q 7 -3 14 0", stroke="#2a160a", sw=1.5)], transform=tr(x, y, r=r)))
    pic("desk", 1024, 768, items)
    # Laid over the desk in the same dialog: the lamp's warm light and the dark of the room at the edges.
    pic("menu_frame", 1024, 768, [defs(rad("vig", [(0, "#000", 0), (0.7, "#000", 0), (1, "#1a0c04", 0.55)],
                                           cx=0.5, cy=0.45, r=0.75))
                                  , rect(0, 0, 1024, 768, url("vig"))])


def page_half(side):
    """One half of the open book: the cover's rim on the outer edges, the stacked page edges, the page with its
    lines and the shade of the gutter at the spine."""
    left = side == "left"
    w, h = BOOK_W, BOOK_H
    # Outer edge on the left for the left half, on the right for the right half.
    ox = 0 if left else w
    sgn = 1 if left else -1
    items = [defs(lin("gut", [(0, "#7a5030", 0), (0.7, "#7a5030", 0.06), (1, "#5a3018", 0.24)],
                      x1=0 if left else 1, x2=1 if left else 0, y1=0, y2=0),
                  lin("cov", [(0, UI["leather"]), (1, UI["leather_dark"])]),
                  noise("paper", 0.9, 0.9, 2, 5 if left else 6, "#b08850", 0.10))]
    # The cover: a dark red leather band on the outer, top and bottom edges.
    items.append(rect(0, 0, w, h, url("cov")))
    items.append(el("rect", x=0, y=0, width=w, height=h, fill="#000", filter=url("paper")))
    # Gold tooling on the rim.
    gx = 4 if left else w - 4
    items.append(path("M %d 4 L %d 4 M %d %d L %d %d M %d 4 L %d %d" % (
        gx, w if left else 0, gx, h - 4, w if left else 0, h - 4, gx, gx, h - 4), stroke=UI["gold"], sw=1.5,
        opacity=0.8))
    # Stacked pages under the open one.
    px0 = RIM if left else 0
    for i in range(STACK, 0, -1):
        inset = i * 1.0
        items.append(rect(px0 + (inset if left else 0), RIM - 2 + inset, w - RIM - inset, h - 2 * RIM + 4 - 2 * inset,
                          UI["page_edge"] if i % 2 else "#fff7e6", stroke="#c9a878", sw=0.6))
    pl = px0 + STACK + 1 if left else 0
    pw = w - RIM - STACK - 1
    pt, ph = RIM + STACK - 2, h - 2 * (RIM + STACK - 2)
    items += [rect(pl, pt, pw, ph, UI["page"]),
              el("rect", x=pl, y=pt, width=pw, height=ph, fill="#000", filter=url("paper"))]
    # Faint ruled lines and a margin, as in a café's order book.
    for y in range(110, ph, 34):
        items.append(line(pl + 30, pt + y, pl + pw - 30, pt + y, "#c8dbe6", sw=1, opacity=0.55))
    mx = pl + 52 if left else pl + pw - 52
    items.append(line(mx, pt + 20, mx, pt + ph - 20, "#e8a8a0", sw=1, opacity=0.5))
    # The gutter's shade towards the spine.
    gw = 44
    items.append(rect(w - gw if left else 0, pt, gw, ph, url("gut")))
    # A little ornament at the foot of the page.
    fx = pl + pw / 2
    items.append(g([path("M -40 0 q 20 -10 40 0 q 20 10 40 0", stroke=PAL["caramel"], sw=2, opacity=0.6),
                    circle(0, 0, 3, PAL["caramel"], opacity=0.6)], transform=tr(fx, pt + ph - 16)))
    return items


def book():
    pic("book_left", BOOK_W, BOOK_H, page_half("left"))
    pic("book_right", BOOK_W, BOOK_H, page_half("right"))
    # The turning sheet: drawn with its fold 73 pixels from its left edge (the code places it so), fading in
    # and out while it travels; the rest of the picture is clear.
    for name, back in (("pages_f", False), ("pages_b", True)):
        sgn = -1 if back else 1
        fold = 73
        curve = ("M {f} 0 C {a} 180 {a} 520 {f} 700 L {b} 700 C {c} 520 {c} 180 {b} 0 Z").format(
            f=fold, a=fold + sgn * 22, b=fold + sgn * 70, c=fold + sgn * 92)
        items = [defs(lin("sheet", [(0, "#d9c090"), (0.35, UI["page"]), (0.8, "#fffaf0"), (1, "#e8d4a8")],
                          x1=0 if not back else 1, x2=1 if not back else 0, y1=0, y2=0)),
                 blur([path(curve, fill="#000")], 8, opacity=0.35, transform=tr(sgn * 10, 6)),
                 path(curve, fill=url("sheet"), stroke="#c9a878", sw=1.5)]
        pic(name, BOOK_W, BOOK_H, items)
    # Laid over the whole open book while a page turns: the cover's rim all round and the edges of the pages
    # stacked under both halves, clear inside, so that the turning pages never show a bare edge.
    w, h = 2 * BOOK_W, BOOK_H
    items = [defs(lin("cov", [(0, UI["leather"]), (1, UI["leather_dark"])])),
             el("path", d="M 0 0 L %d 0 L %d %d L 0 %d Z M %d %d L %d %d L %d %d L %d %d Z" % (
                 w, w, h, h, RIM, RIM - 2, RIM, h - RIM + 2, w - RIM, h - RIM + 2, w - RIM, RIM - 2),
                fill=url("cov"), fill_rule="evenodd"),
             rect(4, 4, w - 8, h - 8, "none", stroke=UI["gold"], sw=1.5, opacity=0.8)]
    for i in range(STACK, 0, -1):
        items += [line(RIM + i, RIM + i, RIM + i, h - RIM - i, "#c9a878", sw=0.8),
                  line(w - RIM - i, RIM + i, w - RIM - i, h - RIM - i, "#c9a878", sw=0.8)]
    pic("f_cover", w, h, items)
    # Over the whole open book: the spine's shade, the crease itself (solid, so that nothing behind the book
    # shows between its halves) and the lamp's light on the paper.
    pic("ice", 950, 727, [defs(lin("spine", [(0, "#3a1a08", 0), (0.5, "#3a1a08", 0.2), (1, "#3a1a08", 0)],
                                   x1=0, x2=1, y1=0, y2=0),
                               rad("shine", [(0, "#fff8e0", 0.16), (1, "#fff8e0", 0)], cx=0.3, cy=0.15, r=0.6)),
                          rect(0, 0, 950, 727, url("shine")),
                          rect(459, 8, 32, 711, url("spine")),
                          rect(473, 0, 4, 727, UI["leather_dark"]),
                          rect(473, RIM - 2, 4, 727 - 2 * (RIM - 2), "#a88866"),
                          line(475, RIM - 2, 475, 727 - RIM + 2, "#7a5030", sw=1.5)])


# --- buttons and controls ------------------------------------------------------------------------------------

# The four states of every button: body gradient (top, bottom), outline, highlight strength, press depth, shadow.
STATE_LOOK = {
    "n": dict(top="#ffeaa6", bottom=PAL["honey"], edge=PAL["walnut"], shine=0.55, press=0, shadow=0.35),
    "o": dict(top="#fff6d2", bottom="#ffc75a", edge=PAL["cocoa"], shine=0.7, press=0, shadow=0.45, glow=True),
    "d": dict(top="#e9a650", bottom=PAL["caramel"], edge=PAL["walnut"], shine=0.15, press=2, shadow=0.15),
    "x": dict(top="#eee6d8", bottom="#cfc3b2", edge="#9a8c80", shine=0.25, press=0, shadow=0.15),
}
STATES = ("n", "o", "d", "x")


def pill(w, h, state, r=None, top=None, bottom=None):
    """A raised button body filling a w x h picture (its shadow included)."""
    look = STATE_LOOK[state]
    r = (h - 5) / 2 if r is None else r
    p = look["press"]
    bh = h - 5
    gid = "body" + state
    items = [defs(lin(gid, [(0, top or look["top"]), (1, bottom or look["bottom"])]))]
    if look.get("glow"):
        items.append(blur([rrect(2, 1, w - 4, bh + 2, r, "#fff0b0")], 2, opacity=0.9))
    items += [blur([rrect(3, 4, w - 6, bh, r, "#000")], 1, opacity=look["shadow"]),
              rrect(1.5, 1.5 + p, w - 3, bh - 1, r, url(gid), stroke=look["edge"], sw=2.5),
              rrect(6, 4 + p, w - 12, bh * 0.42, min(r, bh * 0.21), PAL["white"], opacity=look["shine"] * 0.6),
              path("M %s %s L %s %s" % (fmt(r + 2), fmt(bh - 2 + p), fmt(w - r - 2), fmt(bh - 2 + p)),
                   stroke="#000", sw=2, opacity=0.08)]
    if state == "d":
        items.append(rrect(3, 3 + p, w - 6, bh - 4, r, "none", stroke="#7a4a2a", sw=2, opacity=0.35))
    return items


def buttons():
    for prefix, w, h in (("btn", 220, 52), ("btn_small", 130, 44)):
        for s in STATES:
            pic("%s_%s" % (prefix, s), w, h, pill(w, h, s))
    # The round button of the HUD opens the upgrade picker: an arrow pointing up.
    for s in STATES:
        arrow = poly([(24, 10), (35, 23), (29, 23), (29, 34), (19, 34), (19, 23), (13, 23)],
                     PAL["cherry"] if s != "x" else PAL["grey"], stroke=PAL["ink"], sw=2)
        p = STATE_LOOK[s]["press"]
        pic("btn_round_%s" % s, 48, 48, pill(48, 48, s, r=21.5) + [g([arrow], transform=tr(0, p - 1.5))])
    # Day buttons: leaves of a calendar with a red binding.
    for s in STATES:
        look = STATE_LOOK[s]
        p = look["press"]
        paper = {"n": PAL["cream"], "o": "#fff0bc", "d": PAL["sand"], "x": "#e2dbd0"}[s]
        band = {"n": PAL["cherry"], "o": PAL["tomato"], "d": "#a83a30", "x": "#b0a498"}[s]
        items = [blur([rrect(4, 5, 56, 44, 6, "#000")], 1, opacity=look["shadow"]),
                 rrect(3, 2 + p, 58, 45, 6, paper, stroke=look["edge"], sw=2),
                 path("M 3 %s q 0 -6 6 -6 L 55 %s q 6 0 6 6 L 61 %s L 3 %s Z" % (
                     fmt(8 + p), fmt(2 + p), fmt(13 + p), fmt(13 + p)), fill=band, stroke=look["edge"], sw=2),
                 circle(18, 7.5 + p, 2.2, PAL["ink"], opacity=0.6), circle(46, 7.5 + p, 2.2, PAL["ink"], opacity=0.6),
                 line(10, 42 + p, 54, 42 + p, PAL["sand"], sw=1.5)]
        if s == "o":
            items.insert(0, blur([rrect(2, 1, 60, 48, 8, "#fff0b0")], 2))
        pic("day_%s" % s, 64, 52, items)
    # Café tabs: index tabs standing up from the top of the book.
    for s in STATES:
        look = STATE_LOOK[s]
        body = {"n": ("#f8c4a0", PAL["peach"]), "o": ("#fff0c0", PAL["honey"]), "d": (PAL["tomato"], PAL["cherry"]),
                "x": ("#e6dcd0", "#c8bcae")}[s]
        shape = "M 4 46 L 4 14 Q 4 3 16 3 L 134 3 Q 146 3 146 14 L 146 46"
        items = [defs(lin("tab" + s, [(0, body[0]), (1, body[1])])),
                 blur([path(shape + " Z", fill="#000")], 2, opacity=look["shadow"], transform=tr(2, 2)),
                 path(shape + " Z", fill=url("tab" + s)), path(shape, stroke=look["edge"], sw=2.5),
                 path("M 12 8 L 138 8", stroke=PAL["white"], sw=4, opacity=look["shine"] * 0.6),
                 path("M 10 40 L 140 40", stroke=look["edge"], sw=1, opacity=0.3)]
        pic("tab_%s" % s, 150, 46, items)


def controls():
    # Check boxes: unchecked and checked, each normal, over and disabled.
    for name, s, tick in (("check_n", "n", False), ("check_o", "o", False), ("check_x", "x", False),
                          ("checked_n", "n", True), ("checked_o", "o", True), ("checked_x", "x", True)):
        look = STATE_LOOK[s]
        fill = {"n": PAL["cream"], "o": "#fff3c4", "x": "#e2dbd0"}[s]
        items = [blur([rrect(5, 6, 26, 26, 6, "#000")], 1, opacity=0.3)]
        if s == "o":
            items.append(blur([rrect(2, 2, 32, 32, 8, "#ffd870")], 2))
        items += [rrect(4, 4, 26, 26, 6, fill, stroke=look["edge"], sw=2.5),
                  rrect(7, 7, 20, 5, 2.5, PAL["white"], opacity=0.5)]
        if tick:
            mark = "M 9 18 L 15 25 Q 22 10 33 3"
            colour = PAL["cherry"] if s != "x" else PAL["grey"]
            items += [path(mark, stroke=PAL["cream"], sw=8), path(mark, stroke=colour, sw=5)]
        pic(name, 36, 36, items)
    # Sliders: the groove, its filled and empty segments (12 pixels a step), the knob.
    pic("slider_back", 300, 24, [rrect(1, 2, 298, 20, 10, PAL["cocoa"], stroke=PAL["ink"], sw=1.5),
                                 rrect(3, 4, 294, 6, 3, "#000", opacity=0.25),
                                 line(10, 21, 290, 21, PAL["white"], sw=1, opacity=0.3)])
    pic("slider_fill", 12, 16, [defs(lin("f", [(0, "#ffe08a"), (0.5, PAL["honey"]), (1, PAL["caramel"])])),
                                rrect(1, 1, 10, 14, 3, url("f")), rrect(2, 2, 8, 4, 2, PAL["white"], opacity=0.5)])
    pic("slider_empty", 12, 16, [rrect(1, 1, 10, 14, 3, "#5a3620"), rrect(1, 1, 10, 4, 2, "#000", opacity=0.25)])
    pic("slider_thumb", 28, 36, [defs(lin("k", [(0, "#fff2c8"), (1, PAL["caramel"])])),
                                 blur([rrect(4, 5, 22, 30, 8, "#000")], 1, opacity=0.4),
                                 rrect(2.5, 2, 23, 30, 8, url("k"), stroke=PAL["walnut"], sw=2.5),
                                 line(10, 11, 10, 23, PAL["walnut"], sw=2, opacity=0.6),
                                 line(14, 11, 14, 23, PAL["walnut"], sw=2, opacity=0.6),
                                 line(18, 11, 18, 23, PAL["walnut"], sw=2, opacity=0.6),
                                 rrect(6, 4, 16, 4, 2, PAL["white"], opacity=0.6)])
    # Lists: the mark of the chosen line, the scroll buttons and the scroll knob.
    pic("list_check", 24, 24, [circle(12, 12, 10, PAL["cream"], stroke=PAL["walnut"], sw=2),
                               path("M 6.5 12.5 L 10.5 17 L 18 7", stroke=PAL["cherry"], sw=3.5)])
    for name, up in (("scroll_up", True), ("scroll_down", False)):
        tri = [(8, 17), (14, 9), (20, 17)] if up else [(8, 11), (14, 19), (20, 11)]
        pic(name, 28, 28, [blur([circle(14.5, 15.5, 12, "#000")], 1, opacity=0.35),
                           circle(14, 14, 12, PAL["butter"], stroke=PAL["walnut"], sw=2),
                           ellipse(14, 9, 7, 3.5, PAL["white"], opacity=0.5), poly(tri, PAL["walnut"])])
    pic("scroll_thumb", 20, 40, [defs(lin("t", [(0, PAL["honey"]), (1, PAL["caramel"])], x2=1, y2=0)),
                                 rrect(3, 2, 14, 36, 7, url("t"), stroke=PAL["walnut"], sw=1.5),
                                 line(7, 16, 13, 16, PAL["walnut"], sw=1.5), line(7, 20, 13, 20, PAL["walnut"], sw=1.5),
                                 line(7, 24, 13, 24, PAL["walnut"], sw=1.5)])
    # The name field: a strip of lined paper set into the page.
    pic("edit_bg", 320, 48, [rrect(1, 1, 318, 46, 8, PAL["white"], stroke=PAL["walnut"], sw=2),
                             rrect(3, 3, 314, 6, 3, "#000", opacity=0.08),
                             line(14, 38, 306, 38, "#c8dbe6", sw=1.5),
                             rrect(1, 1, 318, 46, 8, "none", stroke=PAL["caramel"], sw=1, opacity=0.5)])


# --- panels ----------------------------------------------------------------------------------------------------

def card(w, h, fill=UI["page"], edge=PAL["walnut"], accent=PAL["caramel"], r=18, ribbon=None, seed=11):
    """A card of paper with a wooden edge, a stitched line inside and a soft shadow, filling w x h."""
    items = [defs(lin("cardfill", [(0, "#fffaf0"), (0.25, fill), (1, fill)]),
                  noise("cardgrain", 0.8, 0.8, 2, seed, "#b08850", 0.08)),
             blur([rrect(8, 10, w - 14, h - 14, r, "#000")], 4, opacity=0.35),
             rrect(3, 3, w - 10, h - 10, r, url("cardfill"), stroke=edge, sw=4),
             el("rect", x=6, y=6, width=w - 16, height=h - 16, rx=r - 3, fill="#000", filter=url("cardgrain")),
             el("rect", x=11, y=11, width=w - 26, height=h - 26, rx=r - 8, fill="none", stroke=accent,
                stroke_width=1.5, stroke_dasharray="6 4", opacity=0.7)]
    for cx, cy, sx, sy in ((22, 22, 1, 1), (w - 29, 22, -1, 1), (22, h - 29, 1, -1), (w - 29, h - 29, -1, -1)):
        items.append(g([path("M 0 14 Q 0 0 14 0", stroke=accent, sw=2.5), circle(4, 4, 2.2, accent)],
                       transform="translate(%s %s) scale(%d %d)" % (fmt(cx), fmt(cy), sx, sy)))
    if ribbon:
        items += [path("M %s 3 L %s 3 L %s 40 L %s 52 L %s 40 Z" % (fmt(w / 2 - 28), fmt(w / 2 + 24), fmt(w / 2 + 24),
                                                                    fmt(w / 2 - 2), fmt(w / 2 - 28)),
                       fill=ribbon, stroke=PAL["ink"], sw=2)]
    return items


def panels():
    pic("dlg_bg", 540, 300, card(540, 300))
    pic("panel_wide", 640, 420, card(640, 420))
    pic("panel_wide_small", 400, 240, card(400, 240))
    pic("panel_briefing", 640, 580, card(640, 580))
    pic("panel_upgrade", 480, 440, card(480, 440, accent=PAL["sage"]))
    pic("panel_debrief", 640, 460, card(640, 460, accent=PAL["honey"]))
    # The tutorial's note: a sticky note of cream paper with a strip of tape.
    items = card(420, 150, fill="#fff8dc", edge=PAL["sage"], accent=PAL["mint"], r=14, seed=12)
    items += [g([rrect(-30, -9, 60, 18, 2, "#f4eac8", opacity=0.85, stroke="#d8c8a0", sw=1)],
                transform=tr(210, 6, r=-3))]
    pic("tutorial_bg", 420, 150, items)
    # The tutorial's overlay: the café dimmed around the dialog.
    pic("tutor_overlay", 1024, 768, [rect(0, 0, 1024, 768, "#1e120a", opacity=0.45)])


# --- the bonus kinds: pieces of the mini-game and the task icons -----------------------------------------------

# Type number -> (name, light, main, dark colour).
KINDS = [("coin", "#ffe08a", PAL["honey"], "#b07a20"), ("happy", "#ffd0da", PAL["rose"], "#b0506a"),
         ("clean", "#e4d4f0", "#a888c8", "#6a4a8c"), ("speed", "#c8f0d8", PAL["mint"], PAL["sage"]),
         ("ice", "#eaf8ff", UI["ice"], PAL["teal"])]


def kind_symbol(kind, grey=False):
    """The symbol of a bonus kind drawn around (0, 0) within a radius of about 14."""
    ink = PAL["ink"]
    white = PAL["white"]
    if kind == 0:     # money: a coin stamped with the café's cup
        return [circle(0, 0, 13, "#ffd460" if not grey else "#ddd", stroke=ink, sw=2),
                circle(0, 0, 9.5, "none", stroke="#b07a20" if not grey else "#999", sw=1.5),
                path("M -5 -3 L 5 -3 L 4 4 L -4 4 Z M 5 -1 q 3 0 1 3", fill="#b07a20" if not grey else "#999",
                     stroke="#b07a20" if not grey else "#999", sw=1)]
    if kind == 1:     # happy clients: a smiling heart
        return [path(heart_path(0, -1, 13), fill=PAL["cherry"] if not grey else "#bbb", stroke=ink, sw=2),
                circle(-4.5, -4, 1.8, ink), circle(4.5, -4, 1.8, ink),
                path("M -5 1 q 5 5 10 0", stroke=ink, sw=2)]
    if kind == 2:     # cleaning: soap bubbles and a sparkle
        return [circle(-3, 3, 9, white, stroke=ink, sw=2, opacity=0.95), circle(7, -6, 5.5, white, stroke=ink, sw=2),
                path("M -6 0 q 1 -4 5 -5", stroke="#a888c8" if not grey else "#bbb", sw=2),
                poly(star_points(-9, -9, 6, 1.8, 4), PAL["butter"] if not grey else "#ddd", stroke=ink, sw=1)]
    if kind == 3:     # speed: a lightning bolt with motion lines
        return [path("M -14 -4 h 6 M -15 2 h 6 M -13 8 h 5", stroke=ink, sw=2),
                poly([(2, -14), (-6, 2), (0, 2), (-3, 14), (9, -3), (3, -3), (7, -14)],
                     PAL["butter"] if not grey else "#ddd", stroke=ink, sw=2)]
    # ice: a snowflake
    arms = []
    for a in range(0, 360, 60):
        arms.append(g([line(0, 0, 0, -13, PAL["teal"] if not grey else "#999", sw=3),
                       path("M -4 -9 L 0 -6 L 4 -9", stroke=PAL["teal"] if not grey else "#999", sw=2)],
                      transform=tr(0, 0, r=a)))
    return arms + [circle(0, 0, 3, white, stroke=PAL["teal"] if not grey else "#999", sw=1.5)]


def piece(kind, size=48):
    """A mini-game piece: a rounded tile of the kind's colour with its symbol."""
    name, light, main, dark = KINDS[kind]
    k = size / 48.0
    gid = "pc%d" % kind
    return [defs(rad(gid, [(0, light), (0.7, main), (1, dark)], cx=0.4, cy=0.35, r=0.75)),
            g([blur([rrect(5, 7, 40, 39, 12, "#000")], 1, opacity=0.35),
               rrect(3, 3, 42, 42, 12, url(gid), stroke=PAL["ink"], sw=2.5),
               path("M 10 9 Q 24 5 38 9", stroke=PAL["white"], sw=3, opacity=0.6),
               g(kind_symbol(kind), transform=tr(24, 25))], transform="scale(%s)" % fmt(k))]


def minigame_pieces():
    for kind in range(5):
        name, light, main, dark = KINDS[kind]
        code = "bonus%02d00" % (kind + 1)
        pic(code, 48, 48, piece(kind))
        # The second layer of the piece's button, shown on hover: a light laid additively over the piece (the
        # piece and its symbol stay visible below it): a warm wash of the kind's colour, a bright rim and gloss.
        pic(code + "_s", 48, 48, [rrect(3, 3, 42, 42, 12, light, opacity=0.22),
                                   rrect(3, 3, 42, 42, 12, "none", stroke=PAL["white"], sw=3, opacity=0.75),
                                   rrect(8, 6, 32, 8, 4, PAL["white"], opacity=0.3)])
        # The effect element: a burst of the kind's colour with rays and sparks, centred on its piece and
        # reaching well past it (70 x 82, the piece's middle at its middle).
        cx, cy = 35, 41
        burst = [defs(rad("b", [(0, PAL["white"], 0.95), (0.4, light, 0.85), (1, main, 0)]))]
        for i in range(12):
            a = i * 30 + 15
            length = 38 if i % 2 else 28
            burst.append(g([poly([(-3.5, -10), (3.5, -10), (0, -length)], light, opacity=0.75)],
                           transform=tr(cx, cy, r=a)))
        burst.append(ellipse(cx, cy, 31, 34, url("b")))
        for i in range(8):
            a = i * 45 + 22.5
            x, y = cx + 26 * math.cos(math.radians(a)), cy + 29 * math.sin(math.radians(a))
            burst.append(poly(star_points(x, y, 6 if i % 2 else 4, 1.6, 4, a), PAL["white"], opacity=0.95))
        pic(code + "_e", 70, 82, burst)
    # A run of coins pays out: coins spring up from the row and fall back, fading (10 frames of 400 x 240, drawn
    # to stand centred over a run of three pieces where the mini-game places its coin animation).
    coins = [(-60, 150, -9), (-25, 200, 4), (10, 175, -3), (45, 215, 8), (80, 160, 6), (-95, 120, -6),
             (115, 130, 10)]
    for f in range(10):
        t = f / 9.0
        items = []
        for i, (vx, vy, spin) in enumerate(coins):
            x = 200 + vx * t * 1.2
            y = 215 - vy * t * 2.4 + 300 * t * t
            alpha = 1.0 if t < 0.6 else max(0.0, 1 - (t - 0.6) / 0.4)
            squash = abs(math.cos((t * 3 + i * 0.4) * math.pi))
            items.append(g([g(kind_symbol(0), transform="scale(%s 1.5)" % fmt(0.4 + 1.1 * squash))],
                           transform=tr(x, y, r=spin * t), opacity=alpha))
        if f < 5:
            items.append(blur([circle(200, 215, 30 + 40 * t, PAL["butter"])], 12, opacity=0.7 * (1 - t * 2)))
        pic("coin_burst%02d" % f, 400, 240, items)


def task_defs(kind):
    """The fill and the clip of a task's icon (task_icon)."""
    name, light, main, dark = KINDS[kind]
    return defs(rad("t%d" % kind, [(0, light), (0.75, main), (1, dark)], cx=0.4, cy=0.35),
                clip("tc%d" % kind, [circle(0, 0, 24, "#000")]))


def task_icon(kind, fill, lit=False):
    """A task's icon around (0, 0), radius 25 (28 with its glow): its symbol greyed, filled with the kind's
    colour up to the share fill (0 to 1) of the task done; lit, it glows and shines as a task just done."""
    cell = [blur([circle(1, 2, 25, "#000")], 2, opacity=0.35),
            circle(0, 0, 25, "#efe6d8", stroke=PAL["ink"], sw=2.5),
            g(kind_symbol(kind, grey=True), transform="scale(1.25)", opacity=0.55)]
    if fill > 0:
        level = 24 - 48 * fill
        cell.append(g([g([rect(-25, level, 50, 50, url("t%d" % kind)),
                          g(kind_symbol(kind), transform="scale(1.25)")], clip="tc%d" % kind)]))
        if 0 < fill < 1:
            cell.append(line(-24, level, 24, level, PAL["white"], sw=2, opacity=0.7))
    cell.append(circle(0, 0, 25, "none", stroke=PAL["ink"], sw=2.5))
    if lit:
        cell.insert(0, blur([circle(0, 0, 28, PAL["butter"])], 3))
        cell.append(path("M -16 -14 Q -2 -24 12 -18", stroke=PAL["white"], sw=3, opacity=0.8))
    return cell


# The task icon's flash: when a finished row's pieces reach their task, a copy of the icon falls onto it from
# four times its size (the effect award_ghost). It is drawn at that size, 240 x 240 around the icon's middle,
# and shown at a quarter scale, so that it stays sharp as it falls.
TASK_FLASH, TASK_FLASH_SCALE = 240, 4


def task_sheet():
    """The task panel's sheet: cells of 60 x 90, column = task kind. Row 0 holds the plain icons, row 1 the
    counts 1 to 5 (laid over a progress cell), rows 2 to 7 the progress from done (2) to untouched (7), and row 8
    column 0 the mark of a finished task. Beside it, each kind's flash (task_flash_N, N = kind + 1)."""
    items = [task_defs(kind) for kind in range(5)]
    for col in range(5):
        x = col * 60
        for row in (0,) + tuple(range(2, 8)):
            fill = 1.0 if row in (0, 2) else (7 - row) / 5.0
            items.append(g(task_icon(col, fill, lit=row == 2), transform=tr(x + 30, row * 90 + 36)))
        # Row 1: the count still to go, a badge under the icon.
        cy = 90 + 74
        items.append(g([blur([circle(1, 1.5, 13, "#000")], 1, opacity=0.4),
                        circle(0, 0, 13, PAL["cherry"], stroke=PAL["ink"], sw=2),
                        label(0, 6.5, str(col + 1), 18, PAL["white"])], transform=tr(x + 30, cy)))
        middle = TASK_FLASH / 2
        pic("task_flash_%d" % (col + 1), TASK_FLASH, TASK_FLASH,
            [task_defs(col), g(task_icon(col, 1.0, lit=True), transform=tr(middle, middle, s=TASK_FLASH_SCALE))])
    # Row 8, column 0: the task done.
    items.append(g([blur([circle(1, 1.5, 13, "#000")], 1, opacity=0.4),
                    circle(0, 0, 13, PAL["sage"], stroke=PAL["ink"], sw=2),
                    path("M -6 0 L -1.5 5 L 7 -5", stroke=PAL["white"], sw=3.5)], transform=tr(30, 8 * 90 + 74)))
    pic("achievment", 300, 810, items)


# --- the HUD --------------------------------------------------------------------------------------------------

def wood_board(w, h, r=14, seed=3):
    return [defs(lin("board", [(0, UI["wood_light"]), (1, UI["wood_dark"])]),
                 noise("bgrain", 0.01, 0.25, 2, seed, "#3a1a08", 0.5)),
            blur([rrect(4, 6, w - 8, h - 8, r, "#000")], 3, opacity=0.45),
            rrect(2, 2, w - 6, h - 8, r, url("board"), stroke=PAL["ink"], sw=2.5),
            el("rect", x=4, y=4, width=w - 10, height=h - 12, rx=r - 2, fill="#000", filter=url("bgrain")),
            rrect(5, 4, w - 12, 5, 2.5, PAL["white"], opacity=0.18)]


def clock_face(frame, frames, survival=False):
    """A café wall clock; the part of the day gone by is filled in, the last frame is closing time."""
    t = frame / float(frames - 1)
    items = [defs(rad("face", [(0, PAL["white"]), (1, PAL["cream"])], cx=0.45, cy=0.4)),
             blur([circle(41, 43, 36, "#000")], 2, opacity=0.45),
             circle(40, 40, 36, PAL["walnut"] if not survival else PAL["teal"], stroke=PAL["ink"], sw=2.5),
             circle(40, 40, 29, url("face"), stroke=PAL["ink"], sw=1.5)]
    last = frame == frames - 1
    sweep = PAL["peach"] if t < 0.75 else PAL["tomato"]
    if survival:
        sweep = PAL["mint"] if not last else PAL["honey"]
    if last:
        items.append(circle(40, 40, 28, PAL["cherry"] if not survival else PAL["honey"], opacity=0.85))
    elif frame > 0:
        a = 2 * math.pi * t
        ex, ey = 40 + 28 * math.sin(a), 40 - 28 * math.cos(a)
        items.append(path("M 40 40 L 40 12 A 28 28 0 %d 1 %s %s Z" % (1 if t > 0.5 else 0, fmt(ex), fmt(ey)),
                          fill=sweep, opacity=0.8))
    for i in range(12):
        a = math.radians(i * 30)
        r1 = 23 if i % 3 else 20
        items.append(line(40 + r1 * math.sin(a), 40 - r1 * math.cos(a), 40 + 27 * math.sin(a),
                          40 - 27 * math.cos(a), PAL["ink"], sw=2 if i % 3 else 3))
    a = 2 * math.pi * t
    if survival:
        items.append(poly(star_points(40, 40, 11, 5), PAL["white"] if not last else PAL["butter"], stroke=PAL["ink"],
                          sw=1.5))
    else:
        items += [line(40, 40, 40 + 20 * math.sin(a), 40 - 20 * math.cos(a), PAL["ink"], sw=4),
                  line(40, 40, 40 + 13 * math.sin(a * 12), 40 - 13 * math.cos(a * 12), PAL["ink"], sw=3),
                  circle(40, 40, 3.5, PAL["cherry"], stroke=PAL["ink"], sw=1.5)]
    if last and not survival:
        # Closing time: a little bell on top.
        items += [path("M 33 12 Q 33 3 40 3 Q 47 3 47 12 L 50 15 L 30 15 Z", fill=PAL["honey"], stroke=PAL["ink"],
                       sw=2), circle(40, 17, 2.5, PAL["ink"])]
    items.append(path("M 18 26 A 24 24 0 0 1 34 14", stroke=PAL["white"], sw=3, opacity=0.8))
    return items


def fern(x, y, angle, length, depth):
    """A crystal fern as path data: a stem from (x, y) at angle (degrees) with branches at 60 degrees, which
    branch again while depth lasts."""
    a = math.radians(angle)
    ex, ey = x + length * math.cos(a), y + length * math.sin(a)
    d = "M %s %s L %s %s " % (fmt(x), fmt(y), fmt(ex), fmt(ey))
    if depth > 0:
        for k, share in enumerate((0.3, 0.62)):
            bx, by = x + share * length * math.cos(a), y + share * length * math.sin(a)
            side = length * (0.42 - 0.12 * k)
            for turn in (-55, 55):
                d += fern(bx, by, angle + turn, side, depth - 1)
    return d


def hud():
    pic("hud_left", 210, 110, wood_board(210, 110) + [circle(56, 54, 44, "#000", opacity=0.25),
                                                      g([cup(0, 0, 0.5, band=PAL["honey"], steam=True)],
                                                        transform=tr(152, 58), opacity=0.55)])
    pic("hud_right", 300, 110, wood_board(300, 110, seed=4))
    for name, top, bottom, edge in (("hud_goal_bkg", "#fff4cc", PAL["butter"], PAL["caramel"]),
                                    ("hud_expert_bkg", "#ffd8c0", PAL["peach"], PAL["cherry"])):
        pic(name, 280, 40, [defs(lin("p", [(0, top), (1, bottom)])),
                            rrect(1.5, 1.5, 277, 37, 10, url("p"), stroke=edge, sw=2.5),
                            rrect(5, 4, 270, 8, 4, PAL["white"], opacity=0.45)])
    frames = 13
    for n in range(frames):
        pic("hud_watch%02d" % n, 80, 80, clock_face(n, frames))
        pic("hud_upgrade_%02d" % n, 80, 80, clock_face(n, frames, survival=True))
    # Behind the upgrade button while an upgrade waits: a golden burst.
    burst = [defs(rad("h", [(0, "#fff4c0", 0.95), (0.6, PAL["honey"], 0.55), (1, PAL["honey"], 0)]))]
    burst.append(circle(32, 32, 32, url("h")))
    for i in range(12):
        burst.append(g([poly([(-3, -18), (3, -18), (0, -31)], PAL["white"], opacity=0.7)], transform=tr(32, 32,
                                                                                                    r=i * 30)))
    pic("hud_upgrade_back", 64, 64, burst)
    task_sheet()
    # Survival lives: three hearts, one picture per number left.
    heart = heart_path(0, 0, 13)
    for n in range(4):
        items = []
        for i in range(3):
            on = i < n
            items.append(g([blur([path(heart, fill="#000")], 1, opacity=0.35, transform=tr(1, 2)),
                            path(heart, fill=PAL["cherry"] if on else "#d8ccc0", stroke=PAL["ink"], sw=2.5),
                            path("M -8 -7 q 2 -4 6 -3", stroke=PAL["white"], sw=2.5, opacity=0.7 if on else 0.4)],
                           transform=tr(24 + i * 46, 21)))
        pic("lives_%d" % n, 140, 44, items)
    # The closed sign that hangs when the day is over.
    pic("closed_sign", 120, 50, [path("M 40 2 L 60 -6 L 80 2", stroke=PAL["ink"], sw=2),
                                 blur([rrect(6, 8, 110, 40, 8, "#000")], 2, opacity=0.4),
                                 rrect(3, 4, 112, 40, 8, PAL["cherry"], stroke=PAL["ink"], sw=2.5),
                                 rrect(8, 9, 102, 30, 5, "none", stroke=PAL["cream"], sw=1.5, opacity=0.8),
                                 label(59, 31, "CLOSED", 19, PAL["cream"], spacing=1),
                                 circle(40, 4, 2.5, PAL["gold"] if "gold" in PAL else UI["gold"]),
                                 circle(80, 4, 2.5, UI["gold"])])
    # Bonus displays, drawn small and scaled up 5.12 times over the whole screen by the HUD: the cleaning shine
    # and three steps of frost.
    shine = [defs(rad("s", [(0, "#ffffff", 0), (0.7, "#f0e8ff", 0.05), (1, "#c8b0f0", 0.5)], r=0.7))]
    shine.append(rect(0, 0, 200, 150, url("s")))
    for x, y, r in ((20, 20, 6), (180, 30, 5), (30, 130, 5), (170, 120, 7), (100, 12, 4), (100, 140, 4),
                    (12, 75, 4), (190, 75, 4)):
        shine.append(poly(star_points(x, y, r, r * 0.3, 4), PAL["white"], opacity=0.9))
    for x, y, r in ((40, 30, 5), (160, 16, 4), (150, 135, 5), (50, 118, 3.5), (186, 100, 3)):
        shine.append(circle(x, y, r, "none", stroke=PAL["white"], sw=1, opacity=0.8))
    pic("clean_shine", 200, 150, shine)
    # The frost comes in three layers laid one over the other: a cold rim round the café, crystal ferns growing
    # from the corners, then from the edges between them, thicker and further in.
    corners = ((0, 0, 45), (200, 0, 135), (0, 150, -45), (200, 150, -135))
    edges = ((100, 0, 90), (0, 75, 0), (200, 75, 180), (100, 150, -90), (50, 0, 80), (150, 150, -100))
    for step in (1, 2, 3):
        frost = [defs(rad("f", [(0, UI["frost"], 0), (0.55, UI["frost"], 0), (1, UI["ice"], 0.3 + 0.08 * step)],
                          r=0.72))]
        frost.append(rect(0, 0, 200, 150, url("f")))
        if step == 1:
            ferns = [(x, y, a, 22, 1) for x, y, a in corners]
        elif step == 2:
            ferns = [(x, y, a + 22, 30, 2) for x, y, a in corners] + [(x, y, a - 22, 26, 2) for x, y, a in corners]
        else:
            ferns = [(x, y, a, 16 + 5 * (i % 3), 1) for i, (x, y, a) in enumerate(edges)] + \
                [(x, y, a, 44, 2) for x, y, a in corners]
        for x, y, a, length, depth in ferns:
            frost.append(path(fern(x, y, a, length, depth), stroke=UI["ice"], sw=1.4, opacity=0.5))
            frost.append(path(fern(x, y, a, length, depth), stroke=PAL["white"], sw=0.6, opacity=0.95))
        for i, (x, y) in enumerate(((30, 22), (172, 26), (26, 126), (176, 128), (100, 14), (14, 75), (186, 75),
                                    (70, 138), (130, 138))[:2 + step * 2]):
            frost.append(g([line(0, -4, 0, 4, PAL["white"], sw=0.8), line(-3.5, -2, 3.5, 2, PAL["white"], sw=0.8),
                            line(-3.5, 2, 3.5, -2, PAL["white"], sw=0.8)], transform=tr(x, y, r=i * 17),
                           opacity=0.9))
        pic("frost_%d" % step, 200, 150, frost)
    # Smiles of the happy bonus: a face popping up over the clients, then fading (12 frames).
    face = [circle(0, 0, 16, PAL["butter"], stroke=PAL["ink"], sw=2.5), circle(-5.5, -4, 2.2, PAL["ink"]),
            circle(5.5, -4, 2.2, PAL["ink"]), path("M -8 3 q 8 9 16 0", stroke=PAL["ink"], sw=2.5),
            circle(-10, 3, 3, PAL["rose"], opacity=0.7), circle(10, 3, 3, PAL["rose"], opacity=0.7)]
    for f in range(12):
        t = f / 11.0
        scale = 0.4 + 1.6 * min(1.0, t * 3) - 0.35 * max(0.0, t * 3 - 1) / 2
        alpha = 1.0 if t < 0.6 else max(0.0, 1 - (t - 0.6) / 0.4)
        pic("smile_pop%02d" % f, 64, 64, [g([g(face, transform=tr(32, 40 - 14 * t, s=scale))], opacity=alpha)])
    # The splash banners: one ribbon, coloured by what it tells.
    for name, body, accent in (("splash_goal", PAL["butter"], PAL["honey"]),
                               ("splash_expert", "#ffc8b0", PAL["cherry"]),
                               ("splash_success", "#c8ecd4", PAL["sage"]), ("splash_fail", "#d8d4e0", PAL["plum"]),
                               ("splash_end", "#e8d0e8", PAL["plum"])):
        pic(name, 520, 160, splash(body, accent, name))


def splash(body, accent, name):
    ribbon = "M 50 30 L 470 30 L 470 130 L 50 130 Z"
    tails = ["M 50 52 L 6 52 L 26 91 L 6 130 L 58 130 Z", "M 470 52 L 514 52 L 494 91 L 514 130 L 462 130 Z"]
    items = [defs(lin("r", [(0, PAL["white"]), (0.2, body), (1, body)])),
             blur([path(ribbon + " " + " ".join(tails), fill="#000")], 4, opacity=0.4, transform=tr(3, 6))]
    for t in tails:
        items += [path(t, fill=accent, stroke=PAL["ink"], sw=3)]
    items += [path("M 50 130 L 58 140 L 58 130 Z M 470 130 L 462 140 L 462 130 Z", fill=PAL["ink"], opacity=0.6),
              path("M 40 20 L 480 20 L 480 140 L 40 140 Z", fill=url("r"), stroke=PAL["ink"], sw=3),
              path("M 52 30 L 468 30 M 52 130 L 468 130", stroke=accent, sw=3, opacity=0.8),
              el("path", d="M 56 36 L 464 36 M 56 124 L 464 124", stroke=accent, stroke_width=1.5,
                 stroke_dasharray="6 4", fill="none")]
    if name == "splash_goal":
        items += [poly(star_points(x, 20, 14, 6), PAL["honey"], stroke=PAL["ink"], sw=2) for x in (240, 280)]
    elif name == "splash_expert":
        items += [poly(star_points(x, 18 + abs(x - 260) / 6, r, r * 0.45), PAL["honey"], stroke=PAL["ink"], sw=2)
                  for x, r in ((220, 12), (260, 17), (300, 12))]
    elif name == "splash_success":
        for i, (x, y, c) in enumerate(((70, 10, PAL["cherry"]), (120, 6, PAL["honey"]), (400, 8, PAL["sky"]),
                                       (450, 12, PAL["rose"]), (260, 6, PAL["mint"]), (340, 150, PAL["honey"]),
                                       (180, 152, PAL["cherry"]))):
            items.append(rrect(x, y, 10, 5, 1, c, stroke=PAL["ink"], sw=1).replace("<rect", '<rect transform="rotate(%d %d %d)"' % (
                i * 37, x, y)))
    return items


# --- the heroine's portraits ------------------------------------------------------------------------------------

def heroine_bust(wave=False):
    """The heroine from the waist up, facing the player, in a 240 x 240 frame: brown hair in a high ponytail, her white
    cap, the red dress and the cream apron she wears in the café."""
    ink = PAL["ink"]
    hair, hair_dark = PAL["cocoa"], PAL["walnut"]
    items = []
    # Body: shoulders in the red dress, the apron's bib and its straps.
    items += [path("M 50 240 Q 52 176 96 164 L 144 164 Q 188 176 190 240 Z", fill=PAL["cherry"], stroke=ink, sw=3),
              path("M 92 240 L 96 186 Q 120 194 144 186 L 148 240 Z", fill=PAL["cream"], stroke=ink, sw=2.5),
              path("M 96 186 L 86 166 M 144 186 L 154 166", stroke=PAL["cream"], sw=6),
              path(heart_path(120, 212, 8), fill=PAL["rose"], stroke=ink, sw=1.5),
              path("M 104 164 L 120 180 L 136 164", fill=PAL["white"], stroke=ink, sw=2)]
    if wave:
        items += [path("M 186 214 Q 206 180 200 128", stroke=ink, sw=17),
                  path("M 186 214 Q 206 180 200 128", stroke=PAL["cherry"], sw=12),
                  circle(200, 118, 13, PAL["skin1"], stroke=ink, sw=2.5),
                  path("M 192 108 l -3 -8 M 199 105 l 0 -9 M 206 107 l 3 -8", stroke=ink, sw=2),
                  path("M 214 100 q 8 8 4 20 M 222 96 q 10 12 4 28", stroke=PAL["caramel"], sw=2.5)]
    # Neck and head.
    items += [rect(110, 140, 20, 28, PAL["skin1"], stroke=ink, sw=2.5),
              # A high ponytail swinging behind her head.
              path("M 132 52 Q 170 34 182 70 Q 192 108 170 140 Q 178 100 160 78 Q 150 66 132 64 Z", fill=hair,
                   stroke=ink, sw=3),
              path("M 168 70 Q 178 96 172 122", stroke=hair_dark, sw=2.5, opacity=0.6),
              circle(120, 100, 52, hair, stroke=ink, sw=3),
              path("M 70 100 Q 68 150 92 150 L 96 110 Z M 170 100 Q 172 150 148 150 L 144 110 Z", fill=hair,
                   stroke=ink, sw=2.5),
              ellipse(120, 108, 42, 46, PAL["skin1"], stroke=ink, sw=3),
              path("M 78 98 Q 84 56 120 56 Q 156 56 162 98 Q 146 76 128 84 Q 118 70 100 86 Q 88 80 78 98 Z",
                   fill=hair, stroke=ink, sw=3),
              path("M 96 66 Q 112 58 128 62", stroke=PAL["caramel"], sw=3, opacity=0.7),
              # Her white cap: a band with a frill along its top.
              path("M 88 66 Q 120 50 152 66 L 148 54 " + " ".join("q %s -9 %s 0" % (fmt(-3.5), fmt(-7))
                                                              for _ in range(8)) + " Z",
                   fill=PAL["white"], stroke=ink, sw=2.5),
              path("M 92 64 Q 120 50 148 64", stroke=PAL["sand"], sw=1.5),
              # Face.
              path("M 92 98 q 8 -6 16 -1 M 132 97 q 8 -5 16 1", stroke=hair_dark, sw=3),
              ellipse(102, 112, 6, 8, ink), ellipse(138, 112, 6, 8, ink),
              circle(104, 109, 2.2, PAL["white"]), circle(140, 109, 2.2, PAL["white"]),
              circle(94, 128, 8, PAL["rose"], opacity=0.55), circle(146, 128, 8, PAL["rose"], opacity=0.55),
              path("M 118 120 q 2 5 4 0", stroke=PAL["skin3"], sw=2),
              path("M 106 134 Q 120 148 134 134 Q 120 140 106 134 Z", fill=PAL["cherry"], stroke=ink, sw=2.5)]
    return items


def portraits():
    # On the menu page: her photo, pinned to the page.
    photo = [defs(lin("wall", [(0, "#fde8c8"), (1, PAL["peach"])]), clip("ph", [rect(22, 20, 196, 182, "#000")])),
             blur([rect(16, 16, 212, 222, "#000")], 4, opacity=0.35, transform=tr(2, 4)),
             g([rect(12, 8, 216, 226, PAL["white"], stroke="#d8ccb8", sw=1.5),
                rect(22, 20, 196, 182, url("wall")),
                g([g(heroine_bust(), transform=tr(120, 116, s=0.86) + " translate(-120 -120)")], clip="ph"),
                rect(22, 20, 196, 182, "none", stroke="#c8b89c", sw=1)], transform="rotate(-3 120 120)"),
             g([rrect(-28, -10, 56, 20, 2, "#f4eac8", opacity=0.85, stroke="#d8c8a0", sw=1)], transform=tr(120, 10,
                                                                                                        r=4))]
    pic("girl_photo", 240, 240, photo)
    # Standing in front of the book, greeting the player.
    pic("girl_front", 240, 240, heroine_bust(wave=True))


# --- splash cards -----------------------------------------------------------------------------------------------

def logos():
    rays = []
    for i in range(24):
        rays.append(g([poly([(-40, -900), (40, -900), (0, 0)], "#ffffff", opacity=0.06)], transform=tr(512, 300,
                                                                                                      r=i * 15)))
    title = [defs(rad("bg", [(0, "#e0604c"), (0.6, PAL["cherry"]), (1, "#7a2a20")], cy=0.4, r=0.75))]
    title += [rect(0, 0, 1024, 768, url("bg"))] + rays
    title += [circle(512, 290, 170, "#ffffff", opacity=0.08), circle(512, 290, 140, PAL["cream"], opacity=0.12),
              quill(610, 230, 1.3, 30),
              blur([g([cup(0, 0, 2.4, steam=False)], transform=tr(512, 310))], 8, opacity=0.35, transform=tr(8, 14)),
              cup(512, 300, 2.4, band=PAL["honey"]),
              label(512, 548, "Quillory", 112, PAL["cream"], outline=PAL["ink"], ow=14, family="DejaVu Serif"),
              label(512, 600, "a café story", 34, PAL["butter"], weight="normal", family="DejaVu Serif"),
              rect(16, 16, 992, 736, "none", stroke=PAL["butter"], sw=3, opacity=0.5),
              rect(26, 26, 972, 716, "none", stroke=PAL["butter"], sw=1.5, opacity=0.4)]
    pic("logo_title", 1024, 768, title)
    tools = [defs(lin("bg", [(0, PAL["cream"]), (1, PAL["paper"])]), noise("gr", 0.9, 0.9, 2, 9, "#b08850", 0.08)),
             rect(0, 0, 1024, 768, url("bg")),
             el("rect", x=0, y=0, width=1024, height=768, fill="#000", filter=url("gr"))]
    # Three tools in a row: the pencil that draws, the note that sings, the gears that build.
    pencil = [g([rect(-12, -80, 24, 130, PAL["honey"], stroke=PAL["ink"], sw=3),
                 rect(-12, -80, 24, 16, PAL["rose"], stroke=PAL["ink"], sw=3),
                 poly([(-12, 50), (12, 50), (0, 84)], PAL["sand"], stroke=PAL["ink"], sw=3),
                 poly([(-4, 72), (4, 72), (0, 84)], PAL["ink"])], transform="rotate(30)")]
    note = [ellipse(-20, 50, 22, 16, PAL["cherry"], stroke=PAL["ink"], sw=3),
            ellipse(46, 34, 22, 16, PAL["cherry"], stroke=PAL["ink"], sw=3),
            path("M 0 48 L 0 -60 L 66 -76 L 66 32", stroke=PAL["ink"], sw=6),
            path("M 0 -60 L 66 -76 L 66 -52 L 0 -36 Z", fill=PAL["ink"])]
    gear = []
    for cx, cy, r, n, c in ((-14, 10, 46, 10, PAL["sage"]), (50, -50, 28, 8, PAL["teal"])):
        teeth = [g([rect(-7, -r - 12, 14, 16, c, stroke=PAL["ink"], sw=2.5)], transform=tr(cx, cy, r=i * 360.0 / n))
                 for i in range(n)]
        gear += teeth + [circle(cx, cy, r, c, stroke=PAL["ink"], sw=3), circle(cx, cy, r * 0.35, PAL["cream"],
                                                                                 stroke=PAL["ink"], sw=3)]
    for x, items in ((312, pencil), (512, note), (712, gear)):
        tools += [circle(x, 300, 110, PAL["white"], stroke=PAL["sand"], sw=4), g(items, transform=tr(x, 300))]
    tools += [label(512, 500, "made with free tools", 54, PAL["cocoa"], family="DejaVu Serif"),
              label(512, 548, "drawn, composed and built from text", 26, PAL["caramel"], weight="normal"),
              rect(16, 16, 992, 736, "none", stroke=PAL["caramel"], sw=3, opacity=0.5)]
    pic("logo_tools", 1024, 768, tools)


# --- cafés: photos, load screens, briefing pictures -------------------------------------------------------------

# Per café: wall, awning stripes, door, sky (top, bottom) and what stands in front.
CAFES = {
    1: dict(wall="#f4b488", wall2="#e89a70", awning=(PAL["cherry"], PAL["cream"]), door=PAL["sage"],
            sky=("#9cd0ec", "#e8f4f8"), extra="flowers"),
}


def cafe_scene(n, w=300, h=220):
    """The café's front seen from across the street, in a w x h box (drawn for 300 x 220 and scaled)."""
    c = CAFES[n]
    sky = "sky%d" % n
    items = [defs(lin(sky, [(0, c["sky"][0]), (1, c["sky"][1])]),
                  lin("win%d" % n, [(0, "#fff2c0"), (1, "#f0b860")]),
                  lin("wall%d" % n, [(0, c["wall"]), (1, c["wall2"])])),
             rect(0, 0, 300, 220, url(sky))]
    items += [ellipse(60, 30, 26, 9, PAL["white"], opacity=0.85), ellipse(80, 24, 18, 9, PAL["white"], opacity=0.85),
              ellipse(230, 44, 22, 7, PAL["white"], opacity=0.7)]
    # Neighbouring houses, then the café.
    items += [rect(0, 40, 34, 150, "#c8b8a8", stroke=PAL["ink"], sw=2), rect(266, 52, 34, 140, "#b8c0c8",
                                                                             stroke=PAL["ink"], sw=2),
              rect(30, 28, 240, 166, url("wall%d" % n), stroke=PAL["ink"], sw=2.5),
              rect(24, 22, 252, 12, PAL["walnut"], stroke=PAL["ink"], sw=2),
              rrect(100, 40, 100, 22, 4, PAL["cream"], stroke=PAL["ink"], sw=2),
              g([cup(0, 0, 0.16, steam=False)], transform=tr(150, 52))]
    # Awning stripes with a scalloped edge.
    for i in range(12):
        x = 30 + i * 20
        items.append(rect(x, 70, 20, 26, c["awning"][i % 2]))
    scallop = "M 30 96 " + " ".join("q 10 10 20 0" for _ in range(12))
    items += [path(scallop + " L 270 96 Z", fill=c["awning"][0], stroke=PAL["ink"], sw=2),
              rect(30, 70, 240, 26, "none", stroke=PAL["ink"], sw=2)]
    # Big window with warm light, lamps and a counter inside; the door.
    items += [rect(44, 112, 132, 66, url("win%d" % n), stroke=PAL["ink"], sw=3),
              line(110, 112, 110, 178, PAL["ink"], sw=2),
              rect(48, 156, 124, 20, PAL["cocoa"], opacity=0.6),
              path("M 70 112 v 10 M 140 112 v 10", stroke=PAL["ink"], sw=1.5),
              ellipse(70, 125, 7, 4, PAL["honey"], stroke=PAL["ink"], sw=1.5),
              ellipse(140, 125, 7, 4, PAL["honey"], stroke=PAL["ink"], sw=1.5),
              circle(82, 150, 7, PAL["skin2"], opacity=0.8), rect(76, 156, 12, 10, PAL["cherry"], opacity=0.8),
              rect(196, 108, 52, 86, c["door"], stroke=PAL["ink"], sw=3),
              rect(204, 116, 36, 36, "#ffe8b0", stroke=PAL["ink"], sw=2), circle(240, 158, 3, PAL["honey"]),
              # Street and pavement.
              rect(0, 190, 300, 30, "#b8a898"), rect(0, 190, 300, 6, "#d8ccc0"),
              line(0, 196, 300, 196, PAL["ink"], sw=1.5, opacity=0.5)]
    # A chalkboard on the pavement.
    items += [poly([(250, 212), (262, 172), (274, 212)], PAL["walnut"], stroke=PAL["ink"], sw=1.5),
              rect(252, 176, 20, 26, "#3a4a40", stroke=PAL["ink"], sw=1.5),
              path("M 256 184 h 12 M 256 190 h 9", stroke=PAL["white"], sw=1.2, opacity=0.8)]
    if c["extra"] == "flowers":
        items += [rect(40, 178, 140, 10, PAL["walnut"], stroke=PAL["ink"], sw=1.5)]
        items += [circle(48 + i * 11, 176, 5, (PAL["cherry"], PAL["honey"], PAL["rose"])[i % 3], stroke=PAL["ink"],
                         sw=1) for i in range(12)]
    return items


# The photos drawn so far, for the names of their cuts (one picture may hold several photos).
_photos = [0]


def photo_frame(items, w, h, border):
    """A photograph: the scene, drawn for 300 x 220 and cut to that box, inside a white border."""
    _photos[0] += 1
    cut = "photo%d" % _photos[0]
    scene = [clip(cut, [rect(0, 0, 300, 220, "#000")]), g(items, clip=cut)]
    return [rect(0, 0, w, h, PAL["white"])] + [g(scene, transform="translate(%s %s) scale(%s %s)" % (
        fmt(border), fmt(border), fmt((w - 2 * border) / 300.0), fmt((h - 2 * border) / 220.0)))] + [
        rect(border, border, w - 2 * border, h - 2 * border, "none", stroke=PAL["ink"], sw=1, opacity=0.4),
        rect(0.5, 0.5, w - 1, h - 1, "none", stroke="#c8b89c", sw=1)]


def interior(n):
    """Inside the café: the counter, the menu board, lamps and a table."""
    c = CAFES[n]
    items = [defs(lin("iw%d" % n, [(0, c["wall"]), (1, c["wall2"])])),
             rect(0, 0, 300, 220, url("iw%d" % n)),
             rect(0, 150, 300, 70, "#c89a6a"), ]
    for i in range(8):
        items.append(line(i * 40 - 20, 220, i * 40 + 30, 150, "#a87a4a", sw=1.5))
    items += [rect(0, 146, 300, 6, PAL["walnut"]),
              rect(30, 24, 110, 64, "#34443a", stroke=PAL["walnut"], sw=5),
              path("M 42 40 h 40 M 42 52 h 60 M 42 64 h 30 M 42 76 h 50", stroke=PAL["white"], sw=2, opacity=0.8),
              g([cup(0, 0, 0.2, steam=False)], transform=tr(118, 72)),
              rect(170, 0, 4, 40, PAL["ink"]), path("M 156 52 Q 172 30 188 52 Z", fill=c["awning"][0], stroke=PAL["ink"],
                                                   sw=2),
              ellipse(172, 56, 12, 4, "#fff0b0", opacity=0.9),
              rect(240, 0, 4, 30, PAL["ink"]), path("M 226 42 Q 242 20 258 42 Z", fill=c["awning"][0],
                                                   stroke=PAL["ink"], sw=2),
              ellipse(242, 46, 12, 4, "#fff0b0", opacity=0.9),
              # Counter with the cakes' glass case and the tea machine.
              rect(150, 110, 150, 60, PAL["cocoa"], stroke=PAL["ink"], sw=2.5),
              rect(146, 104, 158, 10, PAL["walnut"], stroke=PAL["ink"], sw=2),
              rect(166, 78, 56, 28, "#e8f4f8", stroke=PAL["ink"], sw=2, opacity=0.85),
              g([g(products.single("02"), transform=tr(180, 102, s=0.9)),
                 g(products.single("03"), transform=tr(206, 102, s=0.9))]),
              rect(240, 70, 34, 36, PAL["grey"], stroke=PAL["ink"], sw=2), rect(246, 78, 22, 10, PAL["ink"]),
              circle(257, 96, 4, PAL["cherry"]),
              # A little round table with a tea cup.
              ellipse(70, 156, 44, 10, PAL["cream"], stroke=PAL["ink"], sw=2),
              rect(66, 160, 8, 44, PAL["walnut"]), ellipse(70, 206, 22, 5, PAL["walnut"]),
              g(products.single("01"), transform=tr(70, 152, s=0.9)),
              # A plant in the corner.
              rect(10, 180, 24, 30, PAL["caramel"], stroke=PAL["ink"], sw=2),
              ellipse(16, 170, 10, 16, PAL["sage"], stroke=PAL["ink"], sw=1.5),
              ellipse(28, 166, 10, 18, PAL["mint"], stroke=PAL["ink"], sw=1.5)]
    return items


def load_screen(scene):
    """The load screen: a café's photo (a scene of 300 x 220) pinned on the desk beside a few coffee beans."""
    load = desk_items() + [rect(0, 0, 1024, 768, url("lamp")),
                           blur([rect(190, 120, 644, 480, "#000")], 12, opacity=0.45, transform=tr(10, 16)),
                           g(photo_frame(scene, 644, 480, 18), transform="translate(190 120) rotate(-2 322 240)"),
                           g([rrect(-50, -14, 100, 28, 3, "#f4eac8", opacity=0.85, stroke="#d8c8a0", sw=1)],
                             transform=tr(512, 118, r=3))]
    for i in range(3):
        load.append(g([ellipse(0, 0, 14, 10, "#4a2a16", stroke=PAL["ink"], sw=2),
                       path("M -11 0 q 11 -5 22 0", stroke="#2a160a", sw=2)], transform=tr(470 + i * 42, 680,
                                                                                          r=20 + i * 25)))
    return load


def cafes():
    # The Harbour Café's and the Garden Café's pictures are their own (content/art/cafe2/pictures.py,
    # content/art/cafe3/garden_ui.py).
    for n in (1,):
        pic("cafe_photo_%d" % n, 300, 220, photo_frame(cafe_scene(n), 300, 220, 8))
        pic("cafe_small_%d" % n, 120, 90, photo_frame(cafe_scene(n), 120, 90, 4))
        # Survival: the café at its busiest hour, a clock over the door counting the rush.
        rush = interior(n) + [blur([circle(150, 110, 64, "#fff6d8")], 8, opacity=0.8),
                              g(clock_face(8, 13, survival=True), transform=tr(110, 70))]
        pic("ebriefing_%02d" % n, 300, 220, photo_frame(rush, 300, 220, 8))
        # The load screen: the café's photo pinned on the desk.
        pic("load_%d" % n, 1024, 768, load_screen(cafe_scene(n)))
    # The fall-back picture of a day: the order pad and a cup; and the day not played yet: a chalk question.
    pad = [rect(0, 0, 300, 220, "#c89a6a"), g(desk_items()[1:2], transform="scale(0.3)"),
           blur([rect(40, 24, 150, 180, "#000")], 4, opacity=0.4, transform=tr(4, 6)),
           g([rect(40, 24, 150, 180, PAL["white"], stroke="#c8b89c", sw=1.5),
              rect(40, 24, 150, 18, PAL["cherry"])] +
             [line(54, 64 + i * 20, 176, 64 + i * 20, "#c8dbe6", sw=1.5) for i in range(6)] +
             [path("M 58 60 h 60 M 58 80 h 90 M 58 100 h 44", stroke=PAL["cocoa"], sw=2.5)],
            transform="rotate(-4 115 114)"),
           cup(232, 140, 0.62), quill(176, 120, 0.7, 35)]
    pic("briefing_00", 300, 220, photo_frame(pad, 300, 220, 8))
    board = [rect(0, 0, 300, 220, "#c89a6a"),
             rect(40, 20, 220, 170, "#34443a", stroke=PAL["walnut"], sw=10),
             label(150, 150, "?", 120, PAL["white"], family="DejaVu Serif"),
             path("M 70 60 q 10 -10 20 0 M 210 150 q 10 -10 20 0", stroke=PAL["white"], sw=2, opacity=0.5),
             rect(60, 184, 60, 8, PAL["white"], opacity=0.8)]
    pic("briefing_qq", 300, 220, photo_frame(board, 300, 220, 8))


# --- career marks and awards ------------------------------------------------------------------------------------

def chili(items_only=False):
    """Hard mode's mark: a hot red pepper."""
    return [path("M 10 12 Q 4 30 22 36 Q 36 38 34 30 Q 20 30 22 14 Z", fill=PAL["cherry"], stroke=PAL["ink"], sw=2.5),
            path("M 14 16 Q 12 26 20 31", stroke=PAL["white"], sw=2.5, opacity=0.6),
            path("M 9 12 Q 14 6 22 13 Q 18 8 22 4", fill=PAL["sage"], stroke=PAL["ink"], sw=2.5)]


def award_symbol(name):
    ink = PAL["ink"]
    if name == "flash":     # served in a flash: a lightning bolt
        return [poly([(4, -20), (-10, 3), (-1, 3), (-6, 20), (11, -4), (2, -4), (8, -20)], PAL["butter"], stroke=ink,
                     sw=2.5)]
    if name == "clean":     # a spotless café: a sparkling plate
        return [circle(0, 0, 16, PAL["white"], stroke=ink, sw=2.5), circle(0, 0, 10, "none", stroke=PAL["sky"], sw=2),
                poly(star_points(10, -11, 8, 2.5, 4), PAL["butter"], stroke=ink, sw=1.5),
                poly(star_points(-12, 10, 5, 1.6, 4), PAL["white"], stroke=ink, sw=1.2)]
    if name == "expert":    # the expert goal: a big star
        return [poly(star_points(0, 1, 19, 8.5), PAL["butter"], stroke=ink, sw=2.5)]
    if name == "match":     # the mini-game mastered: three pieces in a row
        return [rrect(-21 + i * 14, -6, 13, 13, 3, c, stroke=ink, sw=1.8)
                for i, c in enumerate((PAL["honey"], PAL["honey"], PAL["honey"]))] + [
            path("M -16 -12 q 16 -10 32 0", stroke=PAL["white"], sw=2.5)]
    # mega: every task of the day: a crown
    return [poly([(-17, 10), (-19, -11), (-9, -1), (0, -16), (9, -1), (19, -11), (17, 10)], PAL["butter"],
                 stroke=ink, sw=2.5), rect(-17, 10, 34, 6, PAL["honey"], stroke=ink, sw=2),
            circle(0, 2, 3, PAL["cherry"])]


AWARDS = {"flash": PAL["honey"], "clean": "#a888c8", "expert": PAL["cherry"], "match": PAL["sage"],
          "mega": PAL["plum"]}


def medal(name, colour, lit=True):
    """An award: a medal on a ribbon, drawn within the middle 64 pixels of its 80 x 80 picture (the career page
    sets them 66 pixels apart)."""
    if not lit:
        grey = [path("M 28 6 L 40 26 L 52 6", stroke="#b0a498", sw=9),
                circle(40, 46, 26, "#e6ddd0", stroke="#b0a498", sw=3),
                g(award_symbol(name), transform=tr(40, 46), opacity=0.25)]
        return grey
    return [defs(rad("m", [(0, PAL["white"]), (0.35, colour), (1, colour)], cx=0.35, cy=0.3)),
            path("M 26 4 L 36 28 L 44 28 L 32 4 Z", fill=PAL["cherry"], stroke=PAL["ink"], sw=2),
            path("M 54 4 L 44 28 L 36 28 L 48 4 Z", fill=PAL["cherry"], stroke=PAL["ink"], sw=2),
            blur([circle(41, 48, 27, "#000")], 2, opacity=0.35),
            circle(40, 46, 27, UI["gold"], stroke=PAL["ink"], sw=2.5),
            circle(40, 46, 21, url("m"), stroke=UI["gold_dark"], sw=2),
            g(award_symbol(name), transform=tr(40, 47, s=0.85)),
            path("M 22 36 A 20 20 0 0 1 34 24", stroke=PAL["white"], sw=3, opacity=0.7)]


# The career map's marks: a day won shows the goal's mark, a silver star (36 x 36); a day won with the expert goal
# the expert's, larger and gold, with rays (48 x 48), as the help book tells.
GOAL_MARK, EXPERT_MARK = 36, 48


def goal_mark():
    c = GOAL_MARK / 2
    return [blur([poly(star_points(c + 1, c + 1.5, 15, 6.5), "#000")], 1, opacity=0.3),
            poly(star_points(c, c, 15, 6.5), "#dfe4ea", stroke=PAL["ink"], sw=2.2),
            poly(star_points(c, c, 8, 3.5), PAL["white"], opacity=0.7)]


def expert_mark():
    c = EXPERT_MARK / 2
    rays = [g([poly([(-2.5, -14), (2.5, -14), (0, -23)], PAL["butter"], stroke="#b07a20", sw=1)],
              transform=tr(c, c + 1, r=a)) for a in range(18, 360, 36)]
    return [defs(rad("expertgold", [(0, "#fff4b0"), (0.55, "#ffd040"), (1, "#d89a18")], cx=0.4, cy=0.35))] + rays + [
        blur([poly(star_points(c + 1, c + 2, 20, 8.8), "#000")], 1, opacity=0.35),
        poly(star_points(c, c + 1, 20, 8.8), url("expertgold"), stroke=PAL["ink"], sw=2.4),
        path("M %s %s L %s %s" % (fmt(c - 6), fmt(c - 8), fmt(c - 1), fmt(c - 15)), stroke=PAL["white"], sw=2.5,
             opacity=0.9)]


def marks():
    pic("mark_goal", GOAL_MARK, GOAL_MARK, goal_mark())
    pic("mark_expert", EXPERT_MARK, EXPERT_MARK, expert_mark())
    pic("mark_hard", 40, 40, chili())
    # The selected day, circled by hand in red ink.
    pic("day_mark", 72, 60, [path("M 58 10 C 74 18 72 50 40 55 C 8 58 -2 34 8 18 C 16 4 44 2 62 12",
                                  stroke=PAL["cherry"], sw=4, opacity=0.9)])
    for name, colour in AWARDS.items():
        pic("award_%s" % name, 80, 80, medal(name, colour))
        pic("award_%s_off" % name, 80, 80, medal(name, colour, lit=False))


# --- upgrades ----------------------------------------------------------------------------------------------------

def speed_lines(x, y):
    return [path("M %s %s h -14 M %s %s h -18 M %s %s h -12" % (fmt(x), fmt(y - 8), fmt(x), fmt(y), fmt(x), fmt(y + 8)),
                 stroke=PAL["ink"], sw=3)]


def sparkle(x, y, r=8):
    return [poly(star_points(x, y, r, r * 0.32, 4), PAL["butter"], stroke=PAL["ink"], sw=1.5)]


def upgrade_card(name, functional, drawing):
    """An upgrade's card (OBJECT_NAME): a honey frame for a functional upgrade, a rose one for a new look."""
    frame = PAL["honey"] if functional else PAL["rose"]
    items = [defs(lin("bg", [(0, PAL["white"]), (1, PAL["paper"])])),
             blur([rrect(5, 7, 86, 86, 14, "#000")], 2, opacity=0.35),
             rrect(3, 3, 88, 88, 14, url("bg"), stroke=frame, sw=4),
             rrect(3, 3, 88, 88, 14, "none", stroke=PAL["ink"], sw=1.5, opacity=0.6)] + drawing
    pic("mn09_char_small_" + name, 96, 96, items)


def upgrade_cards():
    ink = PAL["ink"]
    coins = []
    for i, (x, y) in enumerate(((36, 66), (36, 58), (36, 50), (60, 64), (60, 56))):
        coins += [ellipse(x, y, 15, 6, PAL["honey"], stroke=ink, sw=2), ellipse(x, y - 2, 15, 6, "#ffd460",
                                                                                 stroke=ink, sw=2)]
    coins += [g(kind_symbol(0), transform=tr(58, 34, s=1.1)), path("M 72 24 l 6 -6 M 76 32 l 8 -2", stroke=ink, sw=2.5)]
    shoe = [path("M 26 60 Q 28 40 44 40 L 52 40 Q 54 52 70 56 Q 80 58 78 66 L 26 66 Z", fill=PAL["cherry"],
                 stroke=ink, sw=2.5), rect(26, 64, 52, 6, PAL["walnut"], stroke=ink, sw=2),
            path("M 46 44 q -10 -12 -2 -20 q 4 8 12 10 q -4 -10 4 -16 q 2 12 8 18", fill=PAL["white"], stroke=ink,
                 sw=2)] + speed_lines(22, 54)
    teapot = [ellipse(50, 56, 22, 18, PAL["teal"], stroke=ink, sw=2.5), path("M 72 52 q 10 -6 12 -14", stroke=ink,
                                                                               sw=5),
              path("M 28 50 q -10 2 -8 12 q 2 6 8 4", stroke=ink, sw=3.5), ellipse(50, 38, 12, 4, PAL["cream"],
                                                                                   stroke=ink, sw=2),
              circle(50, 33, 3.5, PAL["cherry"], stroke=ink, sw=1.5)] + speed_lines(22, 56)
    cards = {
        "bonus_money": (True, coins),
        "boss_speed": (True, shoe),
        "teacook_speed": (True, teapot),
        "pastrycook_tidiness": (True, [g(products.single("02"), transform=tr(48, 66, s=2.6))] + sparkle(72, 26) +
                                sparkle(24, 34, 6)),
        "sandwichcook_speed": (True, [g(products.single("03"), transform=tr(54, 70, s=2.6))] + speed_lines(24, 56)),
        "floor_warm": (False, [poly([(14, 66), (48, 48), (82, 66), (48, 84)], PAL["caramel"], stroke=ink, sw=2.5)] +
                       [line(14 + 8.5 * i, 66 - 4.5 * i, 48 + 8.5 * i, 84 - 4.5 * i, PAL["cocoa"], sw=1.5)
                        for i in range(1, 4)] + sparkle(70, 30)),
        "bar_warm": (False, [rect(14, 48, 68, 28, PAL["cocoa"], stroke=ink, sw=2.5),
                             rect(10, 42, 76, 8, PAL["walnut"], stroke=ink, sw=2),
                             path("M 48 12 v 8 M 36 32 Q 48 14 60 32 Z", fill=PAL["honey"], stroke=ink, sw=2),
                             ellipse(48, 34, 10, 3, "#fff0b0")]),
        "client_table_warm": (False, [ellipse(48, 50, 32, 12, PAL["cream"], stroke=ink, sw=2.5),
                                      path("M 16 50 q 2 16 10 20 l 44 0 q 8 -4 10 -20", fill=PAL["rose"],
                                           stroke=ink, sw=2.5),
                                      rect(44, 30, 8, 16, "#e8f4f8", stroke=ink, sw=1.5),
                                      circle(48, 26, 6, PAL["cherry"], stroke=ink, sw=1.5)]),
        "worker_table_warm": (False, [rect(14, 44, 68, 34, PAL["sand"], stroke=ink, sw=2.5),
                                      rect(10, 38, 76, 8, PAL["caramel"], stroke=ink, sw=2),
                                      rect(22, 52, 22, 18, PAL["cream"], stroke=ink, sw=1.5),
                                      rect(52, 52, 22, 18, PAL["cream"], stroke=ink, sw=1.5),
                                      g(products.single("01"), transform=tr(34, 36, s=1.2))]),
        "decor_warm": (False, [rect(34, 58, 28, 24, PAL["caramel"], stroke=ink, sw=2.5),
                               ellipse(40, 42, 10, 18, PAL["sage"], stroke=ink, sw=2, ),
                               ellipse(56, 40, 10, 20, PAL["mint"], stroke=ink, sw=2),
                               ellipse(48, 32, 9, 18, PAL["sage"], stroke=ink, sw=2),
                               circle(48, 20, 5, PAL["rose"], stroke=ink, sw=1.5)]),
    }
    for name, (functional, drawing) in cards.items():
        upgrade_card(name, functional, drawing)
    pic("upgrade_select", 104, 104, [blur([rrect(4, 4, 96, 96, 18, "none", stroke=PAL["honey"], sw=8)], 3),
                                     rrect(4, 4, 96, 96, 18, "none", stroke=PAL["cherry"], sw=4),
                                     poly(star_points(92, 12, 10, 4), PAL["butter"], stroke=PAL["ink"], sw=1.5)])


# --- question icons and particles ------------------------------------------------------------------------------

def question_icons():
    ink = PAL["ink"]
    arrow_round = [path("M 46 24 A 16 16 0 1 0 48 40", stroke=ink, sw=9), path("M 46 24 A 16 16 0 1 0 48 40",
                                                                              stroke=PAL["sage"], sw=5),
                   poly([(38, 16), (54, 14), (50, 30)], PAL["sage"], stroke=ink, sw=2)]
    person = [circle(28, 24, 10, PAL["skin1"], stroke=ink, sw=2.5),
              path("M 12 52 Q 14 36 28 36 Q 42 36 44 52 Z", fill=PAL["sky"], stroke=ink, sw=2.5)]
    cross = [circle(46, 44, 11, PAL["cherry"], stroke=ink, sw=2.5),
             path("M 41 39 l 10 10 M 51 39 l -10 10", stroke=PAL["white"], sw=3)]
    icons = {
        "quit": [rect(16, 10, 28, 46, PAL["cocoa"], stroke=ink, sw=2.5), poly([(16, 10), (32, 16), (32, 60), (16, 56)],
                                                                              PAL["walnut"], stroke=ink, sw=2.5),
                 circle(28, 36, 2.5, PAL["honey"]), path("M 40 33 h 16", stroke=ink, sw=7),
                 path("M 40 33 h 16", stroke=PAL["honey"], sw=3), poly([(52, 25), (62, 33), (52, 41)], PAL["honey"],
                                                                       stroke=ink, sw=2)],
        "restlvl": arrow_round,
        "exitmenu": [path("M 8 18 Q 20 12 32 18 Q 44 12 56 18 L 56 52 Q 44 46 32 52 Q 20 46 8 52 Z",
                          fill=PAL["cream"], stroke=ink, sw=2.5), line(32, 18, 32, 52, ink, sw=2),
                     path("M 14 26 h 12 M 14 32 h 12 M 38 26 h 12 M 38 32 h 12", stroke=PAL["sand"], sw=2)],
        "delprof": person + cross,
        "userexist": person + [g([circle(28, 24, 10, PAL["skin1"], stroke=ink, sw=2.5),
                                  path("M 12 52 Q 14 36 28 36 Q 42 36 44 52 Z", fill=PAL["rose"], stroke=ink, sw=2.5)],
                                 transform=tr(14, 4)),
                               circle(50, 14, 9, PAL["honey"], stroke=ink, sw=2), label(50, 19, "!", 14, ink)],
        "delcareer": [rect(10, 12, 40, 42, PAL["cream"], stroke=ink, sw=2.5), rect(10, 12, 40, 10, PAL["cherry"],
                                                                                  stroke=ink, sw=2.5),
                      path("M 16 30 h 6 M 26 30 h 6 M 36 30 h 6 M 16 40 h 6 M 26 40 h 6", stroke=PAL["sand"], sw=3)]
        + cross,
        "hard_mode": [g(chili(), transform=tr(-2, -2, s=1.6))],
        "noday": [path("M 8 18 Q 20 12 32 18 Q 44 12 56 18 L 56 52 Q 44 46 32 52 Q 20 46 8 52 Z",
                       fill=PAL["cream"], stroke=ink, sw=2.5), line(32, 18, 32, 52, ink, sw=2)] + cross,
        "upgrade": [circle(32, 32, 24, PAL["honey"], stroke=ink, sw=2.5),
                    poly([(32, 14), (46, 32), (38, 32), (38, 48), (26, 48), (26, 32), (18, 32)], PAL["cherry"],
                         stroke=ink, sw=2.5)] + sparkle(54, 12, 7),
    }
    for name, items in icons.items():
        pic("db01_icon_" + name, 64, 64, [blur([circle(32, 34, 30, PAL["white"])], 3, opacity=0.8)] + items)


def particles():
    pic("fx_work_smoke", 32, 32, [blur([circle(16, 16, 10, PAL["white"])], 3, opacity=0.8)])
    pic("fx_goal_star_small", 24, 24, [blur([circle(12, 12, 8, PAL["butter"])], 2, opacity=0.8),
                                       poly(star_points(12, 12, 11, 4.5), PAL["butter"], stroke=PAL["honey"], sw=1)])
    pic("fx_goal_star_big", 48, 48, [blur([circle(24, 24, 16, PAL["butter"])], 4, opacity=0.8),
                                     poly(star_points(24, 24, 22, 9), PAL["butter"], stroke=PAL["honey"], sw=1.5),
                                     poly(star_points(24, 24, 10, 4), PAL["white"], opacity=0.8)])


# ---------------------------------------------------------------------------------------------------------------

def build():
    cursors()
    desk()
    book()
    buttons()
    controls()
    panels()
    minigame_pieces()
    hud()
    portraits()
    logos()
    cafes()
    marks()
    upgrade_cards()
    question_icons()
    particles()
    return OUT


if __name__ == "__main__":
    sys.exit(build().main())

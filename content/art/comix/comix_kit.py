#!/usr/bin/env python3
"""The cutscenes' shared drawing: the comic page every cutscene is laid on (written by this program as
comix/page.png), and what the cutscenes' own programs draw with:
the layouts of their panels, panel frames and caption boxes, the story's people at a larger scale (the heroine,
the guests and the cooks drawn by the rigs of content/art/sprites, the heroine's portrait of the interface) and
their scenery (skies, streets, the sea and its boats, gardens and the glasshouse, a festival).

A cutscene's pictures are pieces of one atlas pack, comix/NAME (see Cutscene). Every piece is drawn on a canvas
of the whole screen, 1024 x 768, where it shows on screen: the atlas tool trims what is empty around it, and the
cutscene (cfg/comix.xml) places every picture at 0;0 and moves it from there. So a panel's scene, its people and
its caption line up by construction, a person slides in by its offset, and a turn or a zoom names its centre in
screen coordinates."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "content"))
sys.path.insert(0, os.path.join(HERE, "..", "sprites"))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
from artkit import PAL, Output, circle, ellipse, fmt, group, line, path, poly, rect, svg  # noqa: E402
import clients  # noqa: E402
import decor  # noqa: E402
import heroine  # noqa: E402
import products  # noqa: E402
import ui_art  # noqa: E402
import workers  # noqa: E402
from ui_art import BLURS, blur, defs, el, g, lin, rad, rrect, star_points, tr, url  # noqa: E402

W, H = 1024, 768
INK = PAL["ink"]
PAPER = "#f6ead0"
FRAME = PAL["white"]
OUTLINE = 3


class Box:
    """A rectangle on the screen."""

    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    @property
    def right(self):
        return self.x + self.w

    @property
    def bottom(self):
        return self.y + self.h

    @property
    def cx(self):
        return self.x + self.w / 2

    @property
    def cy(self):
        return self.y + self.h / 2

    def inset(self, d):
        return Box(self.x + d, self.y + d, self.w - 2 * d, self.h - 2 * d)


# The panels of a page, above the strip at its foot that holds the title ribbon and the player's button
# (884..1004 x 716..756). "three": a wide panel over two; "splash": one panel for the whole page; "tall": a tall
# panel on the left beside two.
LAYOUTS = {
    "three": [Box(24, 24, 976, 300), Box(24, 340, 480, 348), Box(520, 340, 480, 348)],
    "splash": [Box(24, 24, 976, 664)],
    "tall": [Box(24, 24, 400, 664), Box(440, 24, 560, 324), Box(440, 364, 560, 324)],
}
# The title ribbon at the page's foot, and the box of its text.
RIBBON = Box(24, 702, 420, 52)
RIBBON_TEXT = Box(54, 708, 360, 40)
# The captions' font (cfg/ui.xml "comix": DejaVu Serif at 16 points, about 11.5 px a letter) and its lines as the
# cutscenes set them (default_line_space 25, default_top_offset -6: the first line's baseline 19 px down).
CAPTION_LINE = 25
CAPTION_PAD = 10


def caption_box(panel, lines=2, width=None, at="top"):
    """The caption box of a panel: at its top-left corner (or bottom-left), lines of text high; and the box of
    the text inside it (what a text object's rect_p1 and rect_p2 give)."""
    w = width or min(panel.w - 24, 560)
    text_h = lines * CAPTION_LINE + 4
    h = text_h + 2 * CAPTION_PAD
    y = panel.y + 12 if at == "top" else panel.bottom - 12 - h
    box = Box(panel.x + 12, y, w, h)
    return box, Box(box.x + CAPTION_PAD + 4, box.y + CAPTION_PAD, box.w - 2 * CAPTION_PAD - 8, text_h)


# --- pictures ---------------------------------------------------------------------------------------------------

def document(items, width=W, height=H):
    """An SVG document of the items, with the soft-edge filters they use."""
    body = "".join(items)
    filters = [el("filter", [el("feGaussianBlur", stdDeviation=sd)], id="blur%d" % sd, x="-50%", y="-50%",
                  width="200%", height="200%") for sd in BLURS if "url(#blur%d)" % sd in body]
    return svg(width, height, ([defs(*filters)] if filters else []) + list(items))


def clipped(key, box, items, r=0):
    """The items seen through the box only."""
    return [defs(el("clipPath", [rect(box.x, box.y, box.w, box.h, "#000", rx=r or None)], id=key)),
            g(items, clip=key)]


class Cutscene:
    """The pictures of one cutscene, in its atlas pack comix/NAME on PAGES pages. A piece KEY is the picture
    comix/NAME/KEY.png of the pack."""

    def __init__(self, name, pages=1):
        self.name, self.pages = name, pages
        self.out = Output()
        self.entries = []

    def piece(self, key, items):
        if any(entry.endswith("/%s.png" % key) for entry, _ in self.entries):
            raise ValueError("piece %s drawn twice in %s" % (key, self.name))
        piece = "comix_%s_%s" % (self.name, key)
        self.out.piece(piece, document(items))
        self.entries.append(("comix/%s/%s.png" % (self.name, key), piece))

    def panel(self, key, box, scene):
        """A panel: its scene seen through a white-edged frame, with a soft shadow on the page."""
        inner = box.inset(5)
        self.piece(key, [blur([rect(box.x + 3, box.y + 6, box.w, box.h, "#000", rx=6)], 6, opacity=0.3),
                         rect(box.x, box.y, box.w, box.h, FRAME, rx=6, stroke=INK, sw=OUTLINE)] +
                   clipped(key + "_view", inner, scene, r=3) +
                   [rect(inner.x, inner.y, inner.w, inner.h, "none", rx=3, stroke=INK, sw=2)])

    def caption(self, key, box, tint=PAL["cream"]):
        """A caption box: cream paper, a cocoa edge, a tuck of shadow."""
        self.piece(key, [rect(box.x + 3, box.y + 4, box.w, box.h, "#000", rx=5, opacity=0.22),
                         rect(box.x, box.y, box.w, box.h, tint, rx=5, stroke=INK, sw=2.5),
                         rect(box.x + 5, box.y + 5, box.w - 10, box.h - 10, "none", rx=3, stroke=PAL["sand"],
                              sw=1.5)])

    def ribbon(self):
        """The ribbon for the cutscene's title at the foot of the page (piece "ribbon")."""
        self.piece("ribbon", ribbon())

    def build(self):
        self.out.atlas("comix_" + self.name, "comix/" + self.name, self.pages, self.entries)
        return self.out


# --- the page -----------------------------------------------------------------------------------------------------

def page():
    """The comic page: warm paper with a faint dot screen and a printed border."""
    dots = el("pattern", [circle(6, 6, 1.3, PAL["sand"], opacity=0.55)], id="dots", width=12, height=12,
              patternUnits="userSpaceOnUse")
    return [defs(dots, rad("glow", [(0, "#fff8e6"), (1, PAPER)], cy=0.4, r=0.8)),
            rect(0, 0, W, H, url("glow")), rect(0, 0, W, H, url("dots")),
            rect(10, 10, W - 20, H - 20, "none", stroke=PAL["caramel"], sw=2, opacity=0.5)]


def ribbon():
    """The ribbon that holds a cutscene's title at the foot of the page."""
    b = RIBBON
    return [rect(b.x + 3, b.y + 5, b.w, b.h, "#000", rx=4, opacity=0.2),
            poly([(b.x - 4, b.y + 8), (b.x + 18, b.y + 8), (b.x + 18, b.bottom + 6), (b.x - 4, b.bottom + 6),
                  (b.x + 6, b.y + b.h / 2 + 7)], "#a8362f", stroke=INK, sw=2),
            rect(b.x + 10, b.y, b.w - 10, b.h, PAL["cherry"], rx=4, stroke=INK, sw=2.5),
            rect(b.x + 16, b.y + 5, b.w - 22, b.h - 10, "none", rx=3, stroke=PAL["butter"], sw=1.5, opacity=0.8)]


# --- people -------------------------------------------------------------------------------------------------------

# Guests of the story who do not visit the café as players meet them: the harbour's people, dressed by the guests'
# rig (clients.SKINS) for their panels.
STORY_SKINS = {
    "fisher": dict(size=1.02, girth=1.15, skin=PAL["skin2"], hair=PAL["walnut"], style="beard", top=PAL["honey"],
                   top_style="hoodie", legs="#3d4650", bottom="trousers", shoes=PAL["ink"], extra="cap",
                   extra_colour=PAL["teal"]),
    "sailor": dict(size=1.0, girth=1.0, skin=PAL["skin1"], hair=PAL["honey"], style="short", top=PAL["white"],
                   top_style="stripes", legs="#2f4a78", bottom="trousers", shoes=PAL["ink"], extra="cap",
                   extra_colour="#2f4a78"),
}
for _name, _look in STORY_SKINS.items():
    clients.SKINS.setdefault("story_" + _name, _look)


def mia(x, y, s, yaw=0, mirror=False, **pose):
    """The heroine standing with her feet at (x, y), s times her size in the café; yaw one of the rig's drawn
    turns (0 facing the player, 90 her right profile, 180 her back)."""
    return group(heroine.pose(heroine.View(yaw), **pose), tx=x, ty=y, scale=s, mirror=mirror)


def mia_walking(x, y, s, frame, mirror=False):
    """One of her two strides walking to the right (to the left mirrored)."""
    return mia(x, y, s, yaw=90, mirror=mirror, step=0.125 + 0.5 * frame)


def mia_carrying(x, y, s, code, yaw=0, mirror=False):
    """Her with a plate of the product in her hand, as she serves."""
    hx, hy = products.HANDS["b" if yaw == 0 else "r"][0]
    held = group([group(products.plate(), ty=0), group(products.product(code), ty=-1)], tx=hx, ty=hy - 2)
    return group([group(heroine.pose(heroine.View(yaw), hands=("full",))), held], tx=x, ty=y, scale=s,
                 mirror=mirror)


def mia_bust(x, y, s, wave=False):
    """Her portrait from the waist up, its frame's middle at (x, y)."""
    return group([group(ui_art.heroine_bust(wave), tx=-120, ty=-120)], tx=x, ty=y, scale=s)


guest = clients.placed


def cook(skin, x, y, s, state="idle_green", t=0.0):
    """A cook from the waist up, as they stand behind their counter (which hides their legs): (x, y) is where
    their feet would be, 84 of their units below the counter's top."""
    return workers.placed(skin, x, y, s, state, t)


def product(code, x, y, s):
    return group(products.product(code), tx=x, ty=y, scale=s)


def shadow_at(x, y, rx, ry=None, opacity=0.2):
    return ellipse(x, y, rx, ry or rx * 0.28, PAL["shadow"], opacity=opacity)


# --- skies and weather --------------------------------------------------------------------------------------------

def sky(key, box, top, bottom):
    return [defs(lin(key, [(0, top), (1, bottom)])), rect(box.x, box.y, box.w, box.h, url(key))]


def sun(x, y, r, colour=PAL["butter"]):
    return [blur([circle(x, y, r * 1.5, "#fff3c0")], 12, opacity=0.7), circle(x, y, r, colour, stroke=PAL["honey"],
                                                                               sw=3)]


def cloud(x, y, s=1.0, colour=PAL["white"], opacity=0.95):
    parts = [(-34, 6, 24), (-10, -6, 30), (20, -2, 26), (42, 8, 18), (4, 10, 26)]
    return g([ellipse(dx, dy + 2, r * 1.1, r * 0.75, colour) for dx, dy, r in parts] +
             [rect(-50, 8, 104, 16, colour, rx=8)], transform=tr(x, y, s=s), opacity=opacity)


def stars(box, count, seed, colour=PAL["white"]):
    items = []
    for i in range(count):
        x = box.x + ((seed * 37 + i * 97) % 1000) / 1000.0 * box.w
        y = box.y + ((seed * 53 + i * 61) % 1000) / 1000.0 * box.h
        r = 1.0 + (i % 3) * 0.6
        items.append(circle(x, y, r, colour, opacity=0.5 + 0.15 * (i % 3)))
    return items


def moon(x, y, r):
    return [blur([circle(x, y, r * 1.6, "#fff8d8")], 12, opacity=0.35),
            circle(x, y, r, "#fff4d0", stroke=PAL["sand"], sw=2), circle(x + r * 0.35, y - r * 0.2, r * 0.18,
                                                                       PAL["sand"], opacity=0.5)]


# --- land ---------------------------------------------------------------------------------------------------------

def hills(box, y, colour, amplitude, phase, shade=None):
    points = [(box.x - 10, box.bottom + 10)]
    for i in range(0, 41):
        x = box.x - 10 + (box.w + 20) * i / 40.0
        points.append((x, y - amplitude * (0.6 + 0.4 * math.sin(i * 0.45 + phase)) * (0.7 + 0.3 * math.sin(i * 0.13))))
    points.append((box.right + 10, box.bottom + 10))
    items = [poly(points, colour, stroke=INK, sw=2)]
    if shade:
        items.append(poly(points, shade, opacity=0.25))
    return items


def tree(x, y, s=1.0, leaf=PAL["sage"], leaf2=PAL["mint"], fruit=None):
    items = [shadow_at(0, 0, 40),
             path("M -8 0 L -5 -70 Q -20 -90 -26 -96 M 5 -70 Q 18 -88 24 -100 M -5 -70 L 5 -70 L 8 0 Z",
                  fill=PAL["cocoa"], stroke=INK, sw=2.5)]
    for dx, dy, r, c in ((-34, -110, 34, leaf), (30, -116, 36, leaf), (0, -140, 42, leaf2), (-12, -100, 30, leaf2),
                         (20, -96, 28, leaf)):
        items.append(circle(dx, dy, r, c, stroke=INK, sw=2.5))
    items.append(path("M -30 -130 q 10 -12 24 -10 M 8 -160 q 12 -4 22 4", stroke=PAL["white"], sw=3, opacity=0.35))
    if fruit:
        items += [circle(fx, fy, 5, fruit, stroke=INK, sw=1.5) for fx, fy in ((-30, -104), (18, -124), (-6, -150),
                                                                            (34, -100), (-18, -134))]
    return g(items, transform=tr(x, y, s=s))


def bush(x, y, s=1.0, leaf=PAL["sage"], flowers=None):
    items = [shadow_at(0, 0, 46)]
    for dx, dy, r in ((-30, -20, 24), (0, -32, 30), (30, -20, 24), (-14, -12, 20), (16, -10, 20)):
        items.append(circle(dx, dy, r, leaf, stroke=INK, sw=2))
    if flowers:
        for i, (fx, fy) in enumerate(((-34, -30), (-10, -50), (14, -40), (36, -24), (-2, -20), (22, -14), (-24, -10))):
            items += flower(fx, fy, 5, flowers[i % len(flowers)])
    return g(items, transform=tr(x, y, s=s))


def flower(x, y, r, colour):
    return [circle(x + r * 0.6 * math.cos(a), y + r * 0.6 * math.sin(a), r * 0.55, colour, stroke=INK, sw=0.8)
            for a in (0, 1.26, 2.51, 3.77, 5.03)] + [circle(x, y, r * 0.4, PAL["butter"])]


def grass_tufts(box, y, count, colour=PAL["sage"], seed=3):
    items = []
    for i in range(count):
        x = box.x + ((seed * 71 + i * 131) % 997) / 997.0 * box.w
        items.append(path("M %s %s q -2 -10 -7 -14 M %s %s q 1 -12 2 -18 M %s %s q 3 -9 8 -12" %
                          (fmt(x), fmt(y), fmt(x), fmt(y), fmt(x), fmt(y)), stroke=colour, sw=2.5))
    return items


def pavement(box, y, colour="#cbbba8", kerb="#e6dccd"):
    items = [rect(box.x - 10, y, box.w + 20, box.bottom - y + 10, colour, stroke=INK, sw=2),
             rect(box.x - 10, y, box.w + 20, 10, kerb, stroke=INK, sw=2)]
    for i in range(int(box.w / 70) + 2):
        x = box.x + i * 70 - 20
        items.append(line(x, y + 10, x - 30, box.bottom + 10, INK, sw=1.2, opacity=0.25))
    return items


def house(x, y, w, h, wall, roof, window=PAL["sky"], door=None, seed=0):
    """A town house with its feet at y: a roof, two rows of windows, a door."""
    items = [rect(x, y - h, w, h, wall, stroke=INK, sw=2.5),
             poly([(x - 10, y - h + 2), (x + w / 2, y - h - 40), (x + w + 10, y - h + 2)], roof, stroke=INK, sw=2.5)]
    cols = max(1, int(w // 60))
    for row in range(2):
        for col in range(cols):
            wx = x + (col + 0.5) * w / cols - 15
            wy = y - h + 24 + row * 70
            if wy + 40 > y - 50:
                continue
            items += [rect(wx, wy, 30, 40, window, stroke=INK, sw=2), line(wx + 15, wy, wx + 15, wy + 40, INK, sw=1.5),
                      rect(wx - 3, wy + 40, 36, 5, "#ffffff", stroke=INK, sw=1.5)]
            if (row + col + seed) % 3 == 0:
                items.append(rect(wx + 2, wy + 2, 12, 36, PAL["cream"], opacity=0.9))
    if door:
        items += [rect(x + w / 2 - 18, y - 58, 36, 58, door, stroke=INK, sw=2.5), circle(x + w / 2 + 10, y - 28, 2.5,
                                                                                        PAL["honey"])]
    return items


# --- the sea --------------------------------------------------------------------------------------------------------

def sea(key, box, y, top="#5fb4d0", bottom="#2f7fa8"):
    items = [defs(lin(key, [(0, top), (1, bottom)])), rect(box.x - 10, y, box.w + 20, box.bottom - y + 10, url(key))]
    for row in range(6):
        yy = y + 14 + row * (box.bottom - y) / 6.0
        for i in range(int(box.w / 90) + 2):
            xx = box.x + i * 90 + (row % 2) * 45 - 30
            items.append(path("M %s %s q 10 -6 20 0 q 10 6 20 0" % (fmt(xx), fmt(yy)), stroke=PAL["white"], sw=2,
                              opacity=0.45 - row * 0.04))
    return items


def waves(x0, x1, y, colour=PAL["white"], opacity=0.7):
    """A line of small waves, to be moved to and fro."""
    d = "M %s %s" % (fmt(x0), fmt(y))
    x = x0
    while x < x1:
        d += " q 12 -8 24 0 q 12 8 24 0"
        x += 48
    return [path(d, stroke=colour, sw=3, opacity=opacity)]


def boat(x, y, s=1.0, hull=PAL["cherry"], sail=PAL["cream"], cabin=True, flag=PAL["honey"]):
    """A little fishing boat on the water line y."""
    items = [path("M -90 -30 L 90 -30 Q 80 6 58 10 L -62 10 Q -84 4 -90 -30 Z", fill=hull, stroke=INK, sw=3),
             path("M -86 -18 L 86 -18", stroke=PAL["white"], sw=5),
             path("M -86 -18 L 86 -18", stroke=INK, sw=1, opacity=0.4)]
    if cabin:
        items += [rect(-40, -70, 60, 40, PAL["white"], stroke=INK, sw=2.5), rect(-48, -78, 76, 10, hull, stroke=INK, sw=2),
                  rect(-30, -60, 16, 16, PAL["sky"], stroke=INK, sw=1.5), rect(-6, -60, 16, 16, PAL["sky"], stroke=INK,
                                                                              sw=1.5)]
    items += [line(40, -30, 40, -150, INK, sw=4), poly([(44, -146), (44, -50), (92, -56)], sail, stroke=INK, sw=2.5),
              poly([(40, -150), (40, -136), (18, -143)], flag, stroke=INK, sw=1.5)]
    return g(items, transform=tr(x, y, s=s))


def gull(x, y, s=1.0, up=True):
    wing = "M -22 %s Q -10 %s 0 0 Q 10 %s 22 %s" % (("-10", "-14", "-14", "-10") if up else ("6", "-4", "-4", "6"))
    return g([path(wing, stroke=INK, sw=5), path(wing, stroke=PAL["white"], sw=2.5), circle(0, 1, 3, PAL["white"],
                                                                                           stroke=INK, sw=1.2)],
             transform=tr(x, y, s=s))


def lighthouse(x, y, s=1.0):
    items = [poly([(-22, 0), (22, 0), (14, -150), (-14, -150)], PAL["white"], stroke=INK, sw=3)]
    for k in range(3):
        yy = -30 - k * 44
        items.append(poly([(-20 + k * 2.3, yy), (20 - k * 2.3, yy), (19 - k * 2.3, yy - 18), (-19 + k * 2.3, yy - 18)],
                          PAL["cherry"], stroke=INK, sw=1.5))
    items += [rect(-20, -176, 40, 26, PAL["butter"], stroke=INK, sw=3), path("M -24 -176 L 0 -198 L 24 -176 Z",
                                                                             fill=PAL["cherry"], stroke=INK, sw=3),
              rect(-26, -152, 52, 6, PAL["walnut"], stroke=INK, sw=2)]
    return g(items, transform=tr(x, y, s=s))


def crate(x, y, s=1.0, fish=True):
    items = [rect(-34, -40, 68, 40, "#c89a6a", stroke=INK, sw=2.5), line(-34, -20, 34, -20, INK, sw=1.5, opacity=0.6),
             line(-20, -40, -20, 0, INK, sw=1, opacity=0.4), line(20, -40, 20, 0, INK, sw=1, opacity=0.4)]
    if fish:
        for i, c in enumerate(("#a8c4d0", "#c8d8e0", "#98b8c8")):
            items += fish_shape(-18 + i * 18, -44 - (i % 2) * 4, 0.6, c, flip=i % 2 == 1)
    return g(items, transform=tr(x, y, s=s))


def fish_shape(x, y, s, colour, flip=False):
    body = [ellipse(0, 0, 22, 9, colour, stroke=INK, sw=2), poly([(18, 0), (32, -10), (32, 10)], colour, stroke=INK,
                                                                  sw=2),
            circle(-12, -2, 2, INK), path("M -4 -6 q 3 6 0 12", stroke=INK, sw=1.2, opacity=0.5)]
    return [g(body, transform=tr(x, y, s=s) + (" scale(-1 1)" if flip else ""))]


def planks(box, y, colour="#b88a5a", dark="#8a6038"):
    items = [rect(box.x - 10, y, box.w + 20, box.bottom - y + 10, colour, stroke=INK, sw=2.5)]
    rows = 5
    for k in range(1, rows):
        yy = y + (box.bottom - y) * k / rows
        items.append(line(box.x - 10, yy, box.right + 10, yy, dark, sw=2))
    for i in range(int(box.w / 80) + 2):
        xx = box.x + i * 80 - 30
        items.append(line(xx, y, xx - 10, box.bottom + 10, dark, sw=1.5, opacity=0.6))
    return items


def bollard(x, y, s=1.0):
    return g([rect(-12, -34, 24, 34, "#4a4a52", stroke=INK, sw=2), ellipse(0, -34, 16, 6, "#5a5a62", stroke=INK, sw=2)],
             transform=tr(x, y, s=s))


# --- gardens and the glasshouse -------------------------------------------------------------------------------------

def glasshouse(x, y, w, h, restored=True):
    """The old glasshouse with its feet at y: a brick base, glass walls in a white (or rusty) frame, a roof ridge
    with a little lantern. Restored it shines; forgotten, its panes are dusty and a vine creeps over it."""
    frame = PAL["white"] if restored else "#9a7a5a"
    glass = "#cfeef0" if restored else "#b8c4b0"
    items = [rect(x, y - 30, w, 30, "#c0664a", stroke=INK, sw=2.5)]
    for i in range(int(w / 30)):
        items.append(line(x + i * 30 + 15, y - 30, x + i * 30 + 15, y, INK, sw=1, opacity=0.35))
    items.append(line(x, y - 15, x + w, y - 15, INK, sw=1, opacity=0.35))
    top = y - 30 - h
    items += [rect(x, top, w, h, glass, stroke=INK, sw=3, opacity=0.85),
              poly([(x - 8, top + 2), (x + w / 2, top - h * 0.55), (x + w + 8, top + 2)], glass, stroke=INK, sw=3,
                   opacity=0.85)]
    panes = 6
    for i in range(1, panes):
        xx = x + w * i / panes
        items.append(line(xx, top, xx, y - 30, frame, sw=5))
        ridge_y = top - h * 0.55 * (1 - abs(xx - (x + w / 2)) / (w / 2 + 8))
        items.append(line(xx, top, xx, ridge_y, frame, sw=4))
    items += [line(x, top + h / 2, x + w, top + h / 2, frame, sw=5),
              path("M %s %s L %s %s L %s %s" % (fmt(x - 8), fmt(top + 2), fmt(x + w / 2), fmt(top - h * 0.55),
                                                fmt(x + w + 8), fmt(top + 2)), stroke=frame, sw=6),
              rect(x - 4, top - 4, w + 8, 8, frame, stroke=INK, sw=2),
              rect(x + w / 2 - 14, top - h * 0.55 - 26, 28, 26, glass, stroke=INK, sw=2.5),
              path("M %s %s l 20 -16 l 20 16 Z" % (fmt(x + w / 2 - 20), fmt(top - h * 0.55 - 26)), fill=frame,
                   stroke=INK, sw=2)]
    # Door in the middle.
    dx = x + w / 2 - 30
    items += [rect(dx, y - 30 - 110, 60, 110, glass, stroke=INK, sw=3), line(dx + 30, y - 140, dx + 30, y - 30, frame,
                                                                           sw=4),
              circle(dx + 24, y - 84, 3, PAL["honey"]), circle(dx + 36, y - 84, 3, PAL["honey"])]
    # Shine on the glass, or dust and a vine.
    if restored:
        for i in range(3):
            sx = x + 40 + i * w / 3
            items.append(poly([(sx, top + 10), (sx + 18, top + 10), (sx - 20, y - 40), (sx - 38, y - 40)], PAL["white"],
                              opacity=0.35))
    else:
        items += [rect(x, top, w, h, "#8a7a5a", opacity=0.25)]
        vine = "M %s %s Q %s %s %s %s Q %s %s %s %s" % (fmt(x - 6), fmt(y - 20), fmt(x + 30), fmt(top + 60),
                                                         fmt(x + 80), fmt(top - 10), fmt(x + 140), fmt(top - h * 0.5),
                                                         fmt(x + w * 0.45), fmt(top - h * 0.5))
        items.append(path(vine, stroke=PAL["sage"], sw=6))
        for k in range(9):
            lx = x - 4 + k * (w * 0.45) / 9
            ly = y - 20 - (h + 40) * math.sin(k / 9 * math.pi * 0.9) * 0.9
            items.append(ellipse(lx, ly, 9, 5, PAL["sage"], stroke=INK, sw=1.2))
    return items


def plant_inside(x, y, s=1.0, colour=PAL["sage"], bloom=None):
    """A plant seen through the glass: broad leaves on a stem, perhaps a bloom."""
    items = [line(0, 0, 0, -60, PAL["sage"], sw=4)]
    for k, (dx, dy, a) in enumerate(((-16, -20, -40), (16, -32, 40), (-14, -46, -30), (12, -58, 25))):
        items.append(g([path("M 0 0 Q -10 -12 0 -28 Q 10 -12 0 0 Z", fill=colour if k % 2 else PAL["mint"],
                             stroke=INK, sw=1.5)], transform=tr(dx * 0.4, dy, r=a)))
    if bloom:
        items += flower(0, -66, 10, bloom)
    return g(items, transform=tr(x, y, s=s))


def bed(x, y, w, crop="salad"):
    """A garden bed of salads or berries, its front edge at y."""
    items = [rect(x, y - 26, w, 26, "#8a5a38", stroke=INK, sw=2.5), rect(x + 4, y - 34, w - 8, 12, "#6a4428", rx=4)]
    n = int(w / 40)
    for i in range(n):
        cx = x + 20 + i * (w - 40) / max(1, n - 1)
        if crop == "salad":
            for dx, r, c in ((-8, 12, PAL["mint"]), (8, 12, PAL["sage"]), (0, 14, "#9ad48a")):
                items.append(circle(cx + dx, y - 40, r, c, stroke=INK, sw=1.5))
        else:
            items.append(circle(cx, y - 44, 16, PAL["sage"], stroke=INK, sw=1.5))
            items += [circle(cx + bx, y - 44 + by, 4, PAL["cherry"], stroke=INK, sw=1) for bx, by in
                      ((-7, -4), (5, -8), (8, 4), (-3, 6))]
    return items


def butterfly(x, y, s=1.0, colour=PAL["peach"]):
    return g([ellipse(-8, -5, 9, 7, colour, stroke=INK, sw=1.5), ellipse(8, -5, 9, 7, colour, stroke=INK, sw=1.5),
              ellipse(-6, 5, 6, 5, colour, stroke=INK, sw=1.2), ellipse(6, 5, 6, 5, colour, stroke=INK, sw=1.2),
              ellipse(0, 0, 2, 8, INK)], transform=tr(x, y, s=s))


def basket(x, y, s=1.0, fill=None):
    items = [path("M -34 -10 q 34 -60 68 0", stroke=INK, sw=6), path("M -34 -10 q 34 -60 68 0", stroke=PAL["caramel"],
                                                                     sw=3)]
    if fill == "berries":
        items += [circle(bx, -14 + by, 6, PAL["cherry"], stroke=INK, sw=1.2) for bx, by in
                  ((-18, 0), (-6, -4), (6, 0), (18, -3), (0, 4), (-12, 4), (12, 4))]
    items += [path("M -36 -12 L 36 -12 L 28 24 L -28 24 Z", fill=PAL["caramel"], stroke=INK, sw=2.5),
              path("M -33 0 L 33 0 M -30 12 L 30 12", stroke=PAL["cocoa"], sw=2, opacity=0.6)]
    return g(items, transform=tr(x, y, s=s))


# --- the festival ---------------------------------------------------------------------------------------------------

def bunting(x0, y0, x1, y1, sag, colours, flags=9, size=26):
    """A string of pennants hanging between two points."""
    items = [path("M %s %s Q %s %s %s %s" % (fmt(x0), fmt(y0), fmt((x0 + x1) / 2), fmt((y0 + y1) / 2 + sag * 2),
                                             fmt(x1), fmt(y1)), stroke=INK, sw=2)]
    for i in range(flags):
        t = (i + 0.5) / flags
        x = (1 - t) ** 2 * x0 + 2 * t * (1 - t) * (x0 + x1) / 2 + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * t * (1 - t) * ((y0 + y1) / 2 + sag * 2) + t * t * y1
        items.append(poly([(x - size / 2, y), (x + size / 2, y), (x, y + size * 1.2)], colours[i % len(colours)],
                          stroke=INK, sw=1.8))
    return items


def lanterns(x0, y0, x1, y1, sag, count, colours):
    items = [path("M %s %s Q %s %s %s %s" % (fmt(x0), fmt(y0), fmt((x0 + x1) / 2), fmt((y0 + y1) / 2 + sag * 2),
                                             fmt(x1), fmt(y1)), stroke=INK, sw=1.5)]
    for i in range(count):
        t = (i + 0.5) / count
        x = (1 - t) ** 2 * x0 + 2 * t * (1 - t) * (x0 + x1) / 2 + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * t * (1 - t) * ((y0 + y1) / 2 + sag * 2) + t * t * y1
        c = colours[i % len(colours)]
        items += [blur([circle(x, y + 16, 20, c)], 8, opacity=0.5), line(x, y, x, y + 5, INK, sw=1.5),
                  ellipse(x, y + 16, 11, 13, c, stroke=INK, sw=1.8), rect(x - 6, y + 3, 12, 4, PAL["walnut"]),
                  ellipse(x - 3, y + 12, 3, 5, PAL["white"], opacity=0.5)]
    return items


def burst(x, y, r, colour, rays=12):
    """A firework's burst: rays of sparks round a bright heart, drawn to be grown and faded."""
    items = [blur([circle(x, y, r * 0.5, colour)], 12, opacity=0.6)]
    for i in range(rays):
        a = 2 * math.pi * i / rays
        x1, y1 = x + math.cos(a) * r * 0.25, y + math.sin(a) * r * 0.25
        x2, y2 = x + math.cos(a) * r, y + math.sin(a) * r
        items += [line(x1, y1, x2, y2, colour, sw=4), circle(x2, y2, 4, PAL["white"]),
                  circle(x + math.cos(a + 0.26) * r * 0.7, y + math.sin(a + 0.26) * r * 0.7, 2.5, colour)]
    items.append(circle(x, y, 6, PAL["white"]))
    return items


def table(x, y, w, cloth=PAL["white"], trim=PAL["cherry"]):
    """A long table with a cloth, its front edge at y."""
    return [shadow_at(x + w / 2, y + 44, w / 2 + 10, 10),
            rect(x + 10, y, 8, 44, PAL["walnut"], stroke=INK, sw=1.5), rect(x + w - 18, y, 8, 44, PAL["walnut"],
                                                                            stroke=INK, sw=1.5),
            rect(x, y - 12, w, 34, cloth, rx=4, stroke=INK, sw=2.5),
            path("M %s %s " % (fmt(x), fmt(y + 16)) + " ".join("q 10 8 20 0" for _ in range(int(w / 20))),
                 stroke=trim, sw=3)]


def cake(x, y, s=1.0):
    return g([ellipse(0, 2, 46, 10, PAL["white"], stroke=INK, sw=2),
              rect(-36, -40, 72, 40, PAL["cream"], rx=6, stroke=INK, sw=2.5),
              path("M -36 -30 q 9 10 18 0 q 9 10 18 0 q 9 10 18 0 q 9 10 18 0", stroke=PAL["rose"], sw=5),
              rect(-26, -66, 52, 28, PAL["rose"], rx=5, stroke=INK, sw=2.5),
              line(0, -66, 0, -84, PAL["white"], sw=4), ellipse(0, -90, 3.5, 6, PAL["honey"], stroke=INK, sw=1.2),
              circle(-14, -68, 4, PAL["cherry"], stroke=INK, sw=1), circle(14, -68, 4, PAL["cherry"], stroke=INK, sw=1)],
             transform=tr(x, y, s=s))


# --- small things of the story --------------------------------------------------------------------------------------

def envelope(x, y, s=1.0, open_=False):
    items = [rect(-70, -46, 140, 92, PAL["cream"], rx=4, stroke=INK, sw=3)]
    if open_:
        items.append(poly([(-70, -46), (0, -110), (70, -46)], "#f2e4c4", stroke=INK, sw=3))
    items += [path("M -70 -46 L 0 8 L 70 -46", stroke=INK, sw=2.5), path("M -70 46 L -14 0 M 70 46 L 14 0", stroke=INK,
                                                                       sw=2, opacity=0.5),
              rect(38, -38, 24, 28, PAL["sky"], stroke=INK, sw=1.5)]
    if not open_:
        items.append(circle(0, 6, 12, PAL["cherry"], stroke=INK, sw=2))
    return g(items, transform=tr(x, y, s=s))


def suitcase(x, y, s=1.0, colour=PAL["teal"]):
    return g([path("M -20 -70 L -20 -84 L 20 -84 L 20 -70", stroke=INK, sw=5),
              rect(-50, -70, 100, 70, colour, rx=8, stroke=INK, sw=3),
              line(-24, -70, -24, 0, PAL["walnut"], sw=6), line(24, -70, 24, 0, PAL["walnut"], sw=6),
              rect(-10, -42, 20, 14, PAL["butter"], rx=2, stroke=INK, sw=1.5)], transform=tr(x, y, s=s))


def jar(x, y, s=1.0, coins=7):
    items = [rect(-34, -90, 68, 90, "#dff0f2", rx=12, stroke=INK, sw=3, opacity=0.85)]
    for i in range(coins):
        cx = -18 + (i % 3) * 18
        cy = -12 - (i // 3) * 12
        items.append(ellipse(cx, cy, 12, 6, PAL["honey"], stroke=INK, sw=1.5))
    items += [rect(-38, -100, 76, 14, PAL["cherry"], rx=4, stroke=INK, sw=2.5),
              path("M -22 -80 L -22 -20", stroke=PAL["white"], sw=5, opacity=0.6)]
    return g(items, transform=tr(x, y, s=s))


def coin(x, y, s=1.0):
    return g([ellipse(0, 0, 14, 14, PAL["honey"], stroke=INK, sw=2), ellipse(0, 0, 9, 9, "none", stroke=PAL["butter"],
                                                                            sw=2)],
             transform=tr(x, y, s=s))


def key(x, y, s=1.0, angle=0):
    return g([circle(-26, 0, 14, "none", stroke=INK, sw=9), circle(-26, 0, 14, "none", stroke=PAL["honey"], sw=5),
              rect(-13, -4, 52, 8, PAL["honey"], stroke=INK, sw=2),
              rect(26, 4, 6, 12, PAL["honey"], stroke=INK, sw=1.5), rect(34, 4, 5, 9, PAL["honey"], stroke=INK, sw=1.5)],
             transform=tr(x, y, s=s, r=angle))


def heart(x, y, s, colour=PAL["cherry"]):
    return path(ui_art.heart_path(x, y, s), fill=colour, stroke=INK, sw=2)


def sparkle(x, y, r, colour=PAL["white"]):
    return poly(star_points(x, y, r, r * 0.3, n=4, rot=0), colour, stroke=INK, sw=1.2)


def signpost(x, y, s=1.0, board=PAL["cream"], symbol=None):
    items = [rect(-5, -130, 10, 130, PAL["walnut"], stroke=INK, sw=2),
             poly([(-10, -128), (70, -128), (90, -110), (70, -92), (-10, -92)], board, stroke=INK, sw=2.5)]
    if symbol:
        items.append(symbol)
    return g(items, transform=tr(x, y, s=s))


def cup(x, y, s=1.0, band=PAL["cherry"], steam=True):
    return ui_art.cup(x, y, s, band=band, steam=steam)


def build():
    out = Output()
    out.picture("comix_page", "comix/page.png", document(page()))
    return out


if __name__ == "__main__":
    sys.exit(build().main())

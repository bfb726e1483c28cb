#!/usr/bin/env python3
"""The clients: eight people told apart by build, colours, hair and what they carry, standing at the counter and
sitting at a family table, in every state the board plays.

Each person is a small rig in three dimensions (x to their left, y up from the floor, z forward), turned by a yaw
and seen from a camera slightly above, like the heroine. At the counter they face the heroine behind it, up and to
the left of the player (orientation tl: their back and left side show, the head turned into profile so that the
face reads); at a table they sit on a stool in profile facing left, towards the table (tl again; the seats on the
other side mirror it). The board draws a client in three layers, legs ("down"), body and arms ("up") and head, so
one pose of the rig is drawn into all three pictures of a frame. Heads come in the two variants the board picks
from at random: the same face, turned a little differently and blinking at another moment.

Every state is a picture of its own, tex/<part><skin>tl<state>.png (heads with 01 or 02 at the end), the names
under which the board loads a level's clients ahead of play. The skin "empty" is the free seat: it draws
nothing."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Anm, Output, Sheet, circle, ellipse, fmt, group, path, poly, rect  # noqa: E402

W, H = 84, 150
AX, AY = 42, 144
FRAMES = 8
STAND_YAW, STAND_HEAD = -135, -100
SIT_YAW, SIT_HEAD = -100, -88
TILT = 0.28
INK = PAL["ink"]
NAVY = "#2c4a78"
BRASS = "#e8b84a"

STAND_STATES = ["direct_green", "direct_yellow", "idle_green", "idle_yellow", "discontent", "idle_thinking",
                "scandal", "go_happy", "go_unhappy"]
SIT_STATES = STAND_STATES + ["eating_process"]
# One-shot states end so that the client's rules go on; the others repeat.
ONCE = {"direct_green", "direct_yellow", "scandal", "go_happy", "go_unhappy"}
FPS = {"idle_green": 7, "idle_yellow": 9, "discontent": 9, "idle_thinking": 6, "eating_process": 8,
       "direct_green": 10, "direct_yellow": 10, "scandal": 11, "go_happy": 11, "go_unhappy": 10}

SKINS = {
    # build: size (1 an adult), girth; colours; hair style; what sets them apart
    "student": dict(size=1.0, girth=1.0, skin=PAL["skin1"], hair=PAL["butter"], style="messy",
                    top=PAL["sage"], top_style="hoodie", legs=PAL["sky"], bottom="trousers", shoes=PAL["white"],
                    extra="backpack", extra_colour=PAL["honey"]),
    "granny": dict(size=0.88, girth=1.08, skin=PAL["skin1"], hair="#e4e0d8", style="bun", top=PAL["plum"],
                   top_style="cardigan", legs="#8d8478", bottom="long_skirt", shoes=PAL["walnut"], extra="handbag",
                   extra_colour=PAL["cherry"], glasses=True),
    "clerk": dict(size=1.04, girth=0.94, skin=PAL["skin3"], hair=PAL["ink"], style="short", top=PAL["teal"],
                  top_style="suit", legs="#3d4650", bottom="trousers", shoes=INK, extra=None,
                  extra_colour=None),
    "mum": dict(size=0.97, girth=0.96, skin=PAL["skin2"], hair="#b4532a", style="long", top=PAL["tomato"],
                top_style="dress", legs=PAL["tomato"], bottom="skirt", shoes=PAL["cherry"], extra="shoulder_bag",
                extra_colour=PAL["butter"]),
    "dad": dict(size=1.05, girth=1.3, skin=PAL["skin1"], hair=PAL["cocoa"], style="beard", top="#5f8fc0",
                top_style="plaid", legs="#b89a6a", bottom="trousers", shoes=PAL["walnut"], extra="cap_back",
                extra_colour=PAL["cherry"]),
    "kid": dict(size=0.7, girth=0.95, skin=PAL["skin2"], hair=PAL["ink"], style="short", top=PAL["butter"],
                top_style="stripes", legs=PAL["teal"], bottom="shorts", shoes=PAL["cherry"], extra="cap",
                extra_colour=PAL["cherry"]),
    "tourist": dict(size=1.0, girth=1.1, skin="#f4bfa0", hair=PAL["honey"], style="short", top=PAL["mint"],
                    top_style="flowers", legs=PAL["sand"], bottom="shorts", shoes=PAL["cocoa"], extra="sunhat",
                    extra_colour="#e9c46a"),
    "artist": dict(size=1.0, girth=0.9, skin=PAL["skin3"], hair=INK, style="curly", top="#4a4048",
                   top_style="turtleneck", legs="#8a8078", bottom="trousers", shoes=PAL["walnut"], extra="scarf",
                   extra_colour=PAL["honey"], beret=PAL["cherry"]),
    # The Harbour Café's guests. The sailor in his striped jersey, round cap and red neckerchief; the fisher in
    # his yellow oilskin and sou'wester, a ginger beard and a rod over the shoulder; the captain in his navy coat
    # with brass buttons, a grey beard and a peaked cap.
    "sailor": dict(size=1.04, girth=1.05, skin=PAL["skin2"], hair=PAL["walnut"], style="short", top="#f4f2ec",
                   top_style="stripes", stripe=NAVY, legs=NAVY, bottom="trousers", shoes=INK, extra="sailor_cap",
                   extra_colour=NAVY, neckerchief=PAL["cherry"]),
    "fisher": dict(size=0.98, girth=1.15, skin="#e8b48c", hair="#c8743a", style="beard", top=PAL["honey"],
                   top_style="oilskin", legs="#4f6a58", bottom="trousers", shoes="#2e3a34", extra="souwester",
                   extra_colour=PAL["honey"], rod=PAL["walnut"]),
    "captain": dict(size=1.06, girth=1.25, skin=PAL["skin1"], hair="#c9c4ba", style="beard", top=NAVY,
                    top_style="coat", legs=NAVY, bottom="trousers", shoes=INK, extra="captain_cap",
                    extra_colour=NAVY),
    # The Garden Café's guests: the gardener from the allotments in dungarees and a straw hat, a cyclist in her
    # helmet stopping for a juice, and a grandpa in his flat cap and waistcoat.
    "gardener": dict(size=1.02, girth=1.1, skin=PAL["skin2"], hair=PAL["walnut"], style="short", top="#f2e4c4",
                     top_style="dungarees", legs="#5f8a5a", bottom="trousers", shoes="#4f8c3e", extra="sunhat",
                     extra_colour="#e8c878", hatband="#5f9a44"),
    "cyclist": dict(size=0.98, girth=0.88, skin=PAL["skin3"], hair=INK, style="short", top=PAL["honey"],
                    top_style="jersey", legs="#2e3a48", bottom="shorts", shoes=PAL["white"], extra="helmet",
                    extra_colour=PAL["tomato"]),
    "grandpa": dict(size=0.9, girth=1.12, skin=PAL["skin1"], hair="#ece8e0", style="bald", top="#9a7a58",
                    top_style="waistcoat", legs="#6e6660", bottom="trousers", shoes=PAL["walnut"], extra="flatcap",
                    extra_colour="#7e7262", glasses=True, moustache=True),
}


def shade(colour, k=0.8):
    """The colour darkened (k < 1) or lightened (k > 1)."""
    c = colour.lstrip("#")
    rgb = [int(c[i:i + 2], 16) for i in (0, 2, 4)]
    if k <= 1:
        rgb = [int(v * k) for v in rgb]
    else:
        rgb = [int(v + (255 - v) * (k - 1)) for v in rgb]
    return "#%02x%02x%02x" % tuple(rgb)


class View:
    """Body space to the screen for one yaw (degrees; 0 faces the player, 90 faces right)."""

    def __init__(self, yaw):
        a = math.radians(yaw)
        self.c, self.s = math.cos(a), math.sin(a)

    def depth(self, p):
        return p[2] * self.c - p[0] * self.s

    def xy(self, p):
        return p[0] * self.c + p[2] * self.s, -p[1] + self.depth(p) * TILT


def d_of(points):
    return "M " + " L ".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)


def limb(points, width, fill):
    d = d_of(points)
    return [path(d, stroke=INK, sw=width + 3), path(d, stroke=fill, sw=width)]


def quad(points, fill, sw=2):
    """A closed shape through screen points with softened corners."""
    n = len(points)
    mids = [((points[i][0] + points[(i + 1) % n][0]) / 2, (points[i][1] + points[(i + 1) % n][1]) / 2)
            for i in range(n)]
    d = "M %s %s" % (fmt(mids[-1][0]), fmt(mids[-1][1]))
    for i in range(n):
        d += " Q %s %s %s %s" % (fmt(points[i][0]), fmt(points[i][1]), fmt(mids[i][0]), fmt(mids[i][1]))
    return path(d + " Z", fill=fill, stroke=INK, sw=sw)


# --- the poses ---

def smooth(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def state_pose(state, t, sitting):
    """The state's pose at cycle position t in [0, 1): arms (hands and elbows in body space, relative to the
    shoulder), head turn/tilt, body bob, foot tap, expression and marks."""
    wave = math.sin(2 * math.pi * t)
    p = dict(arms={1: "hang", -1: "hang"}, turn=0.0, tilt=0.0, bob=0.0, hop=0.0, tap=0.0, yaw=0.0,
             face="neutral", mark=None, blush=0.0, walk=None, drift=(0.0, 0.0), mouth_open=0.0, lean=0.0)
    if state == "idle_green":
        p["bob"] = 0.8 * math.sin(2 * math.pi * t)
        p["tilt"] = 4 * math.sin(2 * math.pi * t)
        p["face"] = "smile"
        p["arms"] = {1: ("hang", 0.3 * wave), -1: ("hang", -0.3 * wave)}
    elif state == "idle_yellow":
        # Impatient: a hand on the hip, a tapping foot, a glance at the watch.
        p["arms"] = {1: "hip", -1: ("watch", smooth(2 * t) * smooth(2 - 2 * t))}
        p["tap"] = max(0.0, math.sin(4 * math.pi * t)) * 4
        p["face"] = "worried"
        p["turn"] = -10 * smooth(2 * t) * smooth(2 - 2 * t)
        p["mark"] = "sweat"
    elif state == "discontent":
        p["arms"] = {1: "crossed", -1: "crossed"}
        p["turn"] = 12 * math.sin(4 * math.pi * t)
        p["face"] = "angry"
        p["tap"] = max(0.0, math.sin(2 * math.pi * t)) * 4
        p["mark"] = "vein"
        p["blush"] = 0.4
    elif state == "idle_thinking":
        p["arms"] = {1: "across", -1: "chin"}
        p["tilt"] = 7 + 3 * wave
        p["face"] = "think"
        p["mark"] = "dots" if t >= 0.25 else None
        p["dots"] = int(t * 4)
    elif state == "direct_green":
        # A happy wave: up, two waves, down.
        up = smooth(t / 0.25) * smooth((1 - t) / 0.2)
        p["arms"] = {1: ("wave", up, math.sin(4 * math.pi * t) if 0.2 < t < 0.85 else 0.0), -1: "hang"}
        p["face"] = "happy"
        p["hop"] = 2.5 * abs(math.sin(2 * math.pi * t)) * up
        p["mark"] = "note" if 0.2 < t < 0.9 else None
        p["turn"] = 8 * up
    elif state == "direct_yellow":
        up = smooth(t / 0.3) * smooth((1 - t) / 0.25)
        p["arms"] = {1: ("point", up), -1: "hip"}
        p["face"] = "worried"
        p["turn"] = 10 * up
        p["mouth_open"] = up * (0.5 + 0.5 * abs(math.sin(6 * math.pi * t)))
    elif state == "scandal":
        shake = math.sin(6 * math.pi * t)
        up = smooth(t / 0.15) * smooth((1 - t) / 0.15)
        p["arms"] = {1: ("fist", up, shake), -1: ("fist", up, -shake)}
        p["hop"] = 4 * abs(math.sin(3 * math.pi * t)) * up
        p["face"] = "shout"
        p["mouth_open"] = 1.0
        p["mark"] = "vein"
        p["blush"] = 1.0
        p["turn"] = 6 * shake
    elif state in ("go_happy", "go_unhappy"):
        happy = state == "go_happy"
        p["yaw"] = 180 * smooth(t / 0.4)    # turns round to leave
        p["walk"] = t * 2
        p["drift"] = (10 * smooth((t - 0.3) / 0.7), 6 * smooth((t - 0.3) / 0.7))
        p["face"] = "happy" if happy else "angry"
        p["mark"] = "heart" if happy else "cloud"
        p["hop"] = 2 * abs(math.sin(4 * math.pi * t)) if happy else 0.0
        p["lean"] = 0.0 if happy else 5.0
        p["blush"] = 0.0 if happy else 0.6
    elif state == "eating_process":
        # The fork goes to the mouth twice; chewing in between.
        bite = max(0.0, math.sin(4 * math.pi * t))
        p["arms"] = {1: ("fork", bite), -1: "table"}
        p["face"] = "chew"
        p["mouth_open"] = 0.3 * abs(math.sin(8 * math.pi * t))
        p["turn"] = 4 * bite
    if sitting and state not in ("go_happy", "go_unhappy"):
        p["tap"] = 0.0
        p["hop"] = p["hop"] * 0.4
    return p


def arm_points(kind, side, shoulder, sitting, size):
    """Elbow and hand in body space for an arm kind (a name or a tuple of name and amounts)."""
    name, args = (kind, ()) if isinstance(kind, str) else (kind[0], kind[1:])
    sx, sy, sz = shoulder
    L = 30 * size
    if name == "hang":
        swing = args[0] if args else 0.0
        return (sx + side * 2, sy - L * 0.5, 2 + swing * 4), (sx + side * 3, sy - L, 4 + swing * 8)
    if name == "hip":
        return (sx + side * 11 * size, sy - L * 0.45, -2), (sx + side * 3, sy - L * 0.85, -1)
    if name == "watch":
        a = args[0]
        return ((sx + side * 2, sy - L * 0.5 + a * 4, 2 + a * 6),
                (sx - side * 8 * a + side * 3 * (1 - a), sy - L * (1 - 0.55 * a), 4 + a * 14))
    if name == "crossed":
        return (sx + side * 3, sy - L * 0.45, 8), (sx - side * 12 * size, sy - L * 0.5, 12)
    if name == "across":
        return (sx + side * 2, sy - L * 0.45, 6), (sx - side * 10 * size, sy - L * 0.55, 11)
    if name == "chin":
        return (sx + side * 3, sy - L * 0.35, 10), (sx - side * 9 * size, sy + 10 * size, 13 * size)
    if name == "wave":
        up, w = args
        elbow = (sx + side * (3 + 6 * up), sy - L * 0.5 * (1 - up) + 6 * up, 3 + 4 * up)
        hand = (sx + side * (3 + 9 * up + 5 * w * up), sy - L * (1 - 1.9 * up), 4 + 6 * up)
        return elbow, hand
    if name == "point":
        up = args[0]
        return ((sx + side * 2, sy - L * 0.5 * (1 - up * 0.6), 2 + 8 * up),
                (sx + side * (3 - 2 * up), sy - L * (1 - 1.2 * up), 4 + 20 * up))
    if name == "fist":
        up, shake = args
        return ((sx + side * (4 + 7 * up), sy - L * 0.5 * (1 - up) + 4 * up, 2),
                (sx + side * (3 + 6 * up + 2 * shake), sy - L * (1 - 1.95 * up) + 3 * shake * up, 4 + 3 * up))
    if name == "fork":
        b = args[0]
        return ((sx + side * 2, sy - L * 0.5, 10 + 2 * b),
                (sx - side * 2 * b, sy - L * 0.45 + b * 30 * size, 22 - 6 * b))
    if name == "table":
        return (sx + side * 2, sy - L * 0.5, 8), (sx - side * 2, sy - L * 0.7, 22)
    raise ValueError(name)


# --- the figure ---

def figure(skin, state, t, variant, sitting):
    """The three layers (down, up, head) of one frame, drawn around the feet at (0, 0)."""
    k = SKINS[skin]
    size, girth = k["size"], k["girth"]
    pose = state_pose(state, t, sitting)
    yaw = (SIT_YAW if sitting else STAND_YAW) + pose["yaw"]
    view = View(yaw)
    head_yaw = (SIT_HEAD if sitting else STAND_HEAD) + pose["yaw"] + pose["turn"] + (14 if variant == 2 else 0)
    if pose["yaw"] > 90:
        head_yaw = yaw + pose["turn"] * 0.5 - 10
    head_view = View(head_yaw)
    ox, oy = pose["drift"]
    lift = pose["hop"] + pose["bob"]
    down, up, head = [], [], []

    hip_h = (26 if sitting else 50 * size)
    hip = (0, hip_h + lift * (0 if sitting else 1), 0)
    half_hip = 6 * girth * size

    def at(p):
        x, y = view.xy(p)
        return x + ox, y + oy

    # Shadow and, sitting, the stool.
    down.append(ellipse(ox, oy + 1, 19 * girth * max(size, 0.8), 6, PAL["shadow"], opacity=0.2))
    if sitting:
        down.append(rect(ox - 2.5, oy - 24, 5, 23, PAL["walnut"], stroke=INK, sw=1.2))
        down.append(ellipse(ox, oy - 1, 9, 3, PAL["walnut"], stroke=INK, sw=1.2))
        down.append(ellipse(ox, oy - 25, 14, 5, PAL["caramel"], stroke=INK, sw=1.5))

    # Legs.
    legs = []
    walk = pose["walk"]
    for side in (1, -1):
        hx = side * half_hip * 0.8
        if sitting:
            knee = (hx, hip_h + 1, 17 * size + 2)
            ankle = (hx, 4, 19 * size + 2)
            pts = [at((hx, hip_h, 0)), at(knee), at(ankle)]
            toe = at((hx, 2, 25 * size + 2))
        else:
            ph = 2 * math.pi * walk + (0 if side > 0 else math.pi) if walk is not None else 0.0
            swing = math.sin(ph) * 9 * size if walk is not None else 0.0
            flift = max(0.0, math.cos(ph)) * 4 if walk is not None else 0.0
            tap = pose["tap"] if side == 1 else 0.0
            ankle = (hx, 5 + flift + tap + pose["hop"], swing + tap * 0.5)
            knee = (hx, (hip[1] + ankle[1]) / 2, swing * 0.5 + 2 + flift * 0.5)
            pts = [at((hx, hip[1], 0)), at(knee), at(ankle)]
            toe = at((hx, 3 + flift + tap + pose["hop"], swing + 7 * size + tap * 0.5))
        colour = k["legs"] if k["bottom"] in ("trousers",) else k["skin"]
        leg = []
        if k["bottom"] == "shorts":
            mid = ((pts[0][0] + pts[1][0]) / 2, (pts[0][1] + pts[1][1]) / 2)
            leg += limb(pts, 7 * size + 1, k["skin"])
            leg += limb([pts[0], (pts[0][0] * 0.2 + mid[0] * 0.8, pts[0][1] * 0.2 + mid[1] * 0.8 + 3)],
                        9.5 * size + 1, k["legs"])
        else:
            leg += limb(pts, 7.5 * size + 1.5, colour)
        ax_, ay_ = pts[2]
        leg.append(ellipse((ax_ + toe[0]) / 2, ay_ + 1.5, abs(toe[0] - ax_) / 2 + 3.5, 3.5, k["shoes"],
                           stroke=INK, sw=1.3))
        legs.append((view.depth(knee) + view.depth(ankle), leg))
    for _, leg in sorted(legs, key=lambda e: e[0]):
        down += leg

    # Skirts in the legs' layer, over the legs.
    lean = pose["lean"]
    waist_h = hip_h + 10 * size
    if sitting:
        shoulder_h = hip_h + 40 * size
    else:
        waist_h += lift
        shoulder_h = hip_h + 42 * size + lift
    fw = abs(view.c) * 13 * girth * size + abs(view.s) * 9 * girth * size
    if k["bottom"] in ("skirt", "long_skirt"):
        hem = (4 if k["bottom"] == "long_skirt" else 22 * size) if not sitting else hip_h - 3
        cx, cy = at((0, waist_h, 0))
        _, hy_ = at((0, hem, 0))
        flare = fw * (1.45 if not sitting else 1.6)
        if sitting:
            cloth = k["top"] if k["top_style"] == "dress" else k["legs"]
            kx, ky = at((0, hip_h + 2, 19 * size))
            skirt = quad([(cx - fw * 0.8, cy), (cx + fw * 0.8, cy), (kx + 6, ky + 2), (kx - 3, ky + 6)], cloth)
            # Over the knees the cloth falls again, in front of the shins: a long skirt to the ankles, a
            # dress's skirt a little way.
            drop = 7 if k["bottom"] == "long_skirt" else hip_h * 0.55
            bx, by = at((0, drop, 20 * size + 2))
            down.append(quad([(kx - 9 * size, ky + 2), (kx + 7 * size, ky), (bx + 9 * size, by),
                              (bx - 11 * size, by)], cloth))
        else:
            skirt = quad([(cx - fw * 0.75, cy), (cx + fw * 0.75, cy), (cx + flare, hy_), (cx - flare, hy_)],
                         k["top"] if k["top_style"] == "dress" else k["legs"])
        down.append(skirt)

    # The body: a rounded block from the hips to the shoulders.
    sh_y = shoulder_h
    neck = at((0, sh_y + 2, 0))
    lx, ly = at((0, waist_h - 8 * size, 0))
    lean_x = lean * 0.5
    top_c = k["top"]
    torso_pts = [(neck[0] - fw + lean_x, neck[1] + 3), (neck[0] + fw + lean_x, neck[1] + 3),
                 (lx + fw * 0.95, ly), (lx - fw * 0.95, ly)]
    back = view.depth((0, 0, 1)) < 0     # the player sees their back
    body = []
    # Arms: far before the body, near after.
    arms = []
    for side in (1, -1):
        kind = pose["arms"][side]
        shoulder = (side * 12 * girth * size, sh_y - 3, 0)
        elbow, hand = arm_points(kind, side, shoulder, sitting, size)
        s2, e2, h2 = at(shoulder), at(elbow), at(hand)
        s2 = (s2[0] + lean_x, s2[1])
        arm = limb([s2, e2, h2], 6.5 * size + 1.5, top_c)
        arm.append(circle(h2[0], h2[1], 3.4 * size + 0.6, k["skin"], stroke=INK, sw=1.3))
        name = kind if isinstance(kind, str) else kind[0]
        if name == "fork":
            arm.append(path("M %s %s l %s %s" % (fmt(h2[0]), fmt(h2[1]), fmt(-7), fmt(-5)), stroke=PAL["grey"],
                            sw=1.8))
        if name == "fist" or name == "wave":
            arm.append(circle(h2[0], h2[1], 3.8 * size + 0.6, k["skin"], stroke=INK, sw=1.4))
        d = view.depth(elbow) + view.depth(hand) + view.depth(shoulder) * 2
        arms.append((d, side, arm, name))
    for d, side, arm, name in arms:
        if d < -2 and name not in ("crossed", "across", "chin", "fork", "table"):
            body += arm
    # Back accessories that the body covers (front view) or that cover the body (back view).
    extra = k["extra"]
    acc = []
    if extra == "backpack":
        bx, by = at((0, sh_y - 16 * size, -9))
        acc.append(rect(bx - 10, by - 13, 20, 24, k["extra_colour"], rx=6, stroke=INK, sw=1.8))
        acc.append(rect(bx - 7, by + 1, 14, 8, shade(k["extra_colour"], 0.85), rx=3, stroke=INK, sw=1.2))
    elif extra == "handbag":
        bx, by = at((12 * girth * size, waist_h - 4, 4))
        acc.append(path("M %s %s q 5 -9 10 0" % (fmt(bx - 5), fmt(by - 4)), stroke=INK, sw=1.8))
        acc.append(rect(bx - 7, by - 4, 14, 11, k["extra_colour"], rx=3, stroke=INK, sw=1.5))
    elif extra == "shoulder_bag":
        bx, by = at((-11 * girth * size, waist_h, -3))
        sx_, sy_ = at((9 * size, sh_y, 0))
        acc.append(path("M %s %s L %s %s" % (fmt(sx_), fmt(sy_), fmt(bx), fmt(by - 4)), stroke=INK, sw=2.5))
        acc.append(rect(bx - 7, by - 5, 14, 10, k["extra_colour"], rx=3, stroke=INK, sw=1.4))
    if k.get("rod"):
        # The rod over the far shoulder, its line hanging from the tip.
        rx_, ry_ = at((-10 * girth * size, sh_y + 2, -4))
        tip = (rx_ + 26 * (1 if view.s < 0 else -1), ry_ - 40)
        sway = math.sin(2 * math.pi * t) * 1.5
        acc.append(path("M %s %s L %s %s" % (fmt(rx_ - (tip[0] - rx_) * 0.3), fmt(ry_ + 16), fmt(tip[0]), fmt(tip[1])),
                        stroke=INK, sw=3.2))
        acc.append(path("M %s %s L %s %s" % (fmt(rx_ - (tip[0] - rx_) * 0.3), fmt(ry_ + 16), fmt(tip[0]), fmt(tip[1])),
                        stroke=k["rod"], sw=1.8))
        acc.append(path("M %s %s q %s 10 %s 18" % (fmt(tip[0]), fmt(tip[1]), fmt(sway), fmt(sway * 2)),
                        stroke=PAL["grey"], sw=0.8))
    body.append(quad(torso_pts, top_c))
    # Top details.
    style = k["top_style"]
    tx0, ty0 = neck[0] + lean_x, neck[1] + 3
    if style == "hoodie":
        hx_, hy_ = at((0, sh_y + 1, -6))
        body.append(path("M %s %s q %s 10 %s 0" % (fmt(hx_ - 9), fmt(hy_ - 1), fmt(9), fmt(18)),
                         fill=shade(top_c, 0.85), stroke=INK, sw=1.5))
    elif style == "cardigan":
        body.append(path("M %s %s L %s %s" % (fmt(lx - fw * 0.9), fmt(ly - 3), fmt(lx + fw * 0.9), fmt(ly - 3)),
                         stroke=shade(top_c, 0.75), sw=3))
    elif style == "suit":
        body.append(path("M %s %s L %s %s" % (fmt(tx0), fmt(ty0), fmt(lx), fmt(ly)), stroke=shade(top_c, 0.7),
                         sw=1.5))
        body.append(path("M %s %s q 3 4 6 0" % (fmt(tx0 - 3), fmt(ty0)), fill=PAL["white"], stroke=INK, sw=1.2))
    elif style == "plaid":
        for i in range(1, 4):
            yy = ty0 + (ly - ty0) * i / 4
            body.append(path("M %s %s L %s %s" % (fmt(tx0 - fw * 0.95), fmt(yy), fmt(tx0 + fw * 0.95), fmt(yy)),
                             stroke=shade(top_c, 0.7), sw=1.6, opacity=0.7))
        for i in (-1, 0, 1):
            xx = tx0 + i * fw * 0.5
            body.append(path("M %s %s L %s %s" % (fmt(xx), fmt(ty0 + 2), fmt(xx), fmt(ly - 1)),
                             stroke=shade(top_c, 1.35), sw=1.6, opacity=0.7))
    elif style == "stripes":
        for i in range(1, 5):
            yy = ty0 + (ly - ty0) * i / 5
            body.append(path("M %s %s L %s %s" % (fmt(tx0 - fw * 0.95), fmt(yy), fmt(tx0 + fw * 0.95), fmt(yy)),
                             stroke=k.get("stripe", PAL["cherry"]), sw=2.2))
    elif style == "oilskin":
        # A raincoat: a turned-up collar and toggles down the front.
        body.append(path("M %s %s l 5 5 l 5 -5" % (fmt(tx0 - 5), fmt(ty0 - 2)), fill=shade(top_c, 0.85), stroke=INK,
                         sw=1.3))
        for i in range(3):
            yy = ty0 + 6 + (ly - ty0 - 8) * i / 3
            body.append(rect(tx0 - 2.5, yy, 5, 2.2, PAL["walnut"], rx=1))
    elif style == "coat":
        # A double-breasted coat: two rows of brass buttons and a white shirt collar.
        body.append(path("M %s %s q 3 4 6 0" % (fmt(tx0 - 3), fmt(ty0)), fill=PAL["white"], stroke=INK, sw=1.2))
        for i in range(3):
            yy = ty0 + 7 + (ly - ty0 - 9) * i / 3
            for dx in (-fw * 0.35, fw * 0.35):
                body.append(circle(tx0 + dx, yy, 1.7, BRASS, stroke=INK, sw=0.6))
        body.append(path("M %s %s L %s %s" % (fmt(lx - fw * 0.7), fmt(ly - 3), fmt(lx + fw * 0.7), fmt(ly - 3)),
                         stroke=shade(top_c, 1.3), sw=1.5))
    elif style == "flowers":
        for fx, fy in ((-0.5, 0.3), (0.4, 0.55), (-0.1, 0.8), (0.55, 0.15)):
            body.append(circle(tx0 + fx * fw, ty0 + (ly - ty0) * fy, 2.4, PAL["rose"]))
            body.append(circle(tx0 + fx * fw, ty0 + (ly - ty0) * fy, 0.9, PAL["butter"]))
    elif style == "turtleneck":
        body.append(rect(tx0 - 5, ty0 - 6, 10, 7, top_c, rx=3, stroke=INK, sw=1.3))
    elif style == "dungarees":
        # The bib of the dungarees over the shirt, with its straps and two buttons.
        by = ty0 + (ly - ty0) * 0.35
        body.append(quad([(tx0 - fw * 0.6, by), (tx0 + fw * 0.6, by), (lx + fw * 0.8, ly + 1),
                          (lx - fw * 0.8, ly + 1)], k["legs"], sw=1.4))
        for side in (1, -1):
            body.append(path("M %s %s L %s %s" % (fmt(tx0 + side * fw * 0.5), fmt(by + 1), fmt(tx0 + side * fw * 0.7),
                                                  fmt(ty0 - 1)), stroke=shade(k["legs"], 0.8), sw=2.4))
            body.append(circle(tx0 + side * fw * 0.45, by + 3, 1.3, PAL["honey"]))
    elif style == "jersey":
        # A cycling jersey: a broad band across the chest and a zip.
        y1 = ty0 + (ly - ty0) * 0.3
        body.append(path("M %s %s L %s %s" % (fmt(tx0 - fw * 0.95), fmt(y1 + 6), fmt(tx0 + fw * 0.95), fmt(y1 - 2)),
                         stroke=PAL["teal"], sw=5))
        body.append(path("M %s %s L %s %s" % (fmt(tx0), fmt(ty0 - 1), fmt(lx), fmt(ly - 2)), stroke=shade(top_c, 0.7),
                         sw=1.2))
    elif style == "waistcoat":
        # A waistcoat over a white shirt, a bow tie at the collar and buttons down the front.
        body.append(poly([(tx0 - 5, ty0 - 2), (tx0 + 5, ty0 - 2), (tx0, ty0 + (ly - ty0) * 0.45)], PAL["white"],
                         stroke=INK, sw=1))
        for i in range(3):
            body.append(circle(tx0 + (lx - tx0) * (0.55 + 0.15 * i), ty0 + (ly - ty0) * (0.55 + 0.15 * i), 1.1,
                               PAL["butter"]))
        body.append(path("M %s %s l -4 -2.5 l 0 5 Z M %s %s l 4 -2.5 l 0 5 Z" % (fmt(tx0), fmt(ty0), fmt(tx0),
                                                                              fmt(ty0)),
                         fill=PAL["cherry"], stroke=INK, sw=0.8))
    elif style == "dress":
        body.append(path("M %s %s L %s %s" % (fmt(lx - fw * 0.95), fmt(ly - 2), fmt(lx + fw * 0.95), fmt(ly - 2)),
                         stroke=PAL["butter"], sw=2.5))
    if back:
        up += body + acc
    else:
        up += acc + body
    for d, side, arm, name in arms:
        if not (d < -2 and name not in ("crossed", "across", "chin", "fork", "table")):
            up += arm
    if k.get("neckerchief"):
        sx_, sy_ = neck
        up.append(poly([(sx_ - 7, sy_ + 1), (sx_ + 7, sy_ + 1), (sx_, sy_ + 10)], k["neckerchief"], stroke=INK, sw=1.3))
    if extra == "scarf":
        sx_, sy_ = neck
        swing = math.sin(2 * math.pi * t) * 2
        up.append(path("M %s %s q 4 3 12 0" % (fmt(sx_ - 6), fmt(sy_ + 1)), stroke=INK, sw=7))
        up.append(path("M %s %s q 4 3 12 0" % (fmt(sx_ - 6), fmt(sy_ + 1)), stroke=k["extra_colour"], sw=5))
        tail_x = sx_ + 5 * (1 if view.s < 0 else -1)
        up.append(quad([(tail_x - 3, sy_ + 2), (tail_x + 3, sy_ + 2), (tail_x + 4 + swing, sy_ + 24),
                        (tail_x - 2 + swing, sy_ + 24)], k["extra_colour"], sw=1.4))

    # The head.
    r = 14.5 if size > 0.8 else 13.5
    hcx, hcy = at((0, sh_y + 14 * min(size, 1.0) + 4, 0))
    hcx += lean_x * 1.4 + pose["lean"] * 0.3
    tilt = pose["tilt"]
    hd = []
    hair = k["hair"]
    st = k["style"]
    # Hair behind the head.
    if st == "long":
        hd.append(quad([(hcx - r * 0.95, hcy - 2), (hcx + r * 0.95, hcy - 2), (hcx + r * 0.9 + 2, hcy + r * 1.9),
                        (hcx - r * 0.9 - 2, hcy + r * 1.9)], hair))
    hd.append(circle(hcx, hcy, r, hair if st not in ("beard", "bald") else k["skin"], stroke=INK, sw=2))
    if st == "beard":
        hd.append(path("M %s %s A %s %s 0 0 1 %s %s Z" % (fmt(hcx - r), fmt(hcy - 1), fmt(r), fmt(r), fmt(hcx + r),
                                                        fmt(hcy - 1)), fill=hair))
    f = head_view.c
    s = head_view.s
    show_face = f > -0.55
    if show_face:
        fcx = hcx + r * 0.45 * s
        frx = r * (0.82 - 0.25 * abs(s)) * min(1.0, 1.0 + f)
        if st != "beard":
            hd.append(ellipse(fcx, hcy + 3, frx, r * 0.72, k["skin"]))
        # The ear on the near side.
        ex = hcx - r * 0.3 * s
        hd.append(ellipse(ex, hcy + 3, 2.6, 3.8, k["skin"], stroke=INK, sw=1.1))
    else:
        ex = hcx + r * 0.6 * (1 if view.s < 0 else -1)
        hd.append(ellipse(ex, hcy + 3, 2.4, 3.6, k["skin"], stroke=INK, sw=1.1))
    # Hair over the top of the face.
    if st in ("messy", "short", "curly", "long", "bun"):
        hd.append(path("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" %
                       (fmt(hcx - r * 0.99), fmt(hcy + 1), fmt(hcx - r), fmt(hcy - r * 1.1), fmt(hcx),
                        fmt(hcy - r * 1.05), fmt(hcx + r), fmt(hcy - r * 1.1), fmt(hcx + r * 0.99), fmt(hcy + 1),
                        fmt(hcx + r * 0.5 * s), fmt(hcy - 8), fmt(hcx - r * 0.2 + r * 0.3 * s), fmt(hcy - 4)),
                       fill=hair))
    if st == "messy":
        for dx in (-9, -3, 4, 10):
            hd.append(path("M %s %s l 2 -6 l 3 5" % (fmt(hcx + dx - 2), fmt(hcy - r + 3)), fill=hair, stroke=INK,
                           sw=1.2))
    elif st == "curly":
        for dx, dy in ((-10, -8), (-4, -13), (4, -13), (10, -8), (12, 0), (-12, 0)):
            hd.append(circle(hcx + dx, hcy + dy, 5, hair, stroke=INK, sw=1.2))
    elif st == "bald":
        # A fringe of white hair round the back of the head, the crown bare.
        hd.append(ellipse(hcx - r * 0.55 * s, hcy + 4, r * 0.4, r * 0.3, hair, stroke=INK, sw=1))
        if not show_face:
            hd.append(ellipse(hcx, hcy + 4, r * 0.85, r * 0.4, hair, stroke=INK, sw=1.1))
    elif st == "bun":
        bx = hcx - r * 0.5 * s
        hd.append(circle(bx, hcy - r * 0.95, 6, hair, stroke=INK, sw=1.5))
    elif st == "beard":
        hd.append(path("M %s %s q %s %s %s 0" % (fmt(hcx - r * 0.95), fmt(hcy + 2), fmt(r * 0.95),
                                                fmt(r * 1.4), fmt(r * 1.9)), fill=hair, stroke=INK, sw=1.5))
    # Face features in profile.
    face = pose["face"]
    blink = (variant == 1 and 0.75 <= t < 0.875) or (variant == 2 and 0.375 <= t < 0.5)
    if show_face:
        ep = (r * 0.38, 2, r * 0.62)      # the near (left) eye
        if head_view.depth(ep) > 0:
            ex, _ = head_view.xy(ep)
            ex += hcx
            ey = hcy + 1.5
            if face in ("happy", "smile") and (face == "happy" or blink):
                hd.append(path("M %s %s q 2.2 -2.5 4.4 0" % (fmt(ex - 2.2), fmt(ey + 1)), stroke=INK, sw=1.6))
            elif blink:
                hd.append(path("M %s %s h 4.4" % (fmt(ex - 2.2), fmt(ey)), stroke=INK, sw=1.6))
            else:
                hd.append(ellipse(ex, ey, 1.7, 2.5, INK))
            if face in ("angry", "shout"):
                hd.append(path("M %s %s l 6 2.5" % (fmt(ex - 3), fmt(ey - 6.5)), stroke=INK, sw=2))
            elif face in ("worried", "think"):
                hd.append(path("M %s %s l 6 -2" % (fmt(ex - 3), fmt(ey - 5)), stroke=INK, sw=1.6))
            if k.get("glasses"):
                hd.append(circle(ex, ey, 4.2, "none", stroke=INK, sw=1.3))
                hd.append(path("M %s %s L %s %s" % (fmt(ex - 4), fmt(ey - 1), fmt(hcx - r * 0.3 * s), fmt(ey)),
                               stroke=INK, sw=1.2))
            # Cheek.
            blush = pose["blush"]
            hd.append(ellipse(ex - 2 * s, hcy + 8, 3, 2, PAL["cherry"] if blush else PAL["rose"],
                              opacity=0.35 + 0.45 * blush))
            # Nose and mouth at the face's front edge.
            nx = hcx + r * 0.93 * s
            hd.append(path("M %s %s q %s 2 0 4" % (fmt(nx), fmt(hcy + 2), fmt(2.3 * s)), fill=k["skin"],
                           stroke=INK, sw=1.2))
            mx = hcx + r * 0.62 * s
            my = hcy + 9.5
            if k.get("moustache"):
                hd.append(ellipse(hcx + r * 0.72 * s, hcy + 6.8, 4.2, 2, hair, stroke=INK, sw=1))
            open_ = pose["mouth_open"]
            if open_ > 0.15:
                hd.append(ellipse(mx, my, 2.2, 1.2 + 2.3 * open_, PAL["walnut"], stroke=INK, sw=1.2))
            elif face in ("happy", "smile", "chew"):
                hd.append(path("M %s %s q %s 3 %s 0" % (fmt(mx - 2.5 * s), fmt(my - 1), fmt(2.5 * s), fmt(5 * s)),
                               stroke=INK, sw=1.5))
            elif face in ("angry", "worried"):
                hd.append(path("M %s %s q %s -2.5 %s 0" % (fmt(mx - 2.5 * s), fmt(my + 1), fmt(2.5 * s),
                                                          fmt(5 * s)), stroke=INK, sw=1.5))
            else:
                hd.append(path("M %s %s h %s" % (fmt(mx - 2 * s), fmt(my), fmt(4 * s)), stroke=INK, sw=1.4))
    # Hats.
    if k["extra"] in ("cap", "cap_back"):
        peak = -1 if k["extra"] == "cap_back" else 1
        px = hcx + peak * r * 0.95 * s
        hd.append(path("M %s %s A %s %s 0 0 1 %s %s Z" % (fmt(hcx - r * 1.02), fmt(hcy - 3), fmt(r), fmt(r * 0.95),
                                                        fmt(hcx + r * 1.02), fmt(hcy - 3)),
                       fill=k["extra_colour"], stroke=INK, sw=1.6))
        hd.append(ellipse(px, hcy - 3, 7, 2.6, shade(k["extra_colour"], 0.8), stroke=INK, sw=1.3))
    if k["extra"] == "sunhat":
        hd.append(ellipse(hcx, hcy - r * 0.45, r * 1.75, r * 0.45, k["extra_colour"], stroke=INK, sw=1.6))
        hd.append(path("M %s %s A %s %s 0 0 1 %s %s Z" % (fmt(hcx - r * 0.85), fmt(hcy - r * 0.5),
                                                        fmt(r * 0.85), fmt(r * 0.7), fmt(hcx + r * 0.85),
                                                        fmt(hcy - r * 0.5)),
                       fill=k["extra_colour"], stroke=INK, sw=1.6))
        hd.append(path("M %s %s h %s" % (fmt(hcx - r * 0.85), fmt(hcy - r * 0.62), fmt(r * 1.7)),
                       stroke=k.get("hatband", PAL["cherry"]), sw=3))
    if k["extra"] == "sailor_cap":
        # A round white cap with a dark band and two ribbons at the back.
        back_x = hcx - r * 0.9 * s
        hd.append(path("M %s %s l %s 9 M %s %s l %s 8" % (fmt(back_x), fmt(hcy - r * 0.6), fmt(-3 * s), fmt(back_x),
                                                        fmt(hcy - r * 0.6), fmt(-6 * s)),
                       stroke=k["extra_colour"], sw=2))
        hd.append(ellipse(hcx, hcy - r * 0.72, r * 1.05, r * 0.38, PAL["white"], stroke=INK, sw=1.5))
        hd.append(path("M %s %s h %s" % (fmt(hcx - r * 0.9), fmt(hcy - r * 0.55), fmt(r * 1.8)),
                       stroke=k["extra_colour"], sw=3.5))
    if k["extra"] == "souwester":
        # A rain hat whose brim runs down at the back.
        left = (hcx - r * 1.35, hcy - r * 0.2 + 6 * s)
        right = (hcx + r * 1.35, hcy - r * 0.2 - 6 * s)
        hd.append(path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            fmt(left[0]), fmt(left[1]), fmt(hcx), fmt(hcy - r * 0.75), fmt(right[0]), fmt(right[1]), fmt(hcx),
            fmt(hcy - r * 0.05), fmt(left[0]), fmt(left[1])), fill=shade(k["extra_colour"], 0.9), stroke=INK, sw=1.5))
        hd.append(path("M %s %s A %s %s 0 0 1 %s %s Z" % (fmt(hcx - r * 0.85), fmt(hcy - r * 0.45), fmt(r * 0.85),
                                                        fmt(r * 0.8), fmt(hcx + r * 0.85), fmt(hcy - r * 0.45)),
                       fill=k["extra_colour"], stroke=INK, sw=1.6))
    if k["extra"] == "captain_cap":
        # A peaked cap: white top, dark band, a black peak and a brass badge.
        px = hcx + r * 0.9 * s
        hd.append(path("M %s %s L %s %s L %s %s L %s %s Z" % (fmt(hcx - r), fmt(hcy - r * 0.55), fmt(hcx - r * 1.1),
                                                            fmt(hcy - r * 1.05), fmt(hcx + r * 1.1),
                                                            fmt(hcy - r * 1.05), fmt(hcx + r), fmt(hcy - r * 0.55)),
                       fill=PAL["white"], stroke=INK, sw=1.5))
        hd.append(rect(hcx - r, hcy - r * 0.72, 2 * r, r * 0.32, k["extra_colour"], stroke=INK, sw=1.2))
        hd.append(ellipse(px, hcy - r * 0.5, 7, 2.4, INK))
        hd.append(circle(hcx + r * 0.45 * s, hcy - r * 0.58, 2.2, BRASS, stroke=INK, sw=0.6))
    if k["extra"] == "helmet":
        # A cycling helmet: a long shell with vents and its visor to the front.
        hd.append(path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (fmt(hcx - r * 1.08), fmt(hcy - 1), fmt(hcx - r),
                                                                fmt(hcy - r * 1.45), fmt(hcx + r * 0.2 * s),
                                                                fmt(hcy - r * 1.3), fmt(hcx + r * 1.15), fmt(hcy - r),
                                                                fmt(hcx + r * 1.08), fmt(hcy - 1)),
                       fill=k["extra_colour"], stroke=INK, sw=1.6))
        for dx in (-0.45, 0, 0.45):
            hd.append(path("M %s %s q %s -5 %s -8" % (fmt(hcx + dx * r), fmt(hcy - r * 0.45), fmt(2 * s), fmt(3 * s)),
                           stroke=shade(k["extra_colour"], 0.6), sw=1.6))
        hd.append(ellipse(hcx + r * 0.9 * s, hcy - 2, 5, 1.8, INK))
    if k["extra"] == "flatcap":
        hd.append(path("M %s %s Q %s %s %s %s Z" % (fmt(hcx - r * 1.02), fmt(hcy - 3), fmt(hcx), fmt(hcy - r * 1.45),
                                                  fmt(hcx + r * 1.02), fmt(hcy - 3)),
                       fill=k["extra_colour"], stroke=INK, sw=1.6))
        hd.append(path("M %s %s h %s" % (fmt(hcx - r * 0.7), fmt(hcy - r * 0.55), fmt(r * 1.4)),
                       stroke=shade(k["extra_colour"], 0.75), sw=1.2))
        hd.append(ellipse(hcx + r * 0.95 * s, hcy - 3, 6, 2, shade(k["extra_colour"], 0.8), stroke=INK, sw=1.2))
    if k.get("beret"):
        hd.append(ellipse(hcx - 2, hcy - r * 0.75, r * 0.95, r * 0.42, k["beret"], stroke=INK, sw=1.5))
        hd.append(path("M %s %s l 1 -4" % (fmt(hcx - 2), fmt(hcy - r * 1.15)), stroke=INK, sw=2))
    # Marks over the head.
    mark = pose["mark"]
    mx0, my0 = hcx + 6, hcy - r - 10
    if mark == "vein":
        sc = 1.0 + 0.25 * abs(math.sin(4 * math.pi * t))
        for ang in (45, 135, 225, 315):
            a = math.radians(ang)
            cx, cy = mx0 + math.cos(a) * 3.5 * sc, my0 + math.sin(a) * 3.5 * sc
            hd.append(path("M %s %s q %s %s %s %s" % (fmt(cx - math.sin(a) * 3 * sc), fmt(cy + math.cos(a) * 3 * sc),
                                                     fmt(math.cos(a) * 1.5), fmt(math.sin(a) * 1.5),
                                                     fmt(math.sin(a) * 6 * sc), fmt(-math.cos(a) * 6 * sc)),
                           stroke=PAL["cherry"], sw=2.2))
    elif mark == "sweat":
        sy0 = hcy - r * 0.4 + 5 * ((t * 2) % 1)
        hd.append(path("M %s %s q 3 5 0 6.5 q -3 -1.5 0 -6.5 Z" % (fmt(hcx + r * 0.9), fmt(sy0)), fill=PAL["sky"],
                       stroke=INK, sw=1))
    elif mark == "dots":
        for i in range(pose.get("dots", 0)):
            hd.append(circle(hcx - 6 + 7 * i, hcy - r - 8, 2.2, INK))
    elif mark == "note":
        nb = 3 * math.sin(4 * math.pi * t)
        hd.append(path("M %s %s v -9 l 6 -2 v 9" % (fmt(mx0), fmt(my0 + nb)), stroke=INK, sw=1.6))
        hd.append(circle(mx0 - 1.5, my0 + nb, 2.2, INK))
        hd.append(circle(mx0 + 4.5, my0 - 2 + nb, 2.2, INK))
    elif mark == "heart":
        y = my0 - 8 * t
        hd.append(path("M %s %s c -3 -4 -8 0 0 6 c 8 -6 3 -10 0 -6" % (fmt(mx0), fmt(y)), fill=PAL["cherry"],
                       stroke=INK, sw=1.1))
    elif mark == "cloud":
        y = my0 - 3 * t
        for dx, rr in ((-5, 4), (0, 5), (5, 4)):
            hd.append(circle(mx0 + dx, y, rr, PAL["grey"], opacity=0.85))
        hd.append(path("M %s %s l -2 4 l 3 0 l -2 4" % (fmt(mx0), fmt(y + 4)), stroke=PAL["honey"], sw=1.5))
    if tilt:
        hd = ['<g transform="rotate(%s %s %s)">' % (fmt(tilt), fmt(hcx), fmt(hcy + r)) + "".join(hd) + "</g>"]
    head += hd
    # A hand that comes before the face: the thinking hand at the chin and the fork at the mouth.
    for d, side, arm, name in arms:
        if name in ("chin", "fork") and (name == "chin" or pose["arms"][side][1] > 0.6):
            head += arm
    return {"down": down, "up": up, "head": head}



def placed(skin, x, y, scale=1.0, state="idle_green", t=0.0, sitting=False, mirror=False, variant=1):
    """One frame of a guest as a picture's group, feet (or stool) at (x, y): standing they face left and away,
    sitting they face left in profile (mirror turns them to the right)."""
    layers = figure(skin, state, t, variant, sitting)
    return group(layers["down"] + layers["up"] + layers["head"], tx=x, ty=y, scale=scale, mirror=mirror)


def build():
    out = Output()
    parts = {"stand": ("client_stand_down", "client_stand_up", "client_stand_head"),
             "sitting": ("client_sitting_down", "client_sitting_up", "client_sitting_head")}
    anms = {name: Anm(name) for names in parts.values() for name in names}

    def add(part, name, layer, frames_of):
        sheet = Sheet(name, "tex/%s.png" % name, W, H, AX, AY, columns=FRAMES)
        frames = [sheet.add(layers[layer]) for layers in frames_of]
        anms[part].record(name, sheet.stage_path, frames, fps=FPS[state],
                          mode="forward" if state in ONCE else "loop")
        out.picture(sheet)

    for skin in SKINS:
        for kind, states in (("stand", STAND_STATES), ("sitting", SIT_STATES)):
            sitting = kind == "sitting"
            down_part, up_part, head_part = parts[kind]
            for state in states:
                poses = [figure(skin, state, i / FRAMES, 1, sitting) for i in range(FRAMES)]
                add(down_part, "%s%stl%s" % (down_part, skin, state), "down", poses)
                add(up_part, "%s%stl%s" % (up_part, skin, state), "up", poses)
                add(head_part, "%s%stl%s01" % (head_part, skin, state), "head", poses)
                second = [figure(skin, state, i / FRAMES, 2, sitting) for i in range(FRAMES)]
                add(head_part, "%s%stl%s02" % (head_part, skin, state), "head", second)
    # The free seat: one blank picture for every record of the empty skin.
    blank = Sheet("client_empty", "tex/client_empty.png", 4, 4, 0, 0, columns=1)
    frame = blank.add([])
    out.picture(blank)
    for part in parts["sitting"]:
        for state in SIT_STATES:
            suffixes = ("01", "02") if part.endswith("head") else ("",)
            for suffix in suffixes:
                anms[part].record("%semptytl%s%s" % (part, state, suffix), blank.stage_path, [frame], fps=0)
    for anm in anms.values():
        out.anm(anm)
    return out


if __name__ == "__main__":
    sys.exit(build().main())

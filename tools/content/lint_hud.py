"""The content linter's checks of what the HUD shows over the café, used by lint_content.py:
  check_clear_of_hud  no part a placed item draws over the board (its bubbles, meters and marks) and no click
                      region of a placed item lies under a widget of the HUD or the mini-game's row that stands
                      over the café while the level is played (for a scene that no level plays yet: on any of
                      its days, career or survival, with every task asked)
  check_piece_glow    the mini-game's pieces keep their symbol under the pointer: the game gives a piece's
                      button the piece's picture on every layer and its glow on "over", which must be drawn
                      additively (over the piece) rather than in its place

A part's extent is the box of every frame its animation file holds, placed at the item's position (an indicator's
is its source item's) and the part's offset; a click region's is the box of its polygon. A HUD widget's rectangle
is its place in cfg/ui.xml; the task icons take the slots the HUD packs them into for the level's tasks."""

import os
import xml.etree.ElementTree as ET

# The HUD's widgets that stand over the café in play (paths in cfg/ui.xml), by the levels they show in.
ALWAYS = ["hud/right_part", "hud/menu_btn"] + ["minigame/tray%02d" % n for n in range(1, 19)]
CAREER = ["hud/left_part"]
SURVIVAL = ["hud/left_survival_part", "hud/survival_life"]
FIRST_DAY = ["hud/skip_tutorial_dlg", "hud/tutorial20a"]
TASK_ICON = "hud/achievments/achiev_1"
TASKS = 5
# Indicators take their source item's position: the name after the prefix.
INDICATOR_PREFIXES = ("status_bubble_", "status_hp_")
# Money popups float up from where they are shown and are gone in a moment: they may cross the HUD.
PASSING_PARTS = {"cash"}


def absolute_rect(lint, path):
    """(x0, y0, x1, y1) of a widget of cfg/ui.xml on the screen, or None when it is not there."""
    names = path.split("/")
    element = lint.dialogs.get(names[0]) if hasattr(lint, "dialogs") else None
    if element is None:
        return None
    x, y = 0, 0
    for depth, name in enumerate(names):
        if depth:
            element = next((c for c in element.findall("element") if c.get("name") == name), None)
            if element is None:
                return None
        try:
            x, y = x + int(element.get("x", "0")), y + int(element.get("y", "0"))
        except ValueError:
            return None
    try:
        return (x, y, x + int(element.get("width", "0")), y + int(element.get("height", "0")))
    except ValueError:
        return None


def match3_pos_x(lint):
    """The task panel's first slot (the effect constant Match3PosX; 512 when cfg/effect.xml has none)."""
    if not hasattr(lint, "match3_pos_x"):
        lint.match3_pos_x = 512
        try:
            root = ET.parse(os.path.join(lint.data, "cfg/effect.xml")).getroot()
            for const in root.iter("const"):
                if const.get("name") == "Match3PosX":
                    lint.match3_pos_x = int(float(const.get("val", "512")))
        except (OSError, ET.ParseError, ValueError):
            pass
    return lint.match3_pos_x


def tasks_asked(ach):
    """For each task, whether the level's achparams ask for it."""
    for kind in ("coin", "happy", "clean", "speed", "ice"):
        try:
            yield int(ach.get(kind, "0")) > 0
        except ValueError:
            yield False


def task_slots(lint, level, every_day=False):
    """The rectangles of the level's task icons: the HUD packs the icons of the tasks asked for into the
    rightmost slots (every slot for a scene that no level plays yet: its days may ask for every task)."""
    icon = absolute_rect(lint, TASK_ICON)
    ach = level.root.find("achparams")
    if icon is None or (ach is None and not every_day):
        return []
    asked = TASKS if every_day else sum(tasks_asked(ach))
    w, h = icon[2] - icon[0], icon[3] - icon[1]
    panel = absolute_rect(lint, TASK_ICON.rsplit("/", 1)[0]) or (0, 0, 0, 0)
    x0 = panel[0] + match3_pos_x(lint)
    return [("task icon %d" % (i + 1), (x0 + w * i, panel[1], x0 + w * (i + 1), panel[1] + h))
            for i in range(TASKS - asked, TASKS)]


def hud_rects(lint, level, every_day=False):
    """(name, rectangle) of every HUD widget over the café while the level is played; with every_day, of every
    widget over it on any career day or survival game of its scene."""
    if every_day:
        paths = ALWAYS + CAREER + SURVIVAL
    else:
        paths = ALWAYS + (SURVIVAL if level.survival else CAREER)
    if level.path.endswith("l001.xml"):
        paths = paths + FIRST_DAY
    rects = [(path.split("/")[-1], absolute_rect(lint, path)) for path in paths]
    rects = [(name, rect) for name, rect in rects if rect is not None and rect[2] > rect[0] and rect[3] > rect[1]]
    if every_day or not level.survival:
        rects += task_slots(lint, level, every_day)
    return rects


def part_box(lint, part):
    """The box of every frame of a part's animation file around its anchor, or None."""
    if lint.anm_records(part) is None:
        return None
    boxes = [box for (name, _), box in lint.record_boxes.items() if name == part]
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def position(level, name):
    """Where a placed item stands: an indicator at its source item."""
    for prefix in INDICATOR_PREFIXES:
        if name.startswith(prefix) and name[len(prefix):] in level.items:
            name = name[len(prefix):]
            break
    item = level.items[name]
    return int(item.get("pos_x", "0")), int(item.get("pos_y", "0"))


def over_parts(level):
    """(what, box) of everything a placed item draws over the board or takes clicks in."""
    lint = level.lint
    found = []
    for name in sorted(level.placed):
        item = level.items[name]
        try:
            x, y = position(level, name)
        except ValueError:
            continue
        for part in item.findall("part"):
            pname = part.get("name")
            if part.get("zover") not in ("1", "true") or pname in PASSING_PARTS:
                continue
            box = part_box(lint, pname)
            if box is None:
                continue
            try:
                dx, dy = int(part.get("offs_x", "0")), int(part.get("offs_y", "0"))
            except ValueError:
                continue
            found.append(("item %s part %s" % (name, pname),
                          (x + dx + box[0], y + dy + box[1], x + dx + box[2], y + dy + box[3])))
        rgn = item.get("rgn")
        if rgn:
            try:
                numbers = [int(v) for v in rgn.split()]
            except ValueError:
                continue
            xs, ys = numbers[0::2], numbers[1::2]
            if xs and ys:
                found.append(("item %s click region" % name, (min(xs), min(ys), max(xs), max(ys))))
    return found


def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


def check_clear_of_hud(level, every_day=False):
    """Reports each part or click region of a placed item under a HUD widget, once per scene. every_day: the
    level is a scene that no level plays yet, held to the HUD of all its days to come."""
    lint = level.lint
    seen = lint.__dict__.setdefault("hud_clear_seen", set())
    rects = hud_rects(lint, level, every_day)
    for what, box in over_parts(level):
        for widget, rect in rects:
            key = (level.root.get("doc"), what, widget)
            if overlap(box, rect) and key not in seen:
                seen.add(key)
                level.problem("%s %s lies under the HUD's %s %s: move it clear of the HUD" %
                              (what, box, widget, rect))


def check_piece_glow(lint):
    dialog = lint.dialogs.get("minigame") if hasattr(lint, "dialogs") else None
    if dialog is None:
        return
    for button in dialog.findall("element"):
        if not (button.get("name") or "").startswith("tray") or button.get("type") != "kcbutton":
            continue
        over = [t for t in button.findall("texture") if t.get("id") == "over"]
        if over and over[0].get("mode") != "additive":
            lint.problem("cfg/ui.xml", "minigame: %s: the piece's glow (texture over) would hide the piece: write "
                         "mode=\"additive\"" % button.get("name"))

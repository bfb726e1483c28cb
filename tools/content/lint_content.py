#!/usr/bin/env python3
"""Checks a built content pack before it is packed: every name the code or the content refers to exists, every
picture and sound is one that something can show or play, every level is complete and playable, texts fit their
fields, file names are lower case with '/', every animation frame is cut to its alpha box, an animation a station
plays once on a part it leaves shown ends on nothing, and no two sprite pages are alike. Prints one line per
problem ("where: what") and exits 1 when there is any, 0 when the pack is clean.

usage: lint_content.py --anm ANM_TOOL --fit TEXT_FIT [--sim CAFE_SIM] DATA_DIR [LOC_DIR]
  DATA_DIR  the staging folder of data.pak (cfg/, anm/, tex/, ui/, snd/, music/)
  LOC_DIR   the staging folder of loc.pak (cfg/loc.xml); default: DATA_DIR
  --fit     the text_fit program: every text is laid out in its field with the game's fonts and text layout
  --sim     the cafe_sim program: every cutscene is also played to its end through the café board's player
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lint_comix as comix  # noqa: E402
import lint_hud as hud  # noqa: E402
import lint_inventory as inv  # noqa: E402

SCREEN_W, SCREEN_H = 1024, 768
FLOAT = re.compile(r"^-?(\d+(\.\d*)?|\.\d+)$")
INT = re.compile(r"^-?\d+$")
COLOR = re.compile(r"^0x[0-9A-Fa-f]{8}$")
VARIABLE = re.compile(r"%([a-z_]*)%?")
# The room an edit field keeps on either side of its text.
EDIT_INSET = 4
# A caption keeps this far clear of either end of its button, whose picture rounds off there.
CAPTION_MARGIN = 10


class Lint:
    # Who lays a text out, for text_fit: a text widget, a button, a cutscene's text object.
    FIT_TEXT, FIT_CAPTION, FIT_CUTSCENE = 0, 1, 2

    def __init__(self, data, loc, anm_tool, fit_tool):
        self.data, self.loc_dir, self.anm_tool, self.fit_tool = data, loc, anm_tool, fit_tool
        self.fit_jobs = []        # (where, text, job line) of every text laid out in its field
        self.problems = []
        self.records = {}
        self.record_images = {}
        self.record_timing = {}   # (part, record) -> [fps, frames]
        self.record_boxes = {}    # (part, record) -> the box of its frames around the anchor (x0, y0, x1, y1)
        self.record_ends = {}     # (part, record) -> (mode, whether its last frame shows nothing)
        # The texture ids and sounds that something asks for: a widget, a cursor, the code (by name or by a name it
        # composes), a cook, a cutscene.
        self.asked_textures = set(inv.TEXTURES)
        self.asked_sounds = set(inv.SOUNDS_UI + inv.SOUNDS_GAME)

    def problem(self, where, what):
        self.problems.append("%s: %s" % (where, what))

    def exists(self, path):
        return os.path.isfile(os.path.join(self.data, path))

    def parse(self, path, root=None):
        full = os.path.join(self.loc_dir if path == "cfg/loc.xml" else self.data, path)
        if not os.path.isfile(full):
            self.problem(path, "missing")
            return None
        try:
            tree = ET.parse(full).getroot()
        except ET.ParseError as error:
            self.problem(path, "does not parse: %s" % error)
            return None
        if root and tree.tag != root:
            self.problem(path, "root element is <%s>, not <%s>" % (tree.tag, root))
            return None
        return tree

    # --- files ---

    def check_file_names(self):
        for top in sorted({self.data, self.loc_dir}):
            for folder, dirs, files in os.walk(top):
                dirs.sort()
                for name in sorted(files):
                    rel = os.path.relpath(os.path.join(folder, name), top).replace(os.sep, "/")
                    if rel != rel.lower() or "\\" in rel or " " in rel:
                        self.problem(rel, "file names are lower case, without blanks, with '/' between folders")

    def check_path(self, where, path):
        if path != path.lower() or "\\" in path:
            self.problem(where, "path %s: lower case with '/'" % path)
        if not self.exists(path):
            self.problem(where, "file %s does not exist" % path)

    # --- texts ---

    def load_loc(self):
        root = self.parse("cfg/loc.xml", "root")
        self.loc = {}
        if root is None:
            return
        for element in root.iter("loc"):
            key, text = element.get("id"), element.get("text")
            if key is None or text is None:
                self.problem("cfg/loc.xml", "a loc element without id or text")
                continue
            if key in self.loc:
                self.problem("cfg/loc.xml", "id %s given twice (the first wins)" % key)
                continue
            self.loc[key] = text
            if len(text) >= 2048:
                self.problem("cfg/loc.xml", "text %s is %d characters long (at most 2047)" % (key, len(text)))
            for match in re.finditer(r"%([^%\s]*)(%?)", text):
                if not match.group(2) or match.group(1) not in inv.TEXT_VARIABLES:
                    self.problem("cfg/loc.xml", "text %s: '%%' outside a known variable (%s)" % (key, match.group(0)))
        for key in inv.LOC:
            if key not in self.loc:
                self.problem("cfg/loc.xml", "loc id %s missing" % key)

    def need_loc(self, where, key):
        if key not in self.loc:
            self.problem(where, "loc id %s missing" % key)

    # --- ui.xml ---

    def check_ui(self):
        root = self.parse("cfg/ui.xml", "root")
        if root is None:
            return
        self.textures = {}
        for element in root.findall("texture"):
            id_, file = element.get("id"), element.get("file")
            if not id_ or not file:
                self.problem("cfg/ui.xml", "a texture without id or file")
                continue
            self.textures.setdefault(id_, file)
            self.check_path("cfg/ui.xml texture %s" % id_, file)
        self.fonts = {}
        for element in root.findall("font"):
            self.fonts[element.get("name")] = element
            if element.get("type") not in ("System", "Image"):
                self.problem("cfg/ui.xml", "font %s: type is System or Image" % element.get("name"))
        modes = {}
        for element in root.findall("cursors"):
            modes[element.get("mode")] = element.get("image")
            self.asked_textures.add(element.get("image"))
        for mode in inv.CURSOR_MODES:
            if mode not in modes:
                self.problem("cfg/ui.xml", "no cursor for mode %s" % mode)
            elif modes[mode] not in self.textures:
                self.problem("cfg/ui.xml", "cursor %s: texture %s not declared" % (mode, modes[mode]))
        for id_ in inv.TEXTURES:
            if id_ not in self.textures:
                self.problem("cfg/ui.xml", "texture id %s missing" % id_)
        dialogs = {}
        for element in root.findall("element"):
            if element.get("type") == "kcdialog" and element.get("name") not in dialogs:
                dialogs[element.get("name")] = element
        for name in inv.TOP_DIALOGS:
            if name not in dialogs:
                self.problem("cfg/ui.xml", "top-level dialog %s missing" % name)
        for name, paths in inv.BOUND.items():
            if name not in dialogs:
                continue
            for path in paths:
                if find_child(dialogs[name], path) is None:
                    self.problem("cfg/ui.xml", "%s: element %s missing" % (name, path))
        if "hud" in dialogs:
            for name in inv.TUTORIAL_BUTTON_STEPS:
                dialog = find_child(dialogs["hud"], name)
                if dialog is not None and not any(e.get("type") == "kcbutton" for e in dialog.iter("element")):
                    self.problem("cfg/ui.xml", "hud: tutorial dialog %s has no button to go on" % name)
        self.dialogs = dialogs
        self.swapped = self.check_swapped_texts()
        for element in root.iter("element"):
            self.check_widget(element)
        for name, dialog in dialogs.items():
            self.check_mouse(name, dialog)
        for what, (width, height, fonts, keys) in inv.CODE_BOXES.items():
            for font in fonts:
                if font not in self.fonts:
                    self.problem("cfg/ui.xml", "font %s missing (%s)" % (font, what))
                for key, text in self.listed_texts(keys):
                    self.fit("cfg/ui.xml font %s in %s (text %s)" % (font, what, key), font,
                             [width, height, -1, -1, 0], self.FIT_TEXT, text)
        hud.check_piece_glow(self)

    def listed_texts(self, keys):
        """The texts of an inventory's list, with their keys: its own texts ("=..."), and the loc texts."""
        own = [(k, k[1:]) for k in keys if k.startswith("=")]
        return own + [(key, self.loc[key]) for key in sorted(self.loc) if inv.matches(key, keys)]

    def check_swapped_texts(self):
        """The texts the code puts into a field fit it as the field's own label would. Gives the fields."""
        fields = set()
        for field, keys in inv.SWAPPED_TEXTS.items():
            dialog, _, path = field.partition("/")
            if dialog not in self.dialogs:
                continue
            element = find_child(self.dialogs[dialog], path)
            if element is None:
                if path not in inv.BOUND.get(dialog, []):  # else reported already
                    self.problem("cfg/ui.xml", "%s: element %s missing" % (dialog, path))
                continue
            fields.add(element)
            for key, text in self.listed_texts(keys):
                self.check_fit("cfg/ui.xml element %s (text %s)" % (element.get("name"), key), element, text)
        return fields

    def check_widget(self, element):
        name = element.get("name") or "?"
        where = "cfg/ui.xml element %s" % name
        for key in ("visible", "modal", "clickhide", "oneshot", "has_alpha", "mousevisible"):
            value = element.get(key)
            if value is not None and value not in ("0", "1"):
                self.problem(where, "%s=%s: write 0 or 1" % (key, value))
        for key in ("x", "y", "width", "height"):
            value = element.get(key)
            if value is not None and not INT.match(value):
                self.problem(where, "%s=%s is not a whole number" % (key, value))
        effect = element.get("effect")
        if effect and effect not in self.effects:
            self.problem(where, "effect %s not in cfg/effect.xml" % effect)
        for texture in element.findall("texture"):
            ref = texture.get("texture")
            if ref is None:
                continue
            fps = texture.get("fps")
            ids = [ref]
            if fps and fps != "0":
                ids = ["%s%02d" % (ref, n) for n in range(int(texture.get("count", "1")))]
            for id_ in ids:
                self.asked_textures.add(id_)
                if id_ not in self.textures:
                    self.problem(where, "texture %s not declared" % id_)
        for attr in element.findall("textattr"):
            font = attr.get("font")
            if font and font not in self.fonts:
                self.problem(where, "font %s not declared" % font)
            for key in ("color", "hcolor", "dcolor"):
                value = attr.get(key)
                if value is not None and not COLOR.match(value):
                    self.problem(where, "%s=%s is not 0xAARRGGBB" % (key, value))
        label = element.get("label")
        if label is not None:
            self.need_loc(where, label)
            if label in self.loc:
                self.check_fit("%s (text %s)" % (where, label), element, self.loc[label],
                               swapped=element in self.swapped)
        for key in ("snd_hover", "snd_click"):
            sound = element.get(key)
            self.asked_sounds.add(sound)
            if sound and sound not in self.sounds:
                self.problem(where, "sound %s not in cfg/cfg.xml" % sound)

    def check_mouse(self, name, dialog):
        """A widget that takes the mouse swallows every click on what lies below it. The HUD and the mini-game
        lie over the café board, so they must let clicks through; inside a dialog, a picture, a text or a panel
        shown above a button must not take the mouse where it covers the button."""
        if name in inv.OVER_BOARD and dialog.get("mousevisible") != "0":
            self.problem("cfg/ui.xml", "%s takes the clicks meant for the café board (write mousevisible=\"0\")"
                         % name)
        widgets = []

        def walk(element, x0, y0, shown, ancestors):
            try:
                x, y = x0 + int(element.get("x", "0")), y0 + int(element.get("y", "0"))
                w, h = int(element.get("width", "0")), int(element.get("height", "0"))
            except ValueError:
                return
            shown = shown and (element is dialog or element.get("visible") != "0")
            widgets.append((element, (x, y, x + w, y + h), shown, ancestors))
            for child in element.findall("element"):
                walk(child, x, y, shown, ancestors + [element])

        walk(dialog, 0, 0, True, [])
        for order, (element, rect, shown, ancestors) in enumerate(widgets):
            # The parts of a slider, a list or a button belong to it.
            inside_control = any(a.get("type") in inv.MOUSE_KINDS for a in ancestors)
            takes_mouse = element.get("mousevisible") != "0" and element.get("type") not in inv.MOUSE_KINDS
            if element is dialog or not shown or not takes_mouse or inside_control or \
                    element.get("modal") == "1" or element.get("clickhide") == "1":
                continue
            for button, below, button_shown, _ in widgets[:order]:
                if button.get("type") not in inv.MOUSE_KINDS or not button_shown or button in ancestors:
                    continue
                overlap_x = min(rect[2], below[2]) > max(rect[0], below[0])
                if overlap_x and min(rect[3], below[3]) > max(rect[1], below[1]):
                    self.problem("cfg/ui.xml", "%s: %s takes the clicks meant for %s below it (write "
                                 "mousevisible=\"0\")" % (name, element.get("name"), button.get("name")))
                    break

    def shown_texts(self, text, depth=0):
        """The text with its variables filled with their widest values: one text for each loc text a variable
        can show. None when a variable's values depend on the field."""
        match = re.search(r"%([a-z_]+)%", text)
        if match is None or depth > 4:
            return [text]
        name = match.group(1)
        if name in inv.VARIABLE_VALUES:
            values = [inv.VARIABLE_VALUES[name]]
        elif name in inv.VARIABLE_TEXTS:
            values = [self.loc[k] for k in sorted(self.loc) if inv.matches(k, inv.VARIABLE_TEXTS[name])]
        else:
            return None
        shown = []
        for value in values:
            more = self.shown_texts(text.replace(match.group(0), value), depth + 1)
            if more is None:
                return None
            shown += more
        return shown

    def check_fit(self, where, element, text, swapped=False):
        """Lays the text out in the element's box (later, in fit_texts) as the text and button widgets do.
        swapped: the code puts other texts into the field, which stand in for a label that is only a variable."""
        attr = element.find("textattr[@id='normal']")
        # A button centres its caption unless told otherwise; a text starts at the top.
        valign = "0" if element.get("type") == "kcbutton" else "-1"
        try:
            box = [int(element.get(k, d)) for k, d in (("width", "0"), ("height", "0"), ("line_spacing", "-1"),
                                                       ("valign", valign), ("hoffset", "0"))]
            # A list's rows and an edit field's text are single lines, centred on the row or the field.
            if element.get("type") == "kclist":
                box = [box[0] - int(element.get("left", "0")), box[2], -1, 0, 0]
            elif element.get("type") == "kcedit":
                box = [box[0] - 2 * EDIT_INSET, box[1], -1, 0, 0]
            elif element.get("type") == "kcbutton":
                box[0] -= 2 * CAPTION_MARGIN
        except ValueError:
            return
        kind = self.FIT_TEXT if element.get("type") in ("kctext", None) else self.FIT_CAPTION
        self.fit(where, attr.get("font") if attr is not None else None, box, kind, text, swapped)

    def fit(self, where, font, box, kind, text, swapped=False):
        """Gathers the text for fit_texts: box is width, height, line spacing, valign and vertical offset."""
        if font not in self.fonts or box[0] <= 0 or box[1] <= 0:
            return
        shown = self.shown_texts(text)
        if shown is None:
            if not swapped:
                self.problem(where, "text %r shows a variable whose texts depend on the field: list the field and "
                             "its texts in the lint's inventory" % text[:40])
            return
        for one in shown:
            escaped = one.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
            job = "\t".join([font] + [str(n) for n in box] + [str(kind), escaped])
            self.fit_jobs.append((where, one, job))

    def fit_texts(self):
        """Runs the text_fit program over every text gathered by fit."""
        jobs, self.fit_jobs = self.fit_jobs, []
        if not jobs:
            return
        try:
            run = subprocess.run([self.fit_tool, os.path.join(self.data, "cfg/ui.xml")], capture_output=True,
                                 input="".join(job + "\n" for _, _, job in jobs), text=True, timeout=300)
        except (OSError, subprocess.TimeoutExpired) as error:
            self.problem("cfg/ui.xml", "text_fit did not run: %s" % error)
            return
        answers = run.stdout.splitlines()
        if run.returncode != 0 or len(answers) != len(jobs):
            self.problem("cfg/ui.xml", "text_fit failed (%d): %s" % (run.returncode, run.stderr.strip()))
            return
        reported = set()
        for (where, text, _), answer in zip(jobs, answers):
            if answer != "ok" and (where, text) not in reported:
                reported.add((where, text))
                self.problem(where, "text %r %s" % (text.replace("\n", " ")[:60], answer.partition("\t")[2]))

    # --- effects ---

    def check_effects(self):
        root = self.parse("cfg/effect.xml", "effects")
        self.effects = {}
        if root is None:
            return
        constants = {c.get("name") for c in root.iter("const")}
        for name in inv.EFFECT_CONSTANTS:
            if name not in constants:
                self.problem("cfg/effect.xml", "constant %s missing" % name)
        for effect in root.findall("effect"):
            name = effect.get("name")
            self.effects.setdefault(name, effect)
            timers = {t.get("name"): t for t in effect.findall("timers/timer")}
            for message in effect.findall("messages/message"):
                command, timer = message.get("command"), message.get("timer_id")
                if command in ("start", "stop", "pause", "resume") and timer not in timers:
                    self.problem("cfg/effect.xml", "effect %s: message %s names no timer %s" %
                                 (name, message.get("name"), timer))
            for msg, functions in inv.SHOWING.items():
                if self.started(effect, timers, msg) and not self.calls(effect, timers, msg, functions):
                    self.problem("cfg/effect.xml", "effect %s: %s never makes its owner visible" % (name, msg))
            for msg in inv.HIDING:
                if self.started(effect, timers, msg) and not self.calls(effect, timers, msg, inv.HIDE_FUNCTIONS):
                    self.problem("cfg/effect.xml", "effect %s: %s never hides its owner again" % (name, msg))

    @staticmethod
    def started(effect, timers, msg):
        return any(m.get("name") == msg and m.get("command") == "start" for m in effect.findall("messages/message"))

    @staticmethod
    def calls(effect, timers, msg, functions):
        for m in effect.findall("messages/message"):
            if m.get("name") != msg or m.get("command") != "start":
                continue
            timer = timers.get(m.get("timer_id"))
            if timer is not None and any(c.get("function") in functions for c in timer.findall("control")):
                return True
        return False

    # --- cfg.xml ---

    def check_cfg(self):
        root = self.parse("cfg/cfg.xml", "root")
        self.sounds, self.workers, self.clients, self.period_items = {}, {}, {}, {}
        self.upgrades = []
        self.cfg = root
        if root is None:
            return
        for sound in root.findall("sounds/sound"):
            name, path = sound.get("name"), sound.get("path", "")
            self.sounds.setdefault(name, sound)
            self.check_path("cfg/cfg.xml sound %s" % name, path)
        for name in inv.SOUNDS_GAME + inv.SOUNDS_UI:
            if name not in self.sounds:
                self.problem("cfg/cfg.xml", "sound %s missing" % name)
        for name in inv.SOUNDS_GAME:
            if name in self.sounds and self.sounds[name].get("group") != "game":
                self.problem("cfg/cfg.xml", "sound %s: in-play sounds belong in group game" % name)
        streams = {s.get("name"): s for s in root.findall("music/stream")}
        for name in inv.STREAMS:
            if name not in streams:
                self.problem("cfg/cfg.xml", "music stream %s missing" % name)
        for name, stream in streams.items():
            tracks = stream.findall("track")
            if not tracks:
                self.problem("cfg/cfg.xml", "music stream %s has no track" % name)
            for track in tracks:
                self.check_path("cfg/cfg.xml stream %s" % name, track.get("path", ""))
        for path, keys in inv.RECORD_KEYS.items():
            for record in root.findall(path):
                for key in keys:
                    if record.get(key) is None:
                        self.problem("cfg/cfg.xml", "%s %s: key %s missing (it would carry over from the record "
                                     "before)" % (path, record.get("name"), key))
        for element in root.iter():
            for key, value in element.attrib.items():
                if ("e" in value.lower() and re.match(r"^-?[\d.]+[eE][-+]?\d+$", value)) or \
                        re.match(r"^-?\d+,\d+$", value):
                    self.problem("cfg/cfg.xml", "%s=%s: numbers have no exponent and a '.' for decimals" %
                                 (key, value))
        for worker in root.findall("workers/worker"):
            self.workers[worker.get("name")] = worker
            loop = worker.get("snd_worker_begin")
            self.asked_sounds.add(loop)
            if loop and (loop not in self.sounds or self.sounds[loop].get("loop") != "true"):
                self.problem("cfg/cfg.xml", "worker %s: work sound %s must be a looping sound" %
                             (worker.get("name"), loop))
        if len(self.workers) > 6:
            self.problem("cfg/cfg.xml", "more than 6 worker records")
        for client in root.findall("clients/client"):
            self.clients[client.get("name")] = client
        for item in root.findall("period_items/period_item"):
            self.period_items[item.get("name")] = item
        if not any(p.get("name") == "boss" for p in root.findall("perses/pers")):
            self.problem("cfg/cfg.xml", "perses/pers name=\"boss\" missing")
        for block in ("level", "bonus_config"):
            if root.find(block) is None:
                self.problem("cfg/cfg.xml", "element %s missing" % block)
        for kind in ("functional", "visual"):
            for entry in root.findall("upgrade/" + kind):
                self.upgrades.append((kind, entry))
                for key in ("min_level", "max_level"):
                    if entry.get(key) not in ("1", "2", "3"):
                        self.problem("cfg/cfg.xml", "upgrade %s %s: %s is 1, 2 or 3" %
                                     (entry.get("object"), entry.get("name"), key))
                card = "%s_%s" % (entry.get("object"), entry.get("name"))
                self.asked_textures.add("mn09_char_small_" + card)
                if "mn09_char_small_" + card not in self.textures:
                    self.problem("cfg/ui.xml", "texture mn09_char_small_%s missing" % card)
                self.need_loc("cfg/loc.xml", "mn09_desc_" + card)

    # --- animations ---

    def anm_records(self, part):
        if part in self.records:
            return self.records[part]
        path = "anm/%s.anm" % part
        names = None
        if self.exists(path):
            result = subprocess.run([self.anm_tool, "dump", os.path.join(self.data, path)], capture_output=True,
                                    text=True)
            if result.returncode != 0:
                self.problem(path, "does not load: %s" % result.stderr.strip())
            else:
                names, image, record, mirror = set(), None, None, 0
                for line in result.stdout.splitlines():
                    if line.startswith("record "):
                        record = line[len("record "):]
                        names.add(record)
                        self.record_timing[(part, record)] = [0, 0]
                    elif line.startswith("mode ") and record is not None:
                        self.record_ends[(part, record)] = (line.split()[1], False)
                    elif line.startswith("mirror ") and record is not None:
                        mirror = int(line.split()[1])
                    elif line.startswith("fps ") and record is not None:
                        self.record_timing[(part, record)][0] = int(line.split()[1])
                    elif line.startswith("frame ") and record is not None:
                        self.record_timing[(part, record)][1] += 1
                        empty = not self.add_frame_box(part, record, line.split()[1:], mirror)
                        self.record_ends[(part, record)] = (self.record_ends.get((part, record), ("", 0))[0], empty)
                    elif line.startswith("image "):
                        image = line[len("image "):]
                        # A record with nothing to show names no picture (the sprite pages leave it out).
                        if image and image not in self.record_images:
                            self.record_images[image] = path
                            if len(image) > 63:
                                self.problem(path, "image name %s longer than 63 bytes" % image)
                            self.check_path(path, image)
        self.records[part] = names
        return names

    def add_frame_box(self, part, record, words, mirror):
        """Adds the frame to its record's box; false for a frame with nothing to show."""
        mirrored = words[6:] == ["mirrored"]
        try:
            _, _, w, h, dx, dy = (int(v) for v in (words[:6] if mirrored else words))
        except ValueError:
            return True
        if w <= 0 or h <= 0:
            return False  # a frame with nothing to show (cut to 0 x 0 on the sprite pages)
        if mirrored:
            dx = mirror - w - dx  # shown mirrored within the record's mirror width
        box = self.record_boxes.get((part, record))
        frame = (dx, dy, dx + w, dy + h)
        self.record_boxes[(part, record)] = frame if box is None else (
            min(box[0], frame[0]), min(box[1], frame[1]), max(box[2], frame[2]), max(box[3], frame[3]))
        return True

    def check_asked_for(self):
        """Every texture and sound is there for something that asks for it. A texture id nothing names is still
        asked for when another id that is asked for shows its picture (an alias); a picture made and packed that
        nothing can show, or a sound nothing plays, is an error."""
        asked = {id_ for id_ in self.textures
                 if id_ in self.asked_textures or any(pattern.match(id_) for pattern in inv.TEXTURES_COMPOSED)}
        shown = {self.textures[id_] for id_ in asked}
        for id_, file in sorted(self.textures.items()):
            if id_ in asked or file in shown:
                continue
            self.problem("cfg/ui.xml", "texture %s (%s): nothing asks for it" % (id_, file))
        for name in sorted(self.sounds):
            if name not in self.asked_sounds:
                self.problem("cfg/cfg.xml", "sound %s: nothing plays it" % name)

    def check_played_once(self):
        """A station's part that the code shows, plays once and leaves shown keeps its last frame on screen for
        the rest of the day: the animation must end on a frame with nothing to show."""
        for part, anim in sorted(inv.PLAYED_ONCE_AND_LEFT.items()):
            for record in sorted(self.anm_records(part) or ()):
                if not record.endswith(anim):
                    continue
                mode, empty = self.record_ends.get((part, record), ("", False))
                if mode != "forward":
                    self.problem("anm/%s.anm" % part, "record %s is played once: its mode is forward" % record)
                elif not empty:
                    self.problem("anm/%s.anm" % part, "record %s is played once and its part stays shown: it "
                                 "ends on a frame with nothing to show" % record)

    def check_sprite_pages(self):
        """Every frame is its alpha box on its page and no two pages are alike (the anm tool decodes them)."""
        result = subprocess.run([self.anm_tool, "check", self.data], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            where, _, what = line.partition(": ")
            self.problem(where, what)
        if result.returncode != 0 and not result.stdout.strip():
            self.problem("anm check", result.stderr.strip() or "failed")

    def need_length(self, where, part, name):
        """A record played by position (a cook's progress) needs a length: more than one frame and an fps."""
        fps, frames = self.record_timing.get((part, name), (0, 0))
        if name in (self.anm_records(part) or ()) and (fps <= 0 or frames < 2):
            self.problem(where, "anm/%s.anm: record %s is played by position: it needs frames and an fps" %
                         (part, name))

    def need_records(self, where, part, names):
        records = self.anm_records(part)
        if records is None:
            self.problem(where, "anm/%s.anm missing" % part)
            return
        for name in names:
            if name not in records and not any(name + "%02d" % v in records for v in range(1, 10)):
                self.problem(where, "anm/%s.anm: record %s missing" % (part, name))

    # --- levels and scenes ---

    def check_levels(self):
        files = sorted(f for f in os.listdir(os.path.join(self.data, "cfg")) if re.match(r"^[le]\d{3}\.xml$", f))
        # The whole career: every day of every café of the layout, and each café's survival game.
        layout = inv.LAYOUT
        for name in ["l%03d.xml" % n for n in range(1, layout.last_level + 1)]:
            if name not in files:
                self.problem("cfg", "career level %s missing" % name)
        for name in ["e%03d.xml" % n for n in range(1, layout.cafes + 1)]:
            if name not in files:
                self.problem("cfg", "survival café %s missing" % name)
        played, scenes = set(), {}
        for name in files:
            level = Level(self, "cfg/" + name)
            level.check()
            played.add(level.doc)
            number = int(name[1:4])
            cafe = number if name.startswith("e") else \
                layout.cafe_and_day(number)[0] if 1 <= number <= layout.last_level else None
            if level.doc and cafe is not None:
                scenes.setdefault(cafe, {}).setdefault(level.doc, []).append(name)
        # A café is one room: its days and its survival game play the same scene.
        for cafe, docs in sorted(scenes.items()):
            if len(docs) > 1:
                self.problem("cfg", "café %d plays more than one scene: %s" % (cafe, "; ".join(
                    "%s in %s" % (doc, ", ".join(names)) for doc, names in sorted(docs.items()))))
        scene_files = {"cfg/" + n for n in os.listdir(os.path.join(self.data, "cfg")) if re.match(r"^scene_.*\.xml$", n)}
        for path in sorted(scene_files | played - {None}):
            root = self.parse(path, "root") if path in scene_files or self.exists(path) else None
            if root is not None:
                self.check_stations(path, root)
        # A café whose days are still to come: its scene is checked on its own.
        for path in sorted(scene_files - played):
            Scene(self, path).check()

    def check_stations(self, path, scene):
        """Every station is one the heroine can take from: she knows a machine or a basket by its item's name."""
        for item in scene.findall("objects/object"):
            name = item.get("name", "")
            if item.get("class") == "period_item" and name not in inv.TAKE_FROM and \
                    not name.startswith(inv.TAKE_FROM_PREFIX):
                self.problem(path, "station %s: the heroine never takes from it (name it as a machine she knows, %s, "
                             "or %s...)" % (name, ", ".join(sorted(inv.TAKE_FROM)), inv.TAKE_FROM_PREFIX))


def find_child(element, path):
    for name in path.split("/"):
        found = None
        for child in element.findall("element"):
            if child.get("name") == name:
                found = child
                break
        if found is None:
            return None
        element = found
    return element


def point_list(text):
    try:
        numbers = [int(v) for v in text.split()]
    except ValueError:
        return None
    return list(zip(numbers[0::2], numbers[1::2]))


def join_products(a, b):
    """The combination the heroine makes of two singles (lower code first), or None."""
    if len(a) != 4 or len(b) != 4 or a[2:] != "00" or b[2:] != "00" or a == b:
        return None
    low, high = sorted((a[:2], b[:2]))
    return low + high


class Level:
    def __init__(self, lint, path):
        self.lint, self.path = lint, path
        self.survival = os.path.basename(path).startswith("e")
        self.doc = None

    def problem(self, what):
        self.lint.problem(self.path, what)

    def check(self):
        root = self.lint.parse(self.path, "level")
        if root is None:
            return
        doc = self.doc = root.get("doc")
        if not doc:
            self.problem("no doc (scene document)")
            return
        scene = self.lint.parse(doc, "root")
        if scene is None:
            self.problem("its scene %s cannot be read" % doc)
            return
        self.root, self.scene = root, scene
        self.check_numbers()
        params = root.find("params")
        if params is None or params.get("normal") is None or params.get("expert") is None:
            self.problem("params normal and expert missing")
        elif not self.survival:
            if not (INT.match(params.get("normal")) and INT.match(params.get("expert"))) or \
                    int(params.get("expert")) <= int(params.get("normal")):
                self.problem("params: the expert goal must be above the goal")
        part = root.find("partparams")
        if part is None:
            self.problem("partparams missing")
        elif not FLOAT.match(part.get("speed", "")) or float(part.get("speed")) <= 0:
            self.problem("partparams speed must be above 0")
        if not self.survival and root.find("hard_mode_desc") is None:
            self.problem("hard_mode_desc missing (hard mode is offered on every career day)")
        if scene.find("param") is None:
            self.problem("scene %s: param (upgrade_skin, default_skin) missing" % doc)
        self.items = {o.get("name"): o for o in scene.findall("objects/object")}
        self.placed = {}
        for placement in root.iter("object"):
            if placement.get("name") in self.placed or root.find("stages") is not None and \
                    placement in root.find("stages").iter("object"):
                continue
            name = placement.get("name")
            if name not in self.items:
                self.problem("placement %s: no such item in %s" % (name, doc))
                continue
            self.placed[name] = placement
        self.check_pairs_and_configs()
        self.check_visits()
        self.check_graph()
        self.check_depth()
        self.check_records()
        hud.check_clear_of_hud(self)
        if self.path.endswith("l001.xml"):
            for name in inv.TUTORIAL_ITEMS:
                if name not in self.placed:
                    self.problem("the tutorial needs item %s placed" % name)

    def check_numbers(self):
        for tree in (self.root, self.scene):
            for element in tree.iter():
                for key, value in element.attrib.items():
                    if re.match(r"^-?[\d.]+[eE][-+]?\d+$", value) or re.match(r"^-?\d+,\d+$", value):
                        self.problem("%s=%s: numbers have no exponent and a '.' for decimals" % (key, value))

    def skin(self, name):
        return self.placed[name].get("skin", "") if name in self.placed else ""

    def check_pairs_and_configs(self):
        lint = self.lint
        if "boss" not in self.placed or self.items["boss"].get("class") != "boss":
            self.problem("the heroine (item boss of class boss) is not placed")
        for name, item in self.items.items():
            cls = item.get("class")
            for prefix, pair in (("table", "worker"), ("client_place", "client"), ("client_sit_place", "client_sit")):
                if cls == "pickable" and name.startswith(prefix) and name[len(prefix):].isdigit() and \
                        pair + name[len(prefix):] not in self.items:
                    self.problem("item %s has no %s%s" % (name, pair, name[len(prefix):]))
            for prefix in ("status_bubble_", "status_hp_"):
                if name.startswith(prefix) and name[len(prefix):] not in self.items:
                    self.problem("item %s: its source %s does not exist" % (name, name[len(prefix):]))
            if cls in inv.CLICKABLE:
                rgn = point_list(item.get("rgn", ""))
                if rgn is None or len(rgn) < 3:
                    self.problem("item %s: rgn needs at least 3 points" % name)
        for name in self.placed:
            cls = self.items[name].get("class")
            if cls == "worker" and self.skin(name) not in lint.workers:
                self.problem("worker %s: skin %s has no workers/worker" % (name, self.skin(name)))
            if cls == "period_item" and name not in lint.period_items:
                self.problem("period item %s has no period_items/period_item" % name)

    def check_visits(self):
        lint, root = self.lint, self.root
        available = set()
        for name in self.placed:
            item = self.items[name]
            if item.get("class") == "worker" and self.skin(name) in lint.workers:
                available.add(lint.workers[self.skin(name)].get("product"))
            if item.get("class") in ("period_item", "tray") and item.get("thing") not in (None, "wash", "super"):
                available.add(item.get("thing"))
        for stage in root.findall("stages/stage"):
            for obj in stage.findall("object"):
                item = self.items.get(obj.get("name"))
                if item is not None and item.get("class") == "worker" and obj.get("name") in self.placed:
                    pass
        combos = {join_products(a, b) for a in available for b in available} - {None}
        self.products = set(available) | combos
        kinds = {"client": "client", "family": "client_sit"}
        placed_kinds = {self.items[n].get("class") for n in self.placed}
        last = {}
        visits = list(root.findall("events_queue/time_point"))
        visits += list(root.findall("events_queue/stages/stage/time_point_template"))
        templates = {t.get("name") for t in root.findall("events_queue/templates/order_template")}
        for visit in visits:
            kind = visit.get("type")
            if kind not in kinds:
                if visit.tag == "time_point":
                    self.problem("time_point type %s: client or family" % kind)
                    continue
                kind = "client"
            if kinds[kind] not in placed_kinds:
                self.problem("%s visits come but no %s item is placed" % (kind, kinds[kind]))
            persons = [visit.get("person%d" % n) for n in range(1, 5) if visit.get("person%d" % n)]
            if not persons:
                self.problem("a visit without person1")
            for person in persons:
                if person not in lint.clients:
                    self.problem("client skin %s has no clients/client" % person)
            if visit.tag == "time_point":
                time = float(visit.get("time", "0")) if FLOAT.match(visit.get("time", "0")) else 0.0
                if time < last.get(kind, 0.0):
                    self.problem("%s time_point at %s comes after a later one of its kind" % (kind, time))
                last[kind] = max(last.get(kind, 0.0), time)
                for param in visit.findall("param"):
                    if param.get("name") not in self.products:
                        self.problem("product %s cannot be made in this level" % param.get("name"))
            else:
                if visit.get("order_template") not in templates:
                    self.problem("order_template %s does not exist" % visit.get("order_template"))
        if self.survival:
            points = [s.get("points") for s in root.findall("events_queue/stages/stage")]
            values = [int(p) if p and INT.match(p) else 0 for p in points]
            if not values or values[0] <= 0 or any(b <= a for a, b in zip(values, values[1:])):
                self.problem("survival stage points must be above 0 and rise")
            nums = [s.get("num") for s in root.findall("stages/stage")]
            for index, num in enumerate(nums):
                if num != str(index + 2):
                    self.problem("survival stage num %s: stages are numbered 2, 3, 4, ..." % num)
                    break
            for order in root.findall("events_queue/templates/order_template//order"):
                if order.get("name") not in self.products:
                    self.problem("product %s cannot be made in this level" % order.get("name"))

    def graph(self):
        points, edges = {}, []
        for tree in (self.scene, self.root):
            for graph in tree.findall("graphs/graph"):
                if graph.get("name") != "boss":
                    continue
                for p in graph.findall("points/point"):
                    points.setdefault(p.get("name"), (int(p.get("x", "0")), int(p.get("y", "0"))))
                edges += [(e.get("p1"), e.get("p2")) for e in graph.findall("edges/edge")]
        for name in self.placed:
            item = self.items[name]
            point = item.find("point[@owner='boss']")
            if item.get("class") in inv.CLICKABLE and point is not None and name not in points:
                points[name] = (int(item.get("pos_x", "0")) + int(point.get("offs_x", "0")),
                                int(item.get("pos_y", "0")) + int(point.get("offs_y", "0")))
        return points, edges

    def check_graph(self):
        points, edges = self.graph()
        links = {}
        for a, b in edges:
            if a not in points or b not in points:
                self.problem("graph edge %s - %s names a point that is neither a graph point nor a placed "
                             "clickable item" % (a, b))
                continue
            if points[a] == points[b]:
                self.problem("graph edge %s - %s has no length" % (a, b))
            links.setdefault(a, set()).add(b)
            links.setdefault(b, set()).add(a)
        start = self.items.get("boss", ET.Element("x")).get("start_point")
        if start not in points:
            self.problem("the heroine's start_point %s is not a graph point" % start)
            return
        seen, todo = {start}, [start]
        while todo:
            for other in links.get(todo.pop(), ()):
                if other not in seen:
                    seen.add(other)
                    todo.append(other)
        for name in self.placed:
            item = self.items[name]
            if item.get("class") not in inv.CLICKABLE:
                continue
            if item.find("point[@owner='boss']") is None:
                self.problem("clickable item %s has no point owner=\"boss\"" % name)
            elif name not in seen:
                self.problem("clickable item %s cannot be reached from %s" % (name, start))
        if self.path.endswith("l001.xml") and "client_place02" not in points:
            self.problem("the tutorial needs the path point client_place02")

    def check_depth(self):
        static = {}
        for name in self.placed:
            item = self.items[name]
            for part in item.findall("part"):
                static.setdefault(name, set()).add(part.get("name"))
        for name in self.placed:
            item = self.items[name]
            moving = item.get("class") == "boss"
            for part in item.findall("part"):
                where = "item %s part %s" % (name, part.get("name"))
                xs = [part.get("order%d_x" % i) for i in range(3)]
                ys = [part.get("order%d_y" % i) for i in range(3)]
                if any(v is not None for v in xs + ys) and part.get("zover") not in ("1", "true"):
                    try:
                        pts = [(int(x or 0), int(y or 0)) for x, y in zip(xs, ys)]
                    except ValueError:
                        self.problem(where + ": depth line is not whole numbers")
                        continue
                    if any(not (0 <= x < SCREEN_W and 0 <= y < SCREEN_H) for x, y in pts):
                        self.problem(where + ": depth line off the screen: the part is never drawn")
                parent = part.get("parent_z")
                if parent:
                    if moving:
                        self.problem(where + ": a moving part cannot follow parent_z")
                    owner, _, rest = parent.partition(":")
                    if rest.split("$")[0] not in static.get(owner, ()):
                        self.problem(where + ": parent_z %s names no placed part" % parent)

    def check_records(self):
        lint = self.lint
        param = self.scene.find("param")
        upgrade_skin = param.get("upgrade_skin", "") if param is not None else ""
        visual_items = {o.get("name") for kind, e in lint.upgrades if kind == "visual" for o in e.findall("object")}
        stand_skins, sit_skins = set(), set()
        for visit in list(self.root.iter("time_point")) + list(self.root.iter("time_point_template")):
            persons = {visit.get("person%d" % n) for n in range(1, 5)} - {None, ""}
            (sit_skins if visit.get("type") == "family" else stand_skins).update(persons)
        codes = set(self.products) | {"super", "wash"}
        types = {w.get("product_type") for w in lint.workers.values()} - {None}
        for name in sorted(self.placed):
            item, placement = self.items[name], self.placed[name]
            cls, skin, anim = item.get("class"), placement.get("skin", ""), placement.get("anim", "")
            where = "%s item %s" % (self.path, name)
            for part in item.findall("part"):
                pname = part.get("name")
                orient = part.get("orient") or item.get("orient") or ""
                orient = orient[1:] if orient.startswith("m") else orient
                if pname == "checkmark":
                    lint.need_records(where, pname, ["checkmark" + skin + "idle"])
                elif pname == "boss":
                    lint.need_records(where, pname, ["boss" + skin + o + a for o in inv.ORIENTS for a in inv.BOSS_MOVE] +
                                      ["bossb" + a for a in inv.BOSS_IDLE])
                elif pname == "held_items":
                    lint.need_records(where, pname, ["held_items" + o + c + a for o in inv.ORIENTS
                                                     for c in sorted(codes | {"0000"}) for a in inv.HAND_ANIMS])
                elif cls == "worker":
                    lint.need_records(where, pname, [pname + skin + orient + a for a in inv.WORKER_ANIMS])
                elif pname.startswith("client_stand_"):
                    lint.need_records(where, pname, [pname + s + orient + a for s in sorted(stand_skins)
                                                     for a in inv.CLIENT_ANIMS])
                elif pname.startswith("client_sitting_"):
                    lint.need_records(where, pname, [pname + s + orient + a for s in sorted(sit_skins | {"empty"})
                                                     for a in inv.SIT_ANIMS])
                elif pname == "status_production":
                    lint.need_records(where, pname, [pname + c for c in sorted(self.products | types)] +
                                      [pname + a for a in ("ready", "think", "working", "broken", "scandal")])
                    lint.need_length(where, pname, pname + "working")
                elif pname in inv.PLAIN_PARTS:
                    lint.need_records(where, pname, [pname + a for a in inv.PLAIN_PARTS[pname]])
                elif pname == "bar" or pname.startswith("bar01_shadow"):
                    lint.need_records(where, pname, [pname + skin + orient + a for a in ("pack", "shadow")])
                elif pname.startswith("client_table01_shadow"):
                    lint.need_records(where, pname, [pname + skin + orient + "pack"])
                elif cls == "period_item":
                    lint.need_records(where, pname, [pname + skin + orient + a for a in inv.STATION_ANIMS])
                elif cls in ("trash_bin", "tray"):
                    lint.need_records(where, pname, [pname + skin + orient + a for a in ("idle", "activation")])
                elif pname == "cash":
                    continue
                elif anim:
                    skins = [skin] + ([upgrade_skin] if name in visual_items else [])
                    lint.need_records(where, pname, [pname + s + orient + anim for s in skins])
                else:
                    lint.anm_records(pname)


class Scene(Level):
    """A scene that no level plays yet, checked as a day would use it: every item placed (its static parts in
    their plain look, a worker as the first cook of cfg.xml, a basket with the product it hands out), except the
    stations that the scene's own ways do not join, which the days that place them join. Every item's depth
    lines are checked, placed or not."""

    def check(self):
        scene = self.lint.parse(self.path, "root")
        if scene is None:
            return
        self.scene, self.root = scene, ET.Element("level", doc=self.path)
        self.items = {o.get("name"): o for o in scene.findall("objects/object")}
        joined = {e.get(p) for e in scene.iter("edge") for p in ("p1", "p2")}
        cook = next(iter(self.lint.workers), "")
        self.placed = {}
        for name, item in self.items.items():
            cls = item.get("class")
            if cls in ("period_item", "tray") and name not in joined:
                continue
            placement = ET.Element("object", name=name)
            if cls == "worker":
                placement.set("skin", cook)
            elif name.startswith("client_") and "place" in name:
                placement.set("anim", "pack")
            elif cls in ("item", "pickable", "period_item", "trash_bin"):
                placement.set("anim", "idle")
            if any(p.get("name") == "material" for p in item.findall("part")):
                placement.set("skin", item.get("thing", ""))
            self.placed[name] = placement
        self.products = set()
        self.check_numbers()
        if scene.find("param") is None:
            self.problem("param (upgrade_skin, default_skin) missing")
        self.check_pairs_and_configs()
        self.check_graph()
        placed, self.placed = self.placed, self.items
        self.check_depth()
        self.placed = placed
        self.check_records()
        hud.check_clear_of_hud(self, every_day=True)


def main(argv):
    args = argv[1:]
    tools = {"--anm": None, "--fit": None, "--sim": None}
    while len(args) >= 2 and args[0] in tools:
        tools[args[0]], args = args[1], args[2:]
    anm, fit, sim = tools["--anm"], tools["--fit"], tools["--sim"]
    if not anm or not fit or len(args) not in (1, 2):
        sys.stderr.write(__doc__)
        return 2
    data = args[0]
    loc = args[1] if len(args) == 2 else data
    lint = Lint(data, loc, anm, fit)
    lint.check_file_names()
    lint.load_loc()
    lint.check_effects()
    lint.sounds = {}
    lint.textures = {}
    lint.check_cfg_first = True
    # The sounds and upgrades of cfg.xml are needed by the ui checks, the textures of ui.xml by the upgrade checks.
    lint_cfg_sounds(lint)
    lint.check_ui()
    lint.check_cfg()
    lint.check_levels()
    lint.check_played_once()
    lint.check_sprite_pages()
    comix.check_comixes(lint)
    lint.check_asked_for()
    lint.fit_texts()
    if sim:
        comix.play_comixes(lint, sim)
    for line in lint.problems:
        print(line)
    if lint.problems:
        print("%d problem(s) in the content" % len(lint.problems))
        return 1
    return 0


def lint_cfg_sounds(lint):
    path = os.path.join(lint.data, "cfg/cfg.xml")
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return
    lint.sounds = {s.get("name"): s for s in root.findall("sounds/sound")}


if __name__ == "__main__":
    sys.exit(main(sys.argv))

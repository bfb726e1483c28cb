"""The content linter's checks of the cutscenes (cfg/comix.xml), used by lint_content.py:
  check_comixes  every cutscene a level names is there; every picture (in its atlas pack or a file of its own),
                 text, font, sound and music stream a cutscene names exists, its sounds are heard while the café is
                 paused, its captions fit their boxes; the player's dialog has the button that ends a cutscene
  play_comixes   every cutscene plays to its end through the café board's cutscene player (cafe_sim --comix),
                 and the player takes every object and actor the file gives it
"""

import os
import re
import subprocess
import xml.etree.ElementTree as ET

PATH = "cfg/comix.xml"
LEVEL = re.compile(r"^l(\d{3})\.xml$")
# A cutscene that has not ended after this long (in 10 ms steps) never will: its episodes wait on nothing.
MAX_STEPS = 12000


def normalised(name):
    return name.replace("\\", "/").lower()


class Pack:
    """An atlas pack of the staging folder: its entry names, or None when it is not there."""

    def __init__(self, lint, where, name):
        self.entries = None
        path = name + "_atlaspack.xml"
        if not lint.exists(path):
            lint.problem(where, "atlas pack %s missing (%s)" % (name, path))
            return
        root = lint.parse(path, "atlas_content")
        if root is None:
            return
        pages = int(root.get("atlas_count", "0") or 0)
        for page in range(pages):
            if not lint.exists("%s_%02d.png" % (name, page)):
                lint.problem(path, "page %s_%02d.png missing" % (name, page))
        self.entries = set()
        for image in root.findall("image"):
            self.entries.add(image.get("name", ""))
            if int(image.get("atlas", "0") or 0) >= pages:
                lint.problem(path, "image %s on page %s of %d" % (image.get("name"), image.get("atlas"), pages))


def level_cutscenes(lint):
    """(level file, attribute, cutscene) for every cutscene a career level names."""
    found = []
    folder = os.path.join(lint.data, "cfg")
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not LEVEL.match(name):
            continue
        try:
            root = ET.parse(os.path.join(folder, name)).getroot()
        except ET.ParseError:
            continue
        for key in ("onstart_comix", "onfinish_comix"):
            if root.get(key):
                found.append(("cfg/" + name, key, root.get(key)))
    return found


def comixes(lint):
    """The cutscenes of cfg/comix.xml by name (the first of a name), parsed once."""
    if not hasattr(lint, "comixes"):
        lint.comixes = {}
        root = lint.parse(PATH, "comixes") if lint.exists(PATH) else None
        for element in root.findall("comix") if root is not None else []:
            name = element.get("name")
            if name in lint.comixes:
                lint.problem(PATH, "cutscene %s given twice (the first plays)" % name)
            else:
                lint.comixes[name] = element
    return lint.comixes


def check_comixes(lint):
    entries = comixes(lint)
    for path, key, name in level_cutscenes(lint):
        if name not in entries:
            lint.problem(path, "%s %s: no such cutscene in %s" % (key, name, PATH))
    dialog = getattr(lint, "dialogs", {}).get("comix_ui")
    if dialog is not None and not any(e.get("type") == "kcbutton" for e in dialog.iter("element")):
        lint.problem("cfg/ui.xml", "comix_ui has no button: nothing could end a cutscene")
    streams = {}
    if getattr(lint, "cfg", None) is not None:
        streams = {s.get("name"): s for s in lint.cfg.findall("music/stream")}
    for name, element in entries.items():
        check_comix(lint, name, element, streams)


def check_comix(lint, name, comix, streams):
    where = "%s cutscene %s" % (PATH, name)
    pack = Pack(lint, where, comix.get("atlaspack")) if comix.get("atlaspack") else None
    line_space = int(comix.get("default_line_space", "0") or 0)
    top_offset = int(comix.get("default_top_offset", "0") or 0)
    for obj in comix.findall("objects/object"):
        kind, what = obj.get("type"), "%s object %s" % (where, obj.get("name"))
        if kind == "pic":
            for key in ("file", "mask"):
                if obj.get(key) is not None:
                    check_picture(lint, what, pack, obj.get(key))
        elif kind == "text":
            check_text(lint, what, obj, line_space, top_offset)
        elif kind == "sound":
            lint.asked_sounds.add(obj.get("sound_id"))
            sound = lint.sounds.get(obj.get("sound_id"))
            if sound is None:
                lint.problem(what, "sound %s not in cfg/cfg.xml" % obj.get("sound_id"))
            elif sound.get("group") == "game":
                lint.problem(what, "sound %s is in group game, which stays paused while a cutscene shows" %
                             obj.get("sound_id"))
        elif kind == "music":
            stream = streams.get(obj.get("sound_id"))
            if stream is None or len(stream.findall("track")) != 1:
                lint.problem(what, "music %s is no stream of cfg/cfg.xml with exactly one track" % obj.get("sound_id"))
        else:
            lint.problem(what, "type %s is not pic, text, sound or music" % kind)


def check_picture(lint, what, pack, file):
    name = normalised(file)
    if pack is not None and pack.entries is not None and name in pack.entries:
        return
    if not lint.exists(name):
        lint.problem(what, "picture %s is neither in the cutscene's atlas pack nor a file" % file)


def check_text(lint, what, obj, line_space, top_offset):
    key = obj.get("string_id", "")
    lint.need_loc(what, key)
    font = lint.fonts.get(obj.get("font"))
    if font is None:
        lint.problem(what, "font %s not declared in cfg/ui.xml" % obj.get("font"))
        return
    text = lint.loc.get(key)
    try:
        x1, y1 = (float(v) for v in obj.get("rect_p1", "0;0").split(";"))
        x2, y2 = (float(v) for v in obj.get("rect_p2", "100;100").split(";"))
    except ValueError:
        lint.problem(what, "rect_p1 and rect_p2 are X;Y")
        return
    try:
        spacing = int(obj.get("line_space", line_space or -1))
        offset = int(obj.get("top_offset", top_offset))
    except ValueError:
        lint.problem(what, "line_space and top_offset are whole numbers")
        return
    if text is None:
        return
    box = [int(x2 - x1), int(y2 - y1), spacing, -1, offset]
    lint.fit("%s (text %s)" % (what, key), obj.get("font"), box, lint.FIT_CUTSCENE, text)


def play_comixes(lint, sim):
    """Each cutscene watched to its end on the level that names it (as its start cutscene, or played as the
    debriefing plays a finish cutscene), or on day 1 when no level names it."""
    named = {}
    for path, key, name in level_cutscenes(lint):
        level = int(LEVEL.match(os.path.basename(path)).group(1))
        if key == "onstart_comix" or name not in named:
            named[name] = level
    for name, comix in comixes(lint).items():
        where = "%s cutscene %s" % (PATH, name)
        level = named.get(name, 1)
        result = subprocess.run([sim, str(level), "--content", lint.data, "--seed", "1", "--comix", name,
                                 "--max-steps", str(MAX_STEPS), "--quiet"], capture_output=True, text=True)
        played = re.search(r"result comix=\S+ episodes=(\d+) objects=(\d+) actors=(\d+) time=([\d.]+)",
                           result.stdout)
        if result.returncode != 0 or not played:
            reason = result.stderr.strip().splitlines()[-1:] or ["cafe_sim failed"]
            lint.problem(where, "does not play to its end on level %d: %s" % (level, reason[0]))
            continue
        objects = len(comix.findall("objects/object"))
        actors = len(comix.findall("episodes/episode/actor"))
        if int(played.group(2)) != objects or int(played.group(3)) != actors:
            lint.problem(where, "the player took %s of %d objects and %s of %d actors (the rest are faulty: see "
                         "the developer log)" % (played.group(2), objects, played.group(3), actors))

"""What the content linter asks of the content beyond its own rules: the names the game's code binds, from
content/tables/bound_names.txt (dialogs and the children the screens bind, texture ids, loc ids, sounds, music
streams, text variables, cursors and effect constants), the career's layout, the names it asks of the scenes, from
content/tables/scene_names.txt (the animations each kind of part plays, the keys of the café's records, the
stations, the items of the tutorial), and the lint's own knowledge of the café's texts and effects."""

import re

import tables

LAYOUT = tables.layout()
_NAMES = tables.Names(layout_=LAYOUT)



def _optional(kind):
    """The names of a section's patterns without a range (the code fills them with values of its own), as
    regular expressions."""
    out = []
    for entry in _NAMES.section(kind):
        if entry.optional:
            for pattern in entry.patterns():
                text = re.escape(pattern).replace("%02d", r"\d+").replace("%d", r"\d+").replace("%s", "[a-z0-9_]+")
                out.append(re.compile(text + "$"))
    return out


TOP_DIALOGS = list(_NAMES.dialogs)
# Children the code binds, as paths below each top-level dialog ("a/b": b inside a).
BOUND = {name: _NAMES.bound(name) for name in _NAMES.dialogs}
TEXTURES = _NAMES.expand(_NAMES.section("texture"))
TEXTURES_COMPOSED = _optional("texture")
CURSOR_MODES = _NAMES.expand(_NAMES.section("cursor"))
LOC = _NAMES.expand(_NAMES.section("loc"))
TEXT_VARIABLES = set(_NAMES.expand(_NAMES.section("text_variable")))
SOUNDS_UI = _NAMES.expand(_NAMES.section("sound ui"))
SOUNDS_GAME = _NAMES.expand(_NAMES.section("sound game"))
STREAMS = _NAMES.expand(_NAMES.section("stream"))
EFFECT_CONSTANTS = _NAMES.expand(_NAMES.section("effect_constant"))

# Tutorial dialogs are of the tutorial kind; the steps that wait for a button need one.
TUTORIAL_BUTTON_STEPS = ["tutorial9", "tutorial17", "tutorial18", "tutorial20", "tutorial21b", "tutorial23",
                         "tutorial24"]

# Widgets that take the mouse themselves; and the dialogs that lie over the café board.
MOUSE_KINDS = {"kcbutton", "kccheckbox", "kcslider", "kclist", "kcscroll", "kcedit"}
OVER_BOARD = ["hud", "minigame"]

# Texts the code puts into a field in place of the field's own label (directly or through a text variable the
# label shows): the field, as dialog/path, and what each must fit: loc ids (a trailing * stands for any ending),
# or a text of its own when it begins with '=' (a name the player types, a number).
_QUESTIONS = _NAMES.expand(_NAMES.section("question"))
_NOTICES = [n for n in _NAMES.expand(_NAMES.section("notice")) if n != "upgrade"]


def _question_texts(dialog, ids, buttons):
    parts = [("text1", "db01_text1_%s"), ("text2", "db01_text2_%s")] + \
        [(b, "db01_%s_%%s" % b.replace("_", "")) for b in buttons]
    return {"%s/%s" % (dialog, field): [key % id_ for id_ in ids] for field, key in parts}


# The longest name the game lets a player type (the name panel holds it to twelve characters), in capitals.
LONGEST_NAME = "MAXIMILIANUS"
SWAPPED_TEXTS = {
    "briefing_dialog/briefing_text": ["breif_text_l*", "ebreif_text_l*"],
    "briefing_dialog/goal_text": ["mn04_goal", "mn04_endless_goal"],
    "briefing_dialog/expert_text": ["mn04_expert", "mn04_endless_expert"],
    "briefing_dialog/settings_text": ["mn04_ready", "mn04_endless_ready"],
    "debriefing_dialog/day_name": ["breif_l*", "ebreif_text_l*"],
    "debriefing_dialog_fail/day_name": ["breif_l*", "ebreif_text_l*"],
    "debriefing_dialog_fail/level_outro_text": ["mn00_debrief_fail_*"],
    "career_menu/career_dlg/right_page/brief_debrief": ["breif_l*", "breif_qq"],
    "career_menu/career_dlg_fake/right_page/brief_debrief_fake": ["breif_l*", "breif_qq"],
    "main_menu/main_menu_dlg/left_page/greeting": ["mn01_greeting", "mn01_greeting_back"],
    "main_menu/main_menu_dlg/left_page/motto": ["mn01_motto", "mn01_motto_done*"],
    "debriefing_dialog/start": ["mn11_next", "mn11_finale"],
    "debriefing_dialog/start_hard": ["mn11_next_hard", "mn11_finale"],
    "upgrade_menu/upgrade_dialog/upgrade_description": ["mn09_desc_*"],
    "comix_ui/skip": ["comix_skip", "comix_done"],
    # The players' names, in their list and in the field they are typed in.
    "main_menu/select_profile/left_page/list": ["=" + LONGEST_NAME],
    "main_menu/create_profile/create_profile2/entername_text": ["=" + LONGEST_NAME],
}
SWAPPED_TEXTS.update(_question_texts("dialogbox_2button", _QUESTIONS, ["btn_yes", "btn_no"]))
SWAPPED_TEXTS.update(_question_texts("dialogbox_1button", _NOTICES, ["btn_yes"]))
SWAPPED_TEXTS.update(_question_texts("dialogbox_upgrade", ["upgrade"], ["btn_yes"]))
for _dialog in ("debriefing_dialog", "debriefing_dialog_fail"):
    _awards = ["mn00_achiev_%s" % a for a in ("flash", "clean", "expert", "mach", "mega")]
    SWAPPED_TEXTS[_dialog + "/label_achiev"] = _awards
    SWAPPED_TEXTS[_dialog + "/label_achiev_about"] = [a + s for a in _awards for s in ("_active", "_inactive")]
for _page, _rows in (("left_page", "0"), ("right_page", "1")):
    for _row in range(14):
        _at = "hiscores/hiscores_dlg/%s/%%s%s%d" % (_page, _rows, _row)
        SWAPPED_TEXTS[_at % "line"] = ["record_*_name_*", "=" + LONGEST_NAME]
        SWAPPED_TEXTS[_at % "score"] = ["record_*_value_*", "=99999"]

# What the text variables show, measured at their widest: numbers and names at their longest (money up to five
# digits, a survival run's day and high-score place up to two), and the variables that show a loc text by each
# text they can show. A variable not here shows texts that depend on the field: the field is in SWAPPED_TEXTS.
VARIABLE_VALUES = {
    "money": "99999", "normal": "99999", "expert": "99999", "level_score": "99999", "level_score_fake": "99999",
    "debrief_money": "99999", "day": "99", "currentday": "99", "selectedday": "99", "cafe": "9",
    "currentcafe": "9", "place": "10", "profile_name": LONGEST_NAME, "own_score": "99999",
    "career_score": "99999", "career_place": "14",
}
VARIABLE_TEXTS = {
    "fail_cause": ["mn00_debrief_fail_*"],
    "surv_place": ["hud_surv_placed", "hud_surv_unplaced"],
    "brief_debrief": ["breif_l*", "breif_qq"],
    "brief_debrief_fake": ["breif_l*", "breif_qq"],
}


# Texts the code lays out in boxes of its own making: what they are, the box's width and height, the fonts (by
# their names in cfg/ui.xml) and the texts, written as in SWAPPED_TEXTS. The money popups over the café's guests
# (their "cash" parts, with an outline font below) hold the amounts a guest pays or costs.
CODE_BOXES = {
    "the café's money popups": (204, 30, ["cash", "cash_outline"], ["currency", "=$+99999", "=$-99999"]),
}


def matches(key, patterns):
    """Whether the loc id is one of the patterns (a trailing * stands for any ending)."""
    return any(key == p or (p.endswith("*") and key.startswith(p[:-1])) for p in patterns)


# Messages whose effect must make its owner visible, or hide it again.
SHOWING = {"onshow": ("DlgShow", "EffectItemShow")}
HIDING = {"onhide", "on_cash", "on_penalty", "fly_and_hide", "simple_hide"}
HIDE_FUNCTIONS = ("DlgHide", "EffectItemHide")

# The scene's side, from content/tables/scene_names.txt: the keys every record of the café's tuning must write (a
# missing number carries over from the record before), the animations by part, the stations the heroine takes from
# (by their item's name, or its beginning), the tutorial's items and the classes the player can click.
_SCENE = tables.Names(tables.SCENE_FILE, LAYOUT)


def _scene(kind):
    return _SCENE.expand(_SCENE.section(kind))


RECORD_KEYS = {name.split(None, 1)[1]: _SCENE.expand(entries) for name, entries in _SCENE.sections.items()
               if name.startswith("record ")}
ORIENTS = _scene("orient")
BOSS_IDLE = _scene("animation boss_idle")
BOSS_MOVE = _scene("animation boss_move")
HAND_ANIMS = _scene("animation hand")
WORKER_ANIMS = _scene("animation worker")
CLIENT_ANIMS = _scene("animation client")
SIT_ANIMS = CLIENT_ANIMS + _scene("animation client_sit")
STATION_ANIMS = _scene("animation station")
PLAIN_PARTS = {name.split(None, 1)[1]: _SCENE.expand(entries) for name, entries in _SCENE.sections.items()
               if name.startswith("part ")}
PLAYED_ONCE_AND_LEFT = dict(path.split("/") for path in _scene("played_once_and_left"))
TUTORIAL_ITEMS = _scene("tutorial_item")
CLICKABLE = set(_scene("item_class clickable"))
TAKE_FROM = set(_scene("station take_from"))
TAKE_FROM_PREFIX = [pattern for entry in _SCENE.section("station take_from") if entry.optional
                    for pattern in entry.patterns()][0].split("%")[0]

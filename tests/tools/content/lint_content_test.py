#!/usr/bin/env python3
"""The content linter against a small pack with one fault of each kind: each must be reported, and the linter
must fail. usage: lint_content_test.py ANM_TOOL TEXT_FIT (the project's anm and text_fit programs)."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
LINTER = os.path.join(HERE, "..", "..", "..", "tools", "content", "lint_content.py")
ANM = TEXT_FIT = None

UI = """<root>
  <texture id="btn" file="ui/btn.png"/>
  <texture id="Big" file="UI/Big.png"/>
  <texture id="lonely" file="ui/lonely.png"/>
  <texture id="briefing_07" file="ui/day.png"/>
  <texture id="day_scene" file="ui/day.png"/>
  <font name="button" type="System" face="DejaVu Sans" size="18" bold="1"/>
  <font name="text" type="System" face="DejaVu Sans" size="16" bold="0"/>
  <cursors mode="normal" image="btn" hot_spot_x="0" hot_spot_y="0"/>
  <element type="kcdialog" name="dialogbox_1button" x="0" y="0" width="500" height="300" visible="yes"
           effect="popup">
    <element type="kcbutton" name="btn_yes" x="0" y="0" width="230" height="40" label="long_label">
      <texture id="normal" texture="btn_missing"/>
      <textattr id="normal" color="0xFFFFFF" font="button"/>
    </element>
    <element type="kctext" name="text1" x="0" y="0" width="100" height="20" label="no_such_text"/>
    <element type="kctext" name="shine" x="60" y="30" width="100" height="100"/>
    <element type="kctext" name="label" x="0" y="100" width="80" height="20"/>
    <element type="kctext" name="gloss" x="0" y="0" width="500" height="300" mousevisible="0"/>
    <element type="kctext" name="earned" x="0" y="200" width="200" height="25" label="earned" mousevisible="0">
      <textattr id="normal" font="text"/>
    </element>
    <element type="kctext" name="earned_fits" x="0" y="200" width="180" height="25" label="earned_nothing"
             mousevisible="0">
      <textattr id="normal" font="text"/>
    </element>
    <element type="kctext" name="narrow" x="0" y="200" width="40" height="100" label="short_word" mousevisible="0">
      <textattr id="normal" font="text"/>
    </element>
    <element type="kctext" name="orphan" x="0" y="200" width="300" height="100" label="orphan_text" mousevisible="0">
      <textattr id="normal" font="text"/>
    </element>
    <element type="kcbutton" name="crowded" x="260" y="250" width="230" height="40" label="crowded_label">
      <textattr id="normal" color="0xFF000000" font="button"/>
    </element>
  </element>
  <element type="kcdialog" name="briefing_dialog" x="0" y="0" width="640" height="580">
    <element type="kctext" name="briefing_text" x="0" y="0" width="200" height="24">
      <textattr id="normal" font="button"/>
    </element>
  </element>
  <element type="kcdialog" name="minigame" x="0" y="0" width="1024" height="768" mousevisible="0">
    <element type="kcbutton" name="tray01" x="17" y="715" width="48" height="48" mousevisible="0">
      <texture id="normal" texture="btn"/><texture id="over" texture="btn"/>
    </element>
  </element>
  <element type="kcdialog" name="hud" x="0" y="0" width="1024" height="768">
    <element type="kctext" name="right_part" x="850" y="0" width="174" height="110" mousevisible="0"/>
    <element type="kcdialog" name="achievments" x="0" y="0" width="1024" height="100" mousevisible="0">
      <element type="kcdialog" name="achiev_1" x="0" y="0" width="60" height="90" mousevisible="0"/>
    </element>
  </element>
</root>
"""
LOC = """<root>
  <loc id="long_label" text="A label far too long"/>
  <loc id="long_caption" text="A label far too long for its button"/>
  <loc id="earned" text="Earned $%money% today"/>
  <loc id="earned_nothing" text="Earned $0 today"/>
  <loc id="short_word" text="Short"/>
  <loc id="crowded_label" text="Start hard mode"/>
  <loc id="orphan_text" text="%level_briefing%"/>
  <loc id="app_title" text="100% sure"/>
  <loc id="breif_text_l02" text="A day's briefing far too long for its field"/>
</root>
"""
EFFECTS = """<effects>
  <effect name="popup">
    <timers><timer name="out" type="usual" ftime="1"><control id="1" type="range" starttime="0" endtime="1"
            function="DlgFadeOut"/></timer></timers>
    <messages><message name="onhide" timer_id="out" command="start"/></messages>
  </effect>
</effects>
"""
CFG = """<root>
  <music><stream name="level1"><track path="music/gone.ogg"/></stream></music>
  <sounds><sound name="click" group="ui" path="snd/click.wav" loop="false"/>
    <sound name="hum" group="game" path="snd/click.wav" loop="false"/></sounds>
  <level valBonusCoin3="1e3"/>
  <workers><worker name="cook" work_time="1" product="0100" product_type="0100"/></workers>
  <clients><client name="a" idle_stop_frame="0" idle_restart_time_min="1" idle_restart_time_max="2"
    client_patience_speed="1" client_decision_timeout="1" client_eating_time="1" client_money01_g="1"
    client_money01_y="1" client_money01_r="1" client_losses_money="1" client_scandal_level="1"
    client_scandal_timeout="1" client_bonus_time_effect="1"/></clients>
</root>
"""
SCENE = """<root>
  <param upgrade_skin="up" default_skin=""/>
  <objects>
    <object class="boss" name="boss" start_point="start" pos_x="100" pos_y="100"><part name="boss"/></object>
    <object class="worker" name="worker01" pos_x="300" pos_y="300">
      <part name="worker_up" order0_x="200" order0_y="300" order1_x="300" order1_y="300" order2_x="2000"
            order2_y="300"/>
    </object>
    <object class="pickable" name="table01" pos_x="300" pos_y="350" rgn="250 340 350 340 350 395 250 395">
      <point owner="boss" direction="t" offs_x="0" offs_y="30"/>
    </object>
    <object class="pickable" name="client_place01" pos_x="500" pos_y="350" rgn="450 300 550 300">
      <point owner="boss" direction="t" offs_x="0" offs_y="50"/>
      <part name="checkmark"/>
    </object>
    <object class="client" name="client01" pos_x="500" pos_y="300"/>
    <object class="status_bubble" name="status_bubble_worker01">
      <part name="status_production" zover="1" offs_x="400" offs_y="-250"/>
    </object>
    <object class="pickable" name="client_place02" pos_x="700" pos_y="350" rgn="650 300 900 100 900 400">
      <point owner="boss" direction="t" offs_x="0" offs_y="50"/>
    </object>
  </objects>
  <graphs><graph name="boss">
    <points><point name="start" x="100" y="100"/><point name="same" x="100" y="100"/></points>
    <edges>
      <edge p1="start" p2="table01"/><edge p1="start" p2="client_place01"/><edge p1="start" p2="nowhere"/>
      <edge p1="start" p2="same"/>
    </edges>
  </graph></graphs>
</root>
"""
LEVEL = """<level doc="cfg/scene.xml" onstart_comix="nowhere">
  <params normal="100"/>
  <partparams bonus_coin="1" speed="0"/>
  <achparams coin="1" happy="1"/>
  <objects>
    <object name="boss"/><object name="worker01" skin="baker"/><object name="table01"/>
    <object name="client_place01"/><object name="client01"/><object name="client_place02"/>
    <object name="status_bubble_worker01"/>
  </objects>
  <events_queue>
    <time_point time="5" type="client" person1="a"><param name="0100"/></time_point>
    <time_point time="2" type="client" person1="stranger"><param name="0700"/></time_point>
    <time_point time="9" type="family" person1="a"><param name="0100"/></time_point>
  </events_queue>
</level>
"""
# A café whose days are still to come: no level names its scene. Its always-placed places must be reachable;
# a station its own ways do not join is left to the days that place it, but its depth line is still checked.
# Its spot lies under the first task icon, which only a day asking for all five tasks shows.
SPARE_SCENE = """<root>
  <param upgrade_skin="up" default_skin=""/>
  <objects>
    <object class="boss" name="boss" start_point="start" pos_x="100" pos_y="100"><part name="boss"/></object>
    <object class="pickable" name="client_place01" pos_x="500" pos_y="350" rgn="450 300 550 300 550 400">
      <point owner="boss" direction="t" offs_x="0" offs_y="50"/>
    </object>
    <object class="client" name="client01" pos_x="500" pos_y="300"/>
    <object class="pickable" name="spot" pos_x="540" pos_y="90" rgn="520 40 560 40 560 80"/>
    <object class="period_item" name="machine" thing="0100" pos_x="300" pos_y="300" rgn="280 250 320 250 320 300">
      <point owner="boss" direction="t" offs_x="0" offs_y="40"/>
      <part name="machine" order0_x="280" order0_y="900" order1_x="300" order1_y="300" order2_x="320"
            order2_y="300"/>
    </object>
    <object class="period_item" name="material09" thing="0200" pos_x="400" pos_y="300" rgn="380 250 420 250 420 300">
      <point owner="boss" direction="t" offs_x="0" offs_y="40"/>
    </object>
  </objects>
  <graphs><graph name="boss"><points><point name="start" x="100" y="100"/></points></graph></graphs>
</root>
"""
COMIX = """<comixes>
  <comix name="story" atlaspack="comix/story">
    <objects>
      <object type="pic" name="a" file="comix/story/a.png"/><object type="pic" name="b" file="Comix\\B.png"/>
      <object type="pic" name="c" file="UI\\Btn.png"/>
      <object type="text" name="t" string_id="no_caption" font="nofont"/>
      <object type="text" name="u" string_id="long_caption" font="button" rect_p1="0;0" rect_p2="120;20"/>
      <object type="text" name="v" string_id="short_word" font="button" rect_p1="0;0" rect_p2="120;40"
              top_offset="-8"/>
      <object type="text" name="w" string_id="short_word" font="button" rect_p1="0;0" rect_p2="120;40"
              top_offset="-6"/>
      <object type="sound" name="s" sound_id="nope"/><object type="music" name="m" sound_id="gone"/>
    </objects>
  </comix>
</comixes>
"""
ANM_TEXT = """record checkmarkother
image tex/marks.png
fps 1
frame 0 0 4 4 0 0
record checkmarkcopy
image tex/marks_copy.png
frame 4 0 4 4 0 0
frame 4 0 4 4 0 0 mirrored
record checkmarkempty
image
frame 0 0 0 0 -3 -3
"""

# A wash's wiping, played once on a part left shown, that ends on a picture; the money a guest leaves, which fades
# to nothing.
CLEANING_TEXT = """record cleaningactivation
image tex/marks.png
mode forward
fps 12
frame 4 0 4 4 0 0
"""
MONEY_TEXT = """record client_moneyactivation
image tex/marks.png
mode forward
fps 12
frame 4 0 4 4 0 0
frame 0 0 0 0 -3 -3
"""


def png(width, height, opaque):
    """An RGBA picture, transparent but for the opaque (x, y) pixels."""
    rows = b"".join(b"\0" + b"".join(b"\x80\x40\x20\xff" if (x, y) in opaque else b"\0\0\0\0"
                                     for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# The left frame's picture is a 2 x 2 block inside its 4 x 4 rectangle; the right frame is filled to its edges.
MARKS = png(8, 4, {(1, 1), (2, 1), (1, 2), (2, 2)} | {(x, y) for x in range(4, 8) for y in range(4)})
# A cook's progress picture with no length: its frame would never change.
PRODUCTION_TEXT = """record status_productionworking
image tex/marks.png
fps 0
frame 0 0 4 4 0 0
frame 4 0 4 4 0 0
record status_productionready
image tex/marks.png
mirror 20
frame 4 0 4 4 0 0 mirrored
"""


class LintContentTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        root = cls.dir.name
        files = {"cfg/ui.xml": UI, "cfg/loc.xml": LOC, "cfg/effect.xml": EFFECTS, "cfg/cfg.xml": CFG,
                 "cfg/scene.xml": SCENE, "cfg/scene_spare.xml": SPARE_SCENE, "cfg/l001.xml": LEVEL,
                 "cfg/l002.xml": LEVEL.replace("cfg/scene.xml", "cfg/scene_gone.xml"),
                 "cfg/comix.xml": COMIX, "ui/btn.png": "", "UI/Big.png": "", "ui/lonely.png": "", "ui/day.png": "",
                 "snd/click.wav": "", "tex/marks.png": MARKS, "tex/marks_copy.png": MARKS}
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "wb") as f:
                f.write(text if isinstance(text, bytes) else text.encode("utf-8"))
        os.makedirs(os.path.join(root, "anm"))
        for part, text in (("checkmark", ANM_TEXT), ("status_production", PRODUCTION_TEXT),
                           ("cleaning", CLEANING_TEXT), ("client_money", MONEY_TEXT)):
            with open(os.path.join(root, part + ".txt"), "w") as f:
                f.write(text)
            subprocess.run([ANM, "build", os.path.join(root, part + ".txt"), os.path.join(root, "anm/%s.anm" % part)],
                           check=True)
            os.remove(os.path.join(root, part + ".txt"))
        result = subprocess.run([sys.executable, LINTER, "--anm", ANM, "--fit", TEXT_FIT, root], capture_output=True,
                                text=True)
        cls.status, cls.report = result.returncode, result.stdout

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def assertReported(self, *fragments):
        for fragment in fragments:
            with self.subTest(fragment=fragment):
                if fragment not in self.report:
                    self.fail("not reported: " + fragment)

    def test_fails_and_counts(self):
        self.assertEqual(self.status, 1)
        self.assertRegex(self.report, r"\d+ problem\(s\) in the content\n$")

    def test_names_and_files(self):
        self.assertReported("UI/Big.png: file names are lower case", "path UI/Big.png: lower case",
                            "top-level dialog main_menu missing", "dialogbox_1button: element text2 missing",
                            "texture btn_missing not declared", "texture id pages_f missing", "no cursor for mode text",
                            "music stream main_menu missing", "file music/gone.ogg does not exist",
                            "sound client_spawn missing", "sound click: in-play sounds belong in group game")

    def test_everything_is_asked_for(self):
        # A picture nothing can show and a sound nothing plays; a day's picture (a name the code composes) and the
        # scene it shows (an alias's picture) are asked for, and so is a sound the code plays.
        self.assertReported("texture lonely (ui/lonely.png): nothing asks for it", "sound hum: nothing plays it")
        for asked in ("texture briefing_07 (", "texture day_scene (", "sound click: nothing"):
            self.assertNotIn(asked, self.report)

    def test_played_once_ends_on_nothing(self):
        self.assertReported("anm/cleaning.anm: record cleaningactivation is played once and its part stays shown")
        self.assertNotIn("client_moneyactivation", self.report)

    def test_texts(self):
        self.assertReported("loc id no_such_text missing", "loc id currency missing",
                            "text app_title: '%' outside a known variable",
                            # A caption keeps clear of its button's ends.
                            "text 'A label far too long' is wider than its caption's room (210 px)",
                            "text 'Start hard mode' is wider than its caption's room (210 px)",
                            # What a field shows through this variable depends on the screen: the field must be
                            # listed with its texts.
                            "element orphan (text orphan_text): text '%level_briefing%' shows a variable whose texts "
                            "depend on the field",
                            # Money is measured at five digits.
                            "element earned (text earned): text 'Earned $99999 today' is 50 px high, its field 25",
                            "element narrow (text short_word): text 'Short' has the word \"Short\", 56 px wide, in "
                            "a field of 40",
                            # A text the code puts into a field (the day's briefing) is measured there too.
                            "element briefing_text (text breif_text_l02): text \"A day's briefing far too long for "
                            "its field\" is 116 px high, its field 24")
        self.assertNotIn("earned_fits", self.report)

    def test_clicks_reach_their_buttons(self):
        # A picture over a button swallows its clicks; one beside it, or one that lets the mouse through, does
        # not; the HUD over the board must let clicks through.
        self.assertReported("dialogbox_1button: text1 takes the clicks meant for btn_yes",
                            "dialogbox_1button: shine takes the clicks meant for btn_yes",
                            "hud takes the clicks meant for the café board")
        for innocent in ("label takes", "gloss takes", "minigame takes"):
            self.assertNotIn(innocent, self.report)

    def test_widget_and_effect_values(self):
        self.assertReported("visible=yes: write 0 or 1", "color=0xFFFFFF is not 0xAARRGGBB",
                            "effect popup: onhide never hides its owner again", "constant Match3PosX missing")

    def test_tuning_records(self):
        self.assertReported("workers/worker cook: key tidiness_up missing", "valBonusCoin3=1e3: numbers have no exponent",
                            "perses/pers name=\"boss\" missing", "element bonus_config missing")

    def test_level_completeness(self):
        self.assertReported("cfg/l001.xml: params normal and expert missing", "partparams speed must be above 0",
                            "hard_mode_desc missing", "worker worker01: skin baker has no workers/worker",
                            "client skin stranger has no clients/client", "product 0700 cannot be made",
                            "client time_point at 2.0 comes after a later one",
                            "family visits come but no client_sit item is placed",
                            "the tutorial needs item wash_stand placed")

    def test_whole_career(self):
        # Every day of the layout and every café's survival game; a café's days and survival play one scene.
        self.assertReported("cfg: career level l003.xml missing", "cfg: career level l059.xml missing",
                            "cfg: survival café e001.xml missing", "cfg: survival café e003.xml missing",
                            "cfg/l002.xml: its scene cfg/scene_gone.xml cannot be read",
                            "cfg: café 1 plays more than one scene: cfg/scene.xml in l001.xml; cfg/scene_gone.xml "
                            "in l002.xml")
        for present in ("l001.xml missing", "l002.xml missing"):
            self.assertNotIn(present, self.report)

    def test_scene_and_paths(self):
        self.assertReported("item client_place01: rgn needs at least 3 points", "item client_place02 has no client02",
                            "graph edge start - nowhere names a point", "graph edge start - same has no length",
                            "clickable item client_place02 cannot be reached from start",
                            "worker_up: depth line off the screen")
        self.assertNotIn("clickable item table01 cannot be reached", self.report)

    def test_scene_without_days(self):
        self.assertReported("cfg/scene_spare.xml: clickable item client_place01 cannot be reached from start",
                            "cfg/scene_spare.xml: item machine part machine: depth line off the screen")
        self.assertNotIn("clickable item machine cannot be reached", self.report)

    def test_stations_the_heroine_takes_from(self):
        # She knows a station by its item's name: "machine" is none she would ever take from, placed or not; a
        # basket ("material...") is one.
        self.assertReported("cfg/scene_spare.xml: station machine: the heroine never takes from it")
        self.assertNotIn("station material09", self.report)
        self.assertNotIn("cfg/scene.xml: clickable", self.report)

    def test_cutscenes(self):
        # A picture is found in the cutscene's pack or as a file of its own, by its name in lower case with '/'.
        self.assertReported("cfg/l001.xml: onstart_comix nowhere: no such cutscene in cfg/comix.xml",
                            "atlas pack comix/story missing",
                            "object a: picture comix/story/a.png is neither in the cutscene's atlas pack nor a file",
                            "object b: picture Comix\\B.png is neither",
                            "object t: loc id no_caption missing", "object t: font nofont not declared",
                            # A caption is laid out from its first baseline, the font's height and the offset below
                            # the box's top.
                            "object u (text long_caption): text 'A label far too long for its button' is 145 px "
                            "high from y 6, its field 20",
                            "object v (text short_word): text 'Short' reaches 2 px above its field",
                            "object s: sound nope not in cfg/cfg.xml",
                            "object m: music gone is no stream of cfg/cfg.xml with exactly one track")
        self.assertNotIn("object c: picture", self.report)
        self.assertNotIn("object w", self.report)

    def test_play_clear_of_the_hud(self):
        # The two tasks' icons take the two rightmost slots from 512 (the default Match3PosX): 692-752, 752-812.
        self.assertReported("item client_place02 click region (650, 100, 900, 400) lies under the HUD's right_part",
                            "part status_production (700, 50, 720, 54) lies under the HUD's task icon 4",
                            "minigame: tray01: the piece's glow (texture over) would hide the piece")
        # (its mirrored frame shows at 16-20, within its record's mirror width)
        for innocent in ("(700, 50, 720, 54) lies under the HUD's right_part",
                         "client_place02 click region (650, 100, 900, 400) lies under the HUD's task"):
            self.assertNotIn(innocent, self.report)
        # A scene no day plays yet is held to every task slot (its days may ask for all five tasks).
        self.assertReported("cfg/scene_spare.xml: item spot click region (520, 40, 560, 80) lies under the HUD's "
                            "task icon 1")

    def test_animation_records(self):
        self.assertReported("anm/boss.anm missing", "anm/checkmark.anm: record checkmarkidle missing",
                            "anm/worker_up.anm missing", "record status_productionscandal missing",
                            "record status_productionworking is played by position: it needs frames and an fps")

    def test_sprite_pages(self):
        self.assertReported("anm/checkmark.anm: record checkmarkother: frame 0 0 4 4 is not its alpha box (1 1 2 2)",
                            "tex/marks_copy.png: the same picture as tex/marks.png")
        self.assertNotIn("checkmarkcopy", self.report)
        self.assertNotIn("checkmarkempty", self.report)


if __name__ == "__main__":
    ANM, TEXT_FIT = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()

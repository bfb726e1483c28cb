#!/usr/bin/env bash
# Starts the cutscene program on a private X server with day 2 of the café fixture, which the cutscene fixture
# opens with its "intro" cutscene and closes with its "outro". Their pictures are made here in flat colours, the
# intro's through an atlas pack that the atlas tool builds from the fixture's description; the day's people get
# the café's flat art. Everything after the start is real input, and the game holds still at fixed moments of a
# cutscene's time for screenshots:
#   - the intro at 0.25 s (its sky and sun fading in, the sun sliding); a click skips the first episode, whose
#     flag (due at 300 s) shows at once; the second episode plays to its end (screenshot), and the cutscene's
#     button ends it: play begins;
#   - the day is played by clicks as cafe_test.sh plays it, and the success debriefing's button plays the outro;
#   - the outro without a click at 0.20 s (the ribbon dropping) and 1.15 s (the star growing), and at its end;
#     the board shows none of its people meanwhile; its button goes on with the career: day 3 starts.
# Each screenshot is held against a picture stored under the fixture's screens/ (the whole game screen, each
# channel within 2, the caption's rectangle left out: its glyphs depend on the machine's fonts; the caption is
# checked for ink of its colour instead), after named pixels that say what is out of place when one fails.
# COMIX_E2E_SAVE=1 writes the pictures anew from the screenshots once their named pixels hold.
# Every wait is on a condition and has a limit; every process is killed by its id on every way out.
set -euo pipefail
app="$1"
anm="$2"
atlas="$3"
cafe_fixture="$4"
fixture="$5"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_helper.sh"
source "$here/cafe_flat_art.sh"
x_test comix "window manager=wm.log" "screenshot check=shot.txt"

x_need python3

content="$home/content"
cp -r "$cafe_fixture" "$content"
cp -r "$fixture/cfg/." "$content/cfg/"
flat_scene
# A patient client: the day runs in real time, and the screenshots must not cost it its green money.
sed -i 's|client_patience_speed="5"|client_patience_speed="0.5"|' "$content/cfg/cfg.xml"
grep -q 'client_patience_speed="0.5"' "$content/cfg/cfg.xml" || fail "the fixture's client has no patience speed to slow"

black=0,0,0 white=255,255,255 sky=90,140,220 sun=250,150,30 flag=220,40,40 table=150,90,40 skip=40,180,120
ribbon=160,60,200 star=250,120,180 debriefing=70,70,110 button=230,140,20
# The sky and the sun at alpha 0.83 over black, as the rasteriser blends them.
sky_faded=73,114,180 sun_faded=205,122,23

# The dialogs' pictures, the outro's and the intro's flag as files of their own; the intro's sky, sun and table
# only in its atlas pack (their sources stay outside the content, so a failed lookup in the pack cannot fall back
# to a file). The sun is an 80 x 60 block at (10, 30) of a transparent 120 x 120 canvas: the pack trims it.
mkdir -p "$content/images" "$content/comix/outro" "$content/sounds" "$home/atlas"
x_png "$content/images/comix_button.png" 120 40 "$skip,255"
x_png "$content/images/debriefing.png" 1024 768 "$debriefing,255"
x_png "$content/images/button.png" 120 40 "$button,255"
x_png "$content/comix/flag.png" 60 40 "$flag,255"
x_png "$content/comix/outro/ribbon.png" 300 60 "$ribbon,255"
x_png "$content/comix/outro/star.png" 64 64 "$star,255"
cp "$fixture/atlas/intro.txt" "$home/atlas/"
x_png "$home/atlas/sky.png" 600 200 "$sky,255"
python3 "$here/screen_pictures.py" canvas "$home/atlas/sun.png" 120 120 "10,30,80,60=$sun,255"
x_png "$home/atlas/table.png" 200 100 "$table,255"
"$atlas" build "$home/atlas/intro.txt" "$content/comix/intro" >"$home/atlas.log" 2>&1 ||
    { cat "$home/atlas.log"; fail "the atlas tool could not build the intro's pack"; }
# The door's sound: a tenth of a second of a tone.
python3 - "$content/sounds/door.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.12))) for i in range(2205)))
PY
sed -i 's|</root>|  <sounds><sound name="cx_door" group="comix" path="sounds/door.wav"/></sounds>\n</root>|' \
    "$content/cfg/cfg.xml"
grep -q 'name="cx_door"' "$content/cfg/cfg.xml" || fail "the door's sound is not in the configuration"

# The cutscene player's dialog and the pictures of the debriefing go into the café's ui.
python3 - "$content/cfg/ui.xml" "$fixture/ui_comix.xml" <<'PY' || fail "the cutscene's dialog could not go into the ui"
import sys
import xml.etree.ElementTree as ET
ui = ET.parse(sys.argv[1])
root = ui.getroot()
for old in [e for e in root if e.get("name") == "comix_ui"]:
    root.remove(old)
root.extend(ET.parse(sys.argv[2]).getroot())
ui.write(sys.argv[1], encoding="utf-8", xml_declaration=True)
PY

# shot NAME ARGS...: a screenshot whose game screen holds the named pixels of ARGS and the stored picture NAME
# (see screen_pictures.py); why not, in $home/shot.txt.
save=()
[[ "${COMIX_E2E_SAVE:-}" != "1" ]] || save=(--save)
shot() {
    local name="$1"
    shift
    x_shot "$home/screen.ppm" 2>"$home/shot.txt" || return 1
    python3 "$here/screen_pictures.py" check "$home/screen.ppm" "$wx" "$wy" "$fixture/screens/$name.png" \
        "${save[@]}" "$@" 2>"$home/shot.txt"
}
# The pointer somewhere it hovers nothing (and where no click goes): bare in the cutscenes and on the floor.
away() { xdo mousemove --window "$wid" --sync 900 600 || fail "xdotool could not move the pointer"; }
click() {
    xdo mousemove --window "$wid" --sync "$1" "$2" || fail "xdotool could not move the pointer"
    xdo click 1 || fail "xdotool could not click"
    away
}
# at_hold NAME WHAT PICTURE ARGS...: waits for the hold, holds its screen against the picture (see shot) and lets
# the game go on.
at_hold() {
    local name="$1" what="$2"
    shift 2
    expect_line 20 "hold $name"
    wait_until 10 "$what" shot "$@"
    touch "$content/go"
    expect_line 10 "resume $name"
}
# The caption's rectangle, left out of the comparison; its text is long enough to reach past x 520 (an id shown
# in place of a missing text would not).
caption=(--mask "212,600,600,80" --ink "212,600,600,80=$white:100" --ink "520,600,292,80=$white:30")

x_run_windowed "$app" "$content"
expect_line 40 "trace comix intro start"
expect_line 10 "comix intro episode 0 at .*"
x_find_window "Cutscene test"
# The cutscene's time runs while the program is the active one.
xdo windowfocus --sync "$wid" || fail "xdotool could not focus the window"
away

# 0.25 s into the intro: the sky and the sun at alpha 0.83, the sun at x 524.3 of its slide (its block at
# 534.3..614.3 x 330..389, the canvas's trimmed border around it black), the caption and the button; no flag, no
# table yet.
at_hold "intro 0.25" "the intro at 0.25 s" intro_0.25 "${caption[@]}" \
    300,100=$sky_faded 800,250=$sky_faded 540,340=$sun_faded 608,385=$sun_faded 530,340=$black 540,325=$black \
    620,340=$black 540,395=$black 330,440=$black 470,440=$black 944,728=$skip 50,50=$black
expect_line 10 "comix sound door"
echo "comix: the intro's pictures stand where its actors put them"

# A click away from the button skips the episode that waits for its flag at 300 s.
click 160 650
expect_line 10 'comix intro episode 1 at [0-9]\{1,2\}\.[0-9][0-9]'
expect_line 10 'comix intro done at [0-9]\{1,2\}\.[0-9][0-9]'
# The sun at the end of its slide (710..789 x 330..389), the flag, and the table turned a quarter about its
# centre (550, 470): 100 x 200 now, at 500..599 x 370..569.
wait_until 20 "the intro's end" shot intro_end "${caption[@]}" \
    300,100=$sky 720,340=$sun 785,385=$sun 705,340=$black 330,440=$flag 550,380=$table 505,560=$table \
    595,375=$table 470,440=$black 620,470=$black 944,728=$skip
echo "comix: a click skipped the intro's episode"

# Its button ends the cutscene and play begins.
click 944 728
expect_line 10 "trace comix end intro"
expect_line 20 "playing 2"

# The day, as cafe_test.sh plays it; the board draws its people again.
expect_line 10 "client waiting"
click 540 320
expect_line 10 "order taken"
x_wait_screen 20 "the day on the board" "$wx" "$wy" \
    500,240=$client 500,280=$heroine 500,430=$counter 300,250=$cook 700,600=$floor
click 260 350
expect_line 10 "cook working"
expect_line 10 "cook ready"
click 260 350
click 540 320
expect_line 10 "money 30"
expect_line 10 "result 30 1 2"
expect_line 10 "trace debriefing success awards.*"
echo "comix: the day was played after its intro"

# The success debriefing and its start button play the outro.
x_wait_screen 20 "the debriefing" "$wx" "$wy" 500,200=$debriefing 760,670=$button
click 760 670
expect_line 10 "trace comix outro finish"
expect_line 10 "comix outro episode 0 at .*"

# The board's people are not drawn while the outro shows (the client stood at 480..519 x 220..299, the heroine
# below it, the counter at 440..559 x 390..439, the cook at 280..319 x 230..329).
hidden=("500,290=$floor" "500,350=$floor" "450,420=$floor" "300,300=$floor")
# 0.20 s in: the ribbon half way down its ease, at y 5 (362..661 x 5..64).
at_hold "outro 0.20" "the outro at 0.20 s" outro_0.20 "${hidden[@]}" \
    370,10=$ribbon 655,60=$ribbon 512,2=$floor 512,70=$floor 512,432=$floor 944,728=$skip
# 1.15 s in: the ribbon at y 200; the second episode began after 1.0 s and the star has grown to about three
# quarters of its 64 x 64 about its centre (512, 432).
at_hold "outro 1.15" "the outro at 1.15 s" outro_1.15 "${hidden[@]}" \
    370,205=$ribbon 512,195=$floor 512,432=$star 496,416=$star 484,432=$floor 540,432=$floor 512,404=$floor \
    944,728=$skip
expect_line 10 'comix outro episode 1 at 1\.0[0-9]'
expect_line 10 'comix outro done at 1\.[0-9][0-9]'
# Its end: the star at its full size at 480..543 x 400..463.
wait_until 20 "the outro's end" shot outro_end "${hidden[@]}" \
    482,402=$star 541,461=$star 477,430=$floor 546,430=$floor 370,205=$ribbon 944,728=$skip
grep -q '^trace continue' "$home/out" && fail "the career went on before the outro's button"
echo "comix: the outro played to its end"

# Its button goes on with the career.
click 944 728
expect_line 10 "trace comix end outro"
expect_line 10 "trace continue 3"
expect_line 40 "playing 3"
echo "comix: day 2 opened and closed with its cutscenes, and the career went on"

x_end_session 20
echo "comix: ok"

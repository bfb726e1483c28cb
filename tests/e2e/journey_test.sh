#!/usr/bin/env bash
# A player's first evening with the real program on a private X server, by real X input: the splash, the main
# menu with a new profile typed in, the career map, the briefing, a fixture day played by clicks to its end (the
# café fixture's day with flat-colour people, as day 1 of the game's own interface and texts), the debriefing,
# the menu and the career map again, the options with the music volume changed, and quit. Started again, the
# profile, its progress and the volume are there. The screens are photographed on the way and kept when the run
# fails. Every wait has a limit; every process is killed by its id on every way out. Widgets are clicked by their
# names, at the places the content's own cfg/ui.xml gives them (ui_place.py), and the day's items at their click
# regions in the fixture's scene: a new layout moves the clicks with it.
# Usage: journey_test.sh PROGRAM PAK_TOOL ANM_TOOL ARCHIVE_FOLDER CAFE_FIXTURE
set -euo pipefail
program="$1"
pak="$2"
anm="$3"
archives="$4"
fixture="$5"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_helper.sh"
source "$here/cafe_flat_art.sh"
x_test journey "window manager=wm.log" "first run errors=err.1"

x_need xdotool import python3
[[ -f "$archives/data.pak" && -f "$archives/loc.pak" ]] || fail "no content archives in $archives"

# The game's content as loose files, its day 1 replaced by the fixture's day with flat-colour people.
content="$home/content"
mkdir -p "$content"
"$pak" extract "$archives/data.pak" "$content" > /dev/null || fail "could not unpack data.pak"
"$pak" extract "$archives/loc.pak" "$content" > /dev/null || fail "could not unpack loc.pak"
cp "$fixture/cfg/cfg.xml" "$fixture/cfg/scene_min.xml" "$content/cfg/"
cp "$fixture/cfg/l002.xml" "$content/cfg/l001.xml"
sed -i 's|<object name="counter"/>|<object name="counter" anim="idle"/>|' "$content/cfg/l001.xml"
# A patient client: the day runs in real time.
sed -i 's|client_patience_speed="5"|client_patience_speed="0.5"|' "$content/cfg/cfg.xml"
rm -f "$content"/anm/boss.anm "$content"/anm/client.anm "$content"/anm/worker.anm "$content"/anm/counter.anm
flat_scene

shots="$home/shots"
mkdir -p "$shots"
# On failure the screens so far are kept, and the folder named.
keep_shots() {
    local kept
    kept="$(mktemp -d "${TMPDIR:-/tmp}/quillory-journey.XXXXXX")"
    cp "$shots"/*.png "$kept/" 2>/dev/null || true
    echo "journey: screenshots kept in $kept"
}
# Every failure, the helper's waits included, keeps the screens first.
eval "_journey_fail() $(declare -f fail | tail -n +2)"
fail() {
    shot "failed"
    keep_shots
    _journey_fail "$@"
}
step_fail() { fail "$@"; }
shot() {
    shot_count=$((shot_count + 1))
    import -window root "$shots/$(printf '%02d' "$shot_count")-$1.png" 2>/dev/null || true
}
shot_count=0

x_private_env
export QUILLORY_NONINTERACTIVE=1 QUILLORY_DEBUG=1 QUILLORY_DATA_DIR="$content"
save="$XDG_DATA_HOME/Tarvik Games/Quillory/pref.dat"
x_start 1280x1024x24
x_start_wm

start_game() {
    "$program" > "$home/out" 2> "$home/err" &
    pid=$!
    wait_until 60 "the main menu" grep -q "^Main menu shown" "$home/err"
    x_find_window Quillory
    xdo windowactivate --sync "$wid" 2>/dev/null || xdo windowfocus --sync "$wid" || step_fail "cannot focus the window"
    sleep 0.5
}
# click X Y: a click at a point of the game's screen.
click_at() {
    # Without --sync: a pointer already there sends no motion to wait for.
    xdo mousemove --window "$wid" "$1" "$2" || step_fail "xdotool could not move the pointer"
    sleep 0.15
    xdo click 1 || step_fail "xdotool could not click"
}
ui="$content/cfg/ui.xml"
# place PATH: the centre of a widget of the interface, by its dialog and names (see ui_place.py).
place() {
    local at
    at="$(python3 "$here/ui_place.py" "$ui" "$1")" || step_fail "no widget '$1' in the interface"
    echo "$at"
}
# click PATH: a click on that widget.
click() {
    local x y
    read -r x y <<< "$(place "$1")"
    [[ -n "$x" && -n "$y" ]] || step_fail "no place for '$1'"
    click_at "$x" "$y"
}
# item NAME: the centre of an item's click region in the day's scene.
item() {
    python3 "$here/ui_place.py" --item "$content/cfg/scene_min.xml" "$1" || step_fail "no item '$1' in the scene"
}
played() { grep -q "^play: $1" "$home/err"; }
# shown SCREEN: the game last told that screen as shown (QUILLORY_DEBUG prints "screen: NAME shown|hidden").
shown() { [[ "$(grep "^screen: $1 " "$home/err" | tail -n 1)" == "screen: $1 shown" ]]; }
# click_then PATH WHAT COMMAND...: clicks the widget until the command is true (WHAT names it in a failure); a click
# the game was too busy to take is repeated only after a wait long enough for a slow transition.
click_then() {
    local path=$1 what=$2 tries
    shift 2
    for tries in 1 2 3; do
        click "$path"
        wait_for 10 "$@" && return 0
    done
    fail "no $what after clicks on $path"
}
# click_to PATH SCREEN: clicks the widget until the screen comes, and waits for the screen's own show effect.
click_to() {
    click_then "$1" "screen '$2'" shown "$2"
    sleep 1
}
# wait_for SECONDS COMMAND...: true once the command is, false after the time.
wait_for() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        (( SECONDS < end )) || return 1
        sleep 0.2
    done
}
wait_play() { wait_until "$1" "the event '$2'" played "$2"; }

start_game
shot "name-panel"
xdo type --delay 40 "Mira" || step_fail "could not type"
xdo key Return
sleep 1
shot "main-menu"

click_to main_menu/career career
shot "career"
click_then career_menu/play_button "level start" played "level start 1"   # play the selected day (day 1)
wait_until 60 "the day to load" eval 'shown board && ! shown load_screen'
sleep 1.5
shot "briefing"
click_then briefing_dialog/start "start of the day" played "briefing start"
sleep 2.5
shot "level"
click hud/skip_tutorial_dlg/skip   # skip the first day's hints
sleep 1.5
shot "hints-skipped"

# The day: the client's place, the cook, the product, the client.
wait_play 20 "arrive"
# click_until SECONDS EVENT ITEM: clicks the item once a second until the event is played (a client walks to her
# place first, a product takes its time).
click_until() {
    local end=$((SECONDS + $1)) x y
    read -r x y <<< "$(item "$3")"
    while ! played "$2"; do
        (( SECONDS < end )) || fail "no '$2' after clicks on $3 at $x,$y"
        click_at "$x" "$y"
        sleep 1
    done
}
click_until 30 "order" client_place01
shot "ordered"
click_until 20 "work" table01
wait_play 30 "ready"
click_until 20 "take" table01
click_until 30 "pay" client_place01
shot "paid"
wait_play 60 "level end result 1"
sleep 3
shot "debriefing"
click debriefing_dialog/menu
wait_play 10 "menu"
wait_for 20 shown main_menu || fail "no main menu after the day"
sleep 1
shot "menu-after-the-day"
click_to main_menu/career career   # the career map: day 2 open now
shot "career-after"
click_to career_menu/back_button main_menu   # back to the menu
shot "menu-again"

click_to main_menu/settings options
shot "options"
# A press on the music slider sets its value where it lands (there is no dragging): four fifths of the way.
read -r sx sy sw sh <<< "$(python3 "$here/ui_place.py" "$ui" options/musvol_slider --rect)" ||
    step_fail "no music slider in the options"
click_at $((sx + sw * 4 / 5)) $((sy + sh / 2))
sleep 0.3
shot "options-moved"
click options/apply
wait_for 10 eval '! shown options' || fail "the options stayed after apply"
sleep 0.5
click main_menu/quit
sleep 1
shot "quit-question"
click dialogbox_2button/btn_yes
wait_until 20 "the program to end on quit" eval '! kill -0 "$pid" 2>/dev/null'
status=0
wait "$pid" || status=$?
pid=""
cp "$home/err" "$home/err.1"
[[ "$status" -eq 0 ]] || step_fail "exit code $status"

# What the save file holds: the profile's name and progress, the music volume.
read_save() {
    python3 - "$save" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
music, = struct.unpack_from("<i", data, 20)
current, = struct.unpack_from("<i", data, 32)
records = (len(data) - 7320) // 980
name = progress = ""
if 0 <= current < records:
    record = data[7320 + 980 * current:7320 + 980 * (current + 1)]
    name = record[:256].decode("utf-16-le").split("\0")[0]
    progress, = struct.unpack_from("<i", record, 292)
print(name, progress, music)
PY
}
first="$(read_save)"
echo "journey: after the first evening: $first (name, progress, music volume)"
read -r name progress music <<< "$first"
[[ "$name" == "Mira" ]] || step_fail "the profile is not saved: $first"
[[ "$progress" == "2" ]] || step_fail "the day's progress is not saved: $first"
(( music >= 70 && music <= 90 )) || step_fail "the changed volume is not saved: $first"

# Again: the profile comes up without the name panel, with its progress and the volume.
start_game
shot "second-start"
[[ "$(read_save)" == "$first" ]] || step_fail "the second start changed the save file: $(read_save)"
click_to main_menu/career career   # career: day 2 is open now
shot "career-second"
kill -TERM "$pid"
wait_until 15 "the program to end" eval '! kill -0 "$pid" 2>/dev/null'
status=0
wait "$pid" || status=$?
pid=""
[[ "$status" -eq 0 ]] || step_fail "exit code $status at the session's end"
[[ "$(read_save)" == "$first" ]] || step_fail "the session's end lost what was saved: $(read_save)"
echo "journey: ok"

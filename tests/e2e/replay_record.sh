#!/usr/bin/env bash
# Records the replay fixture: the journey's first evening played by real X input on a private X server, with the
# framework's demo recording on. A new profile is typed in, day 1 of the career (the café fixture's day, see
# journey_content.sh) is played by clicks to its end, the music volume is changed in the options and the game is
# quit. The demo (which carries the events of play with their updates), the save file the run left and the
# day's end line go into the fixture folder, where e2e.replay plays them back.
#
# Run it again when play changes on purpose (rules, the fixture day, the interface, the order of what is drawn
# from the random source, ...): e2e.replay then names the first update that differs. From a configured build tree:
#   tests/e2e/replay_record.sh build/check/shell/quillory build/check/tools/pak build/check/tools/anm \
#       build/check/shell tests/fixtures/cafe tests/fixtures/replay
# (the archives are those beside the program). Commit the three
# files of tests/fixtures/replay after a run that ends with "replay_record: ok".
# Usage: replay_record.sh PROGRAM PAK_TOOL ANM_TOOL ARCHIVE_FOLDER CAFE_FIXTURE OUT_FOLDER
set -euo pipefail
program="$1"
pak="$2"
anm="$3"
archives="$4"
fixture="$5"
out="$(cd "$6" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_helper.sh"
source "$here/cafe_flat_art.sh"
source "$here/journey_content.sh"
x_test replay_record "window manager=wm.log"

x_need xdotool python3
[[ -f "$archives/data.pak" && -f "$archives/loc.pak" ]] || fail "no content archives in $archives"
content="$home/content"
journey_content

x_private_env
export QUILLORY_NONINTERACTIVE=1 QUILLORY_DEBUG=1 QUILLORY_DATA_DIR="$content"
save="$XDG_DATA_HOME/Tarvik Games/Quillory/pref.dat"
demo="$home/journey.dmo"
x_start 1280x1024x24
x_start_wm

"$program" -record "-demofile=$demo" > "$home/out" 2> "$home/err" &
pid=$!
wait_until 60 "the main menu" grep -q "^Main menu shown" "$home/err"
x_find_window Quillory
xdo windowactivate --sync "$wid" 2>/dev/null || xdo windowfocus --sync "$wid" || fail "cannot focus the window"
sleep 0.5

click_at() {
    xdo mousemove --window "$wid" "$1" "$2" || fail "xdotool could not move the pointer"
    sleep 0.15
    xdo click 1 || fail "xdotool could not click"
}
ui="$content/cfg/ui.xml"
click() {
    local x y
    read -r x y <<< "$(python3 "$here/ui_place.py" "$ui" "$1")" || fail "no widget '$1' in the interface"
    [[ -n "$x" && -n "$y" ]] || fail "no place for '$1'"
    click_at "$x" "$y"
}
item() {
    python3 "$here/ui_place.py" --item "$content/cfg/scene_min.xml" "$1" || fail "no item '$1' in the scene"
}
played() { grep -q "^play: $1" "$home/err"; }
shown() { [[ "$(grep "^screen: $1 " "$home/err" | tail -n 1)" == "screen: $1 shown" ]]; }
wait_for() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        (( SECONDS < end )) || return 1
        sleep 0.2
    done
}
click_then() {
    local path=$1 what=$2 tries
    shift 2
    for tries in 1 2 3; do
        click "$path"
        wait_for 10 "$@" && return 0
    done
    fail "no $what after clicks on $path"
}
click_to() {
    click_then "$1" "screen '$2'" shown "$2"
    sleep 1
}
wait_play() { wait_until "$1" "the event '$2'" played "$2"; }
click_until() {
    local end=$((SECONDS + $1)) x y
    read -r x y <<< "$(item "$3")"
    while ! played "$2"; do
        (( SECONDS < end )) || fail "no '$2' after clicks on $3 at $x,$y"
        click_at "$x" "$y"
        sleep 1
    done
}

xdo type --delay 40 "Mira" || fail "could not type"
xdo key Return
sleep 1
click_to main_menu/career career
click_then career_menu/play_button "level start" played "level start 1"
wait_until 60 "the day to load" eval 'shown board && ! shown load_screen'
sleep 1.5
click_then briefing_dialog/start "start of the day" played "briefing start"
sleep 2.5
click hud/skip_tutorial_dlg/skip
sleep 1.5
wait_play 20 "arrive"
click_until 30 "order" client_place01
click_until 20 "work" table01
wait_play 30 "ready"
click_until 20 "take" table01
click_until 30 "pay" client_place01
wait_play 60 "level end result 1"
sleep 3
click debriefing_dialog/menu
wait_play 10 "menu"
wait_for 20 shown main_menu || fail "no main menu after the day"
sleep 1
click_to main_menu/settings options
read -r sx sy sw sh <<< "$(python3 "$here/ui_place.py" "$ui" options/musvol_slider --rect)" ||
    fail "no music slider in the options"
click_at $((sx + sw * 4 / 5)) $((sy + sh / 2))
sleep 0.3
click options/apply
wait_for 10 eval '! shown options' || fail "the options stayed after apply"
sleep 0.5
click main_menu/quit
sleep 1
click dialogbox_2button/btn_yes
wait_until 20 "the program to end on quit" eval '! kill -0 "$pid" 2>/dev/null'
status=0
wait "$pid" || status=$?
pid=""
[[ "$status" -eq 0 ]] || fail "exit code $status"
[[ -s "$demo" ]] || fail "no demo was written"
[[ -s "$save" ]] || fail "no save file was written"

cp "$demo" "$out/journey.dmo"
cp "$save" "$out/pref.dat"
grep "^play: level end " "$home/err" | tail -n 1 | sed 's/^play: //' > "$out/day_end.txt"
echo "replay_record: $(cat "$out/day_end.txt"); $(stat -c %s "$out/journey.dmo") bytes of demo"
echo "replay_record: ok"

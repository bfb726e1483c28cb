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
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/journey_content.sh"
journey_arguments "$@"
source "$here/journey_input.sh"
x_test journey "window manager=wm.log" "first run errors=err.1"

x_need xdotool convert python3
[[ -f "$archives/data.pak" && -f "$archives/loc.pak" ]] || fail "no content archives in $archives"

# The game's content as loose files, its day 1 replaced by the fixture's day with flat-colour people.
content="$home/content"
journey_content

shots="$home/shots"
mkdir -p "$shots"
# On failure the screens so far are kept, and the folder named.
keep_shots() {
    local kept
    kept="$(mktemp -d "${TMPDIR:-/tmp}/quillory-journey.XXXXXX")"
    local raw
    for raw in "$shots"/*.ppm; do
        [[ -f "$raw" ]] && convert "$raw" "$kept/$(basename "${raw%.ppm}").png" 2>/dev/null || true
    done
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
    x_shot "$shots/$(printf '%02d' "$shot_count")-$1.ppm" 2>/dev/null || true
}
shot_count=0

x_private_env
export QUILLORY_NONINTERACTIVE=1 QUILLORY_DEBUG=1 QUILLORY_DATA_DIR="$content"
# The splash's own tests are the shell's; here its logos are clicked away.
x_skip_splash=1
save="$XDG_DATA_HOME/Tarvik Games/Quillory/pref.dat"
x_start 1280x1024x24
x_start_wm

start_game
first_evening
cp "$home/err" "$home/err.1"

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

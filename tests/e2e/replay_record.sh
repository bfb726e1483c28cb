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
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/journey_content.sh"
journey_arguments "$@"
out="$(cd "$6" && pwd)"
source "$here/journey_input.sh"
shot() { :; }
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

start_game -record "-demofile=$demo"
first_evening
[[ -s "$demo" ]] || fail "no demo was written"
[[ -s "$save" ]] || fail "no save file was written"

cp "$demo" "$out/journey.dmo"
cp "$save" "$out/pref.dat"
grep "^play: level end " "$home/err" | tail -n 1 | sed 's/^play: //' > "$out/day_end.txt"
echo "replay_record: $(cat "$out/day_end.txt"); $(stat -c %s "$out/journey.dmo") bytes of demo"
echo "replay_record: ok"

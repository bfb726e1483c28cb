#!/usr/bin/env bash
# The replay regression: the demo of the journey's first evening (recorded by real X input with replay_record.sh,
# kept in tests/fixtures/replay) is played back headless on the same content, as fast as the game can run, and
# must come to the same end: every event of play at its recorded update (the program's verdict line), the day's
# result and money, and the save file byte for byte. A change that alters play fails here, named by the first
# update at which the runs part; when play changes on purpose, record the fixture again (see replay_record.sh).
# Usage: replay_test.sh PROGRAM PAK_TOOL ANM_TOOL ARCHIVE_FOLDER CAFE_FIXTURE REPLAY_FIXTURE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/journey_content.sh"
journey_arguments "$@"
recorded="$(cd "$6" && pwd)"
x_test replay

[[ -f "$archives/data.pak" && -f "$archives/loc.pak" ]] || fail "no content archives in $archives"
for file in journey.dmo pref.dat day_end.txt; do
    [[ -s "$recorded/$file" ]] || fail "no $file in $recorded"
done
content="$home/content"
journey_content

x_private_env
# Headless: no X server; the demo holds the input and every answer of the outside world the run asked for.
export SDL_VIDEODRIVER=dummy QUILLORY_NONINTERACTIVE=1 QUILLORY_DEBUG=1 QUILLORY_DATA_DIR="$content"
unset DISPLAY
save="$XDG_DATA_HOME/Tarvik Games/Quillory/pref.dat"

"$program" -play -demofast "-demofile=$recorded/journey.dmo" > "$home/out" 2> "$home/err" &
pid=$!
# The recording ends with the quit; a replay that went its own way may not quit: its verdict comes once it has
# passed the recording's last update.
wait_until 120 "the playback's verdict" grep -q "^Demo playback: " "$home/out"
verdict="$(grep "^Demo playback: " "$home/out" | head -n 1)"
if ! wait_gone 20 "$pid"; then
    fail "${verdict#Demo playback: }; and the game did not quit at the recording's end"
fi
status=0
wait "$pid" || status=$?
pid=""
echo "replay: ${verdict#Demo playback: }"
[[ "$verdict" == "Demo playback: as recorded, "* ]] || fail "the replay ${verdict#Demo playback: }"
[[ "$status" -eq 0 ]] || fail "exit code $status"

day_end="$(grep "^play: level end " "$home/err" | tail -n 1 | sed 's/^play: //')"
[[ "$day_end" == "$(cat "$recorded/day_end.txt")" ]] ||
    fail "the day ended '$day_end', recorded '$(cat "$recorded/day_end.txt")'"
[[ -f "$save" ]] || fail "the replay saved nothing"
cmp -s "$save" "$recorded/pref.dat" ||
    fail "the saved profile differs from the recorded one: $(cmp "$save" "$recorded/pref.dat" 2>&1 | head -n 1)"
echo "replay: ok ($day_end)"

#!/usr/bin/env bash
# A turn of the story on the real program and its content pack, by real X input on a private X server
# (scripts/play-story): "survival2" or "survival3", the survival picker's Harbour Café or Garden Café started and
# played a while, or "cafe3", the Garden Café's first day opened from the career map with its opening cutscene
# played through and the day played a while. The screenshots are kept, and their folder named, only when it fails.
# Usage: story_test.sh BUILD_TREE STAGE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
shots="$(mktemp -d "${TMPDIR:-/tmp}/quillory-story.XXXXXX")"
# A while of a day lasts until the first guest has paid, at most a minute (times the patience).
source "$here/patience.sh"
patience
status=0
"$here/../../scripts/play-story" --build "$1" --shots "$shots" --while $((60 * patience)) --paid "$2" || status=$?
if (( status == 0 )); then
    rm -rf "$shots"
else
    echo "story: screenshots kept in $shots"
fi
exit "$status"

#!/usr/bin/env bash
# The display's picture drawn on the 3-D road (GL on SDL's offscreen driver, the software renderer allowed) and
# on the 2-D road (headless driver): the two captured frames must agree, fills exactly and blends within 2
# per channel. Without the override the capability test refuses a software renderer and the 2-D road is used.
set -euo pipefail
app="$1"
source "$(dirname "$0")/patience.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy QUILLORY_NONINTERACTIVE=1
# The capability test tells its outcome to the developer only.
export QUILLORY_DEBUG=1

run() {  # driver, capture, extra environment...
    local driver="$1" capture="$2"
    shift 2
    : | patient 60 env SDL_VIDEODRIVER="$driver" "$@" "$app" 32 window "$capture" 2> "$capture.log" > /dev/null
}

run dummy "$work/2d.ppm"
run offscreen "$work/3d.ppm" QUILLORY_ALLOW_SOFTWARE_GL=1
grep -q "3-D test: passed -> 3-D" "$work/3d.ppm.log" || { cat "$work/3d.ppm.log"; exit 1; }
run offscreen "$work/refused.ppm"
grep -q "3-D test: No hardware acceleration: .* -> 2-D" "$work/refused.ppm.log" || { cat "$work/refused.ppm.log"; exit 1; }

PYTHONPATH="$(dirname "$0")" PYTHONDONTWRITEBYTECODE=1 python3 - "$work/2d.ppm" "$work/3d.ppm" "$work/refused.ppm" <<'PY'
import sys
from ppm import read_ppm as read

w2, h2, a = read(sys.argv[1])
w3, h3, b = read(sys.argv[2])
assert (w2, h2) == (w3, h3) == (1024, 768), (w2, h2, w3, h3)
worst = max(abs(x - y) for x, y in zip(a, b))
if worst > 2:
    bad = next(i for i, (x, y) in enumerate(zip(a, b)) if abs(x - y) > 2) // 3
    sys.exit(f"3-D frame differs by {worst} (first at x={bad % w2}, y={bad // w2})")
_, _, c = read(sys.argv[3])
assert c == a, "the refused run is not the 2-D picture"
print(f"display 3-D: ok (largest channel difference {worst})")
PY

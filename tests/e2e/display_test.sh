#!/usr/bin/env bash
# Shows the display's test picture on a private X server under a small window manager, windowed and in desktop
# full screen, at 32 and 16 bits, then in full screen with no window manager (where nobody makes the window as
# large as the desktop), and checks that the screen holds exactly what the display presented: a screenshot of
# the X server's root window, cut at the window's client area, against the display's capture.
# Every wait is on a condition and has a limit; every process is killed by its id on every way out.
set -euo pipefail
app="$1"
source "$(dirname "$0")/xvfb_helper.sh"
x_test display

x_need python3

x_private_env
export QUILLORY_NONINTERACTIVE=1

# A wide desktop, so that full screen shows the 4:3 picture between bars.
x_start 1600x900x24
x_start_wm

ready() {
    grep -q '^ready ' "$home/out" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it was ready"
    return 1
}

# screen_matches MODE WM SX SY SW SH [report]: a screenshot of the whole screen holds the display's capture at the
# window's client area ($wx, $wy), placed as the mode wants; with "report", what differs is told.
screen_matches() {
    x_window_place
    x_shot "$home/screen.ppm" 2>/dev/null || return 1
    python3 - "$home/screen.ppm" "$home/capture.ppm" "$wx" "$wy" "$1-$2" "$3" "$4" "$5" "$6" "${7:-quiet}" \
        2>"$home/compare.err" <<'PY' && return 0
import sys
from ppm import read_ppm


sw_, sh_, screen = read_ppm(sys.argv[1])
cw, ch, capture = read_ppm(sys.argv[2])
x, y, mode = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
px, py, pw, ph = (int(v) for v in sys.argv[6:10])
if mode == "full-wm":
    assert (x, y, cw, ch) == (0, 0, sw_, sh_), ("full screen is not the whole screen", x, y, cw, ch)
    # 1600 x 900 shows 1024 x 768 as 1200 x 900 between bars of 200.
    assert (px, py, pw, ph) == (200, 0, 1200, 900), ("letterbox", px, py, pw, ph)
elif mode == "full-nowm":
    # The window stayed as it was made: the picture fills it, 1:1, whatever size the desktop has.
    assert (cw, ch) == (1024, 768), ("the window as it is", cw, ch)
    assert (px, py, pw, ph) == (0, 0, 1024, 768), ("placement in the window", px, py, pw, ph)
else:
    assert (cw, ch) == (1024, 768), ("window", cw, ch)
assert x + cw <= sw_ and y + ch <= sh_, "the window leaves the screen"
bad = 0
for row in range(ch):
    a = screen[((y + row) * sw_ + x) * 3:((y + row) * sw_ + x + cw) * 3]
    b = capture[row * cw * 3:(row + 1) * cw * 3]
    if a != b:
        bad += sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
assert bad == 0, f"{bad} pixels differ"
# The capture is the picture: the first band is white, and in full screen the bars are black.
first = capture[(ch // 4 * cw + px + 5) * 3:(ch // 4 * cw + px + 5) * 3 + 3]
assert min(first) >= 0xF8, ("first band", first)
if mode == "full-wm":
    assert capture[(ch // 2 * cw + 10) * 3:(ch // 2 * cw + 10) * 3 + 3] == b"\0\0\0", "bar"
PY
    [[ "${7:-}" != report ]] || cat "$home/compare.err"
    return 1
}

# show MODE DEPTH WM: one run of the program, checked against the screen.
show() {
    local mode="$1" depth="$2" wm="$3"
    rm -f "$home/in" "$home/out" "$home/capture.ppm" "$home/screen.ppm"
    mkfifo "$home/in"
    "$app" "$depth" "$mode" "$home/capture.ppm" <"$home/in" >"$home/out" 2>"$home/err" &
    pid=$!
    exec 4>"$home/in"
    wait_until 20 "the picture ($depth bits, $mode)" ready
    read -r _ _ _ sx sy sw sh < <(grep -m1 '^ready ' "$home/out")
    # Where the client area is, as the X server has it (the window manager's frame moves it).
    x_find_window "Display test"
    # The server shows the last frame a moment after it came: the whole screen is taken until it holds it.
    wait_for 10 screen_matches "$mode" "$wm" "$sx" "$sy" "$sw" "$sh" ||
        screen_matches "$mode" "$wm" "$sx" "$sy" "$sw" "$sh" report ||
        fail "the screen differs from the capture ($depth bits, $mode, $wm)"
    exec 4>&-
    wait_until 10 "the program to end" eval '! kill -0 "$pid" 2>/dev/null'
    status=0
    wait "$pid" || status=$?
    pid=""
    [[ "$status" -eq 0 ]] || fail "exit code $status ($depth bits, $mode, $wm)"
    echo "display: $depth bits, $mode, $wm: the screen shows the presented frame"
}

for mode in window full; do
    for depth in 32 16; do
        show "$mode" "$depth" wm
    done
done
x_stop_all
x_start 1600x900x24
show full 32 nowm
echo "display: ok"

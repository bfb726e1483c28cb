#!/usr/bin/env bash
# The X session ending under the running program, on a private X server: the server killed, the program's
# connection killed by another client (xdotool windowkill), and its window destroyed by another client, with
# and without a window manager, on the 2-D road and on the 3-D road (GL, the software renderer allowed; SDL
# makes the window anew for it, which is no close). Each time the program must end by itself, with status 0
# and its settings written with the run marked clean, as on a close. Every wait has a limit; every process is
# killed by its id on every way out.
set -euo pipefail
program="$1"
source "$(dirname "$0")/xvfb_helper.sh"
# x_private_env puts the settings under $home/config.
x_test session_end "settings=config/Tarvik Games/Quillory/settings.reg" "window manager=wm.log"

x_need xdotool python3

x_private_env
export QUILLORY_NONINTERACTIVE=1
settings="$XDG_CONFIG_HOME/Tarvik Games/Quillory/settings.reg"

_in_progress() { grep -qiF '"InProgress"=dword:00000001' "$settings" 2>/dev/null; }
_window_shown() {
    wid="$(xdo search --onlyvisible --name '^Quillory$' 2>/dev/null | head -n 1)" || true
    [[ -n "$wid" ]] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
    return 1
}

# start WM|nowm: a server larger than the game (so it runs in a window), the window manager when asked, the
# program until its settings mark the run as under way, and its window's id in `wid`.
start() {
    local try
    for (( try = 1; ; try++ )); do
        rm -f "$settings"
        x_start 1280x1024x24
        [[ "$1" == nowm ]] || x_start_wm
        "$program" >"$home/out" 2>"$home/err" &
        pid=$!
        # Slow under the sanitizers: the 3-D road's start-up test comes between the two.
        wait_until 60 "the run to be marked under way" _in_progress
        # The window comes on the 2-D road; the 3-D road (and with it a new window of its own) once the
        # capability test has answered.
        [[ -n "${QUILLORY_ALLOW_SOFTWARE_GL:-}" ]] || break
        x_3d_verdict 60 "$try" || { x_stop_all; continue; }
        grep -q '^3-D test: passed -> 3-D$' "$home/err" || fail "not on the 3-D road"
        break
    done
    wait_until 60 "the window" _window_shown
    # A moment of the main loop with the window up.
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it was asked to"
}

# ended CASE: the program ends by itself within 10 seconds, with status 0 and the run marked clean.
ended() {
    wait_until 10 "the program to end ($1)" eval '! kill -0 "$pid" 2>/dev/null'
    if [[ -n "${QUILLORY_ALLOW_SOFTWARE_GL:-}" ]]; then
        grep -q '^3-D test: passed -> 3-D$' "$home/err" || fail "not on the 3-D road ($1)"
    fi
    local status=0
    wait "$pid" || status=$?
    pid=""
    [[ "$status" -eq 0 ]] || fail "exit code $status ($1)"
    grep -qiF '"InProgress"=dword:00000000' "$settings" || fail "the run is not marked clean ($1)"
    x_stop_all
    echo "session end: $1: a clean end"
}

# Another client destroys the window (no tool does only that), under a limit as every X client of these tests: a
# server that no longer answers fails the case rather than holding it.
destroy_window() {
    patient 10 python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
x.XDestroyWindow(display, int(sys.argv[1]))
x.XSync(display, 0)
x.XCloseDisplay(display)
PY
}

for run in "2-D wm" "2-D nowm" "3-D wm"; do
    manager="${run#* }"
    # The developer output tells which road the capability test chose.
    if [[ "$run" == 3-D* ]]; then
        export QUILLORY_ALLOW_SOFTWARE_GL=1 QUILLORY_DEBUG=1
    else
        unset QUILLORY_ALLOW_SOFTWARE_GL QUILLORY_DEBUG
    fi

    start "$manager"
    x_stop "$xvfb"
    xvfb=""
    ended "the X server ended ($run)"

    start "$manager"
    xdo windowkill "$wid"
    ended "the connection killed ($run)"

    start "$manager"
    destroy_window "$wid" || fail "could not destroy the window"
    ended "the window destroyed ($run)"
done
echo "session end: ok"

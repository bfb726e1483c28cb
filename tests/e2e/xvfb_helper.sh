# Sourced by the end-to-end scripts that need a private X server. A script calls `x_test` first; the helper keeps
# the ids of what it starts in `xvfb` and `wm`, and of the program under test in `pid`, and ends them by id on
# every way out.
#
#   x_test NAME [LABEL=FILE]...   a temporary folder in `home`, `pid` empty, and the traps that end the program
#                                 and the servers and remove the folder on every way out; `fail MESSAGE...` then
#                                 prints NAME: MESSAGE, the program's output ($home/out) and errors ($home/err),
#                                 the X server's log and each further FILE (under $home), and exits non-zero
#   x_need TOOL...                fails unless every tool is installed
#   x_private_env                 XDG folders under $home, SDL on X11 with dummy sound, no host bus or Wayland, and
#                                 an instance name of this run's own (a copy of the game the user has open, or
#                                 another test's program, is not taken for this program already running)
#   x_start WxHxDEPTH             starts Xvfb on a free display number and exports DISPLAY
#   x_start_wm                    starts a small window manager and waits until it answers
#   x_stop PID                    asks a process to end, kills it if it does not within two seconds
#   printed LINE                  the program under test printed exactly that line (pattern) to $home/out; fails
#                                 at once when it has ended without it
#   expect_line SECONDS LINE      waits until printed LINE
#   xdo ARGS...                   xdotool under a timeout that kills (patient)
#   x_png FILE W H R,G,B,A        writes a W x H PNG of one colour
#   x_run_windowed PROGRAM ARGS...  the private environment (QUILLORY_NONINTERACTIVE=1), a 1280 x 1024 server larger
#                                 than the game (so it runs in a window) with the window manager, then the program in
#                                 the background: `pid`, output to $home/out and $home/err
#   x_find_window TITLE           waits for the program's window of exactly that title: its id in `wid`, its
#                                 client area's position in `wx` and `wy`
#   x_window_place                the client area's position of window `wid` anew (a window manager moves it)
#   x_logged TEXT                 the program under test has written a line to $home/err that starts with TEXT (read
#                                 by the shell itself: a wait through the program's start takes none of its processors)
#   x_focus_game                  waits until the game under test ($home/err) tells its main menu shown, then finds
#                                 its window (`wid`, `wx`, `wy`) and gives it the focus; with x_skip_splash=1 the
#                                 splash's logos are clicked away as a player in a hurry does (QUILLORY_DEBUG)
#   x_end_session SECONDS         ends the program under test with SIGTERM and expects it to exit 0 within SECONDS
#                                 after printing "ended" (its own way out)
#   x_screen_has X0 Y0 X,Y=R,G,B...  the screen's pixels at (X0 + X, Y0 + Y) hold those colours, each channel
#                                 within 2 (one look)
#   x_wait_screen SECONDS WHAT X0 Y0 X,Y=R,G,B...  looks until they do (xscreen.py, one process); fails after
#                                 SECONDS times the patience, or when the program under test ends
#   x_shot FILE                   the whole screen as a binary PPM
#   x_3d_verdict SECONDS TRY      waits for the 3-D test's verdict in $home/err (QUILLORY_DEBUG); when it is the
#                                 test child's time-out and TRY is below x_3d_tries, ends the program and fails:
#                                 the caller starts it again (see below)
#
# Its waits, and the scripts', are those of patience.sh (wait_until, wait_for, patient, wait_gone), whose limits
# stretch with the machine's load. The scripts' inline Python imports the shared readers next to this file (ppm.py).

_x_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$_x_here/patience.sh"

xvfb="" wm="" pid="" home=""
_x_test_name="" _x_test_logs=()

x_test() {
    _x_test_name="$1"
    shift
    _x_test_logs=("program output=out" "program errors=err" "X server=xvfb.log" "$@")
    home="$(mktemp -d)"
    pid=""
    local here
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
    export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
    export PYTHONDONTWRITEBYTECODE=1  # nothing written into the source tree
    trap _x_test_cleanup EXIT
    trap 'exit 1' TERM INT HUP PIPE
}

fail() {
    local log
    echo "$_x_test_name: $*"
    for log in "${_x_test_logs[@]}"; do
        echo "--- ${log%%=*}"
        cat "$home/${log#*=}" 2>/dev/null || true
    done
    exit 1
}

_x_test_cleanup() {
    # Nothing may cut the cleaning short (a reader of our output that has gone away, a second TERM).
    trap '' PIPE TERM INT HUP
    if [[ -n "$pid" ]]; then kill -9 "$pid" 2>/dev/null || true; fi
    x_stop_all
    rm -rf "$home"
}

x_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
    done
}

x_stop() {
    local p="$1"
    [[ -n "$p" ]] || return 0
    kill -TERM "$p" 2>/dev/null || return 0
    wait_gone 2 "$p" || kill -9 "$p" 2>/dev/null || true
}

# The window manager first: it is a client of the server. A server asked to end removes its socket and lock.
x_stop_all() {
    x_stop "$wm"
    wm=""
    x_stop "$xvfb"
    xvfb=""
}

x_private_env() {
    export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    unset WAYLAND_DISPLAY XAUTHORITY
    # No bus of the host: SDL would inhibit its screen saver and ask its input methods.
    export DBUS_SESSION_BUS_ADDRESS=disabled: DBUS_SYSTEM_BUS_ADDRESS=disabled:
    export QUILLORY_INSTANCE="e2e-$_x_test_name.$$"
}

_x_display_ready() {
    [[ -s "$home/display" ]] && return 0
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
    return 1
}

# The server picks a free display number itself and writes it out once it accepts clients; its output goes to
# $home/xvfb.log. It never resets: a server resets when its last client leaves and drops the clients that
# connect meanwhile, as the window manager did when a poll for it had just ended.
x_start() {
    x_need Xvfb
    rm -f "$home/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$home/display" >"$home/xvfb.log" 2>&1 &
    xvfb=$!
    disown "$xvfb"  # ended by id on the way out; no job notice
    wait_until 15 "the X server" _x_display_ready
    export DISPLAY=":$(tr -dc 0-9 < "$home/display")"
}

_x_wm_ready() { patient 5 xdotool get_num_desktops >/dev/null 2>&1; }

# Output of the window manager goes to $home/wm.log.
x_start_wm() {
    x_need evilwm xdotool
    evilwm --fn fixed >"$home/wm.log" 2>&1 &
    wm=$!
    disown "$wm"
    wait_until 10 "the window manager" _x_wm_ready
}

printed() {
    grep -qx -- "$1" "$home/out" && return 0
    [[ -z "$pid" ]] || kill -0 "$pid" 2>/dev/null || fail "the program ended before printing '$1'"
    return 1
}

expect_line() { wait_until "$1" "'$2'" printed "$2"; }

xdo() { patient 10 xdotool "$@"; }

x_png() {
    python3 -c 'import sys; from ppm import write_png; write_png(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]),
tuple(int(v) for v in sys.argv[4].split(",")))' "$@"
}

x_screen_has() { python3 "$_x_here/xscreen.py" wait 0 0 "$@" 2>/dev/null; }

x_wait_screen() {
    local limit="$1" what="$2"
    shift 2
    python3 "$_x_here/xscreen.py" wait "$limit" "${pid:-0}" "$@" || fail "timed out waiting for $what"
}

x_shot() { python3 "$_x_here/xscreen.py" shot "$1"; }

# A grep started at every look was a fork and a program's start each time, on the processors the program under
# test starts on.
x_logged() {
    local line
    while IFS= read -r line; do
        [[ "$line" == "$1"* ]] && return 0
    done < "$home/err"
    return 1
}

x_focus_game() {
    if [[ "${x_skip_splash:-0}" == 1 ]]; then
        wait_until 60 "the main menu" _x_splash_clicked_away
    else
        wait_until 60 "the main menu" x_logged "Main menu shown"
    fi
    x_find_window Quillory
    xdo windowactivate --sync "$wid" 2>/dev/null || xdo windowfocus --sync "$wid" || fail "cannot focus the window"
}

# One look for the main menu; while the splash shows, a click on a corner the menu leaves bare moves it on.
_x_splash_clicked_away() {
    x_logged "Main menu shown" && return 0
    [[ -z "$pid" ]] || kill -0 "$pid" 2>/dev/null || fail "the program ended before its main menu showed"
    x_logged "screen: splash shown" && _x_window_found Quillory || return 1
    xdo mousemove --window "$wid" 4 4 && xdo click 1
    sleep 0.3
    return 1
}

x_end_session() {
    kill -TERM "$pid"
    wait_gone "$1" "$pid" || fail "the program did not end within $1 s of SIGTERM (times the patience)"
    local status=0
    wait "$pid" || status=$?
    pid=""
    [[ "$status" -eq 0 ]] || fail "exit code $status"
    grep -q '^ended$' "$home/out" || fail "the program did not end through its own path"
}

x_run_windowed() {
    x_private_env
    export QUILLORY_NONINTERACTIVE=1
    x_start 1280x1024x24
    x_start_wm
    "$@" >"$home/out" 2>"$home/err" &
    pid=$!
}

_x_window_found() {
    wid="$(xdo search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)" || true
    [[ -n "$wid" ]] && return 0
    [[ -z "$pid" ]] || kill -0 "$pid" 2>/dev/null || fail "the program ended before its window '$1' showed"
    return 1
}

x_find_window() {
    wait_until 20 "the window '$1'" _x_window_found "$1"
    x_window_place
}

x_window_place() {
    local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN=0 WINDOW=0
    eval "$(xdo getwindowgeometry --shell "$wid")"
    wx="$X" wy="$Y"
}

# The program's own limits do not stretch: its 3-D capability test gives the child that runs it 10 s (60 s in a
# sanitized build), and a child that a busy machine holds up longer fails the test, so the program takes the 2-D
# road. That verdict says nothing of the driver under test: the scripts that judge the verdict start the program
# again, up to x_3d_tries runs in all.
x_3d_tries=3
x_3d_verdict() {
    wait_until "$1" "the 3-D test's verdict" grep -Eq '^3-D test: .* -> [23]-D$' "$home/err"
    if (( $2 < x_3d_tries )) && grep -q '^3-D test: 3-D test process gave no answer within ' "$home/err"; then
        echo "$_x_test_name: the 3-D test's child outlasted its limit on a busy machine; the program starts again"
        x_stop "$pid"
        pid=""
        return 1
    fi
}

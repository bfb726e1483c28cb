#!/usr/bin/env bash
# The real program crashed on purpose (QUILLORY_TEST_CRASH=null-write, honoured for tests only) on a private X
# server, twice: without a person (QUILLORY_NONINTERACTIVE) the helper resolves the report and tells standard
# error; with one, the crash window "Fatal Error!" comes up with the game's window taken off the screen, and its
# "Close Now" (Return) lets the program end.
# Both times crash.txt in the user data folder names the crashing function with its source line, and the
# program ends by SIGSEGV. Every wait has a limit; every process is killed by its id on every way out.
set -euo pipefail
program="$1"
source "$(dirname "$0")/xvfb_helper.sh"
# x_private_env puts the user data folder under $home/data.
x_test crash "report=data/Tarvik Games/Quillory/crash.txt"

x_need xdotool xwininfo

x_private_env
export SDL_RENDER_DRIVER=software
unset QUILLORY_NONINTERACTIVE
report="$XDG_DATA_HOME/Tarvik Games/Quillory/crash.txt"

x_start 1024x768x24

# check_report: the report resolved by the helper names the crashing function and its source.
check_report() {
    [[ -f "$report" ]] || fail "no crash.txt"
    head -1 "$report" | grep -Eq $'^Exception: Access Violation \\(code 0xc0000005\\) at address [0-9A-F]+ in thread [0-9A-F]+\r$' ||
        fail "first line"
    grep -q $'^Module: quillory\r$' "$report" || fail "module line"
    grep -Eq '^Logical Address: quillory\+0x[0-9A-F]+ .*WriteThroughNullPointer' "$report" || fail "no symbol"
    grep -Eq '^    .*crash_setup\.cpp line [0-9]+' "$report" || fail "no source line"
    grep -q '^Product: Quillory' "$report" || fail "no application text"
}

# wait_end SECONDS: the program must end within the time (times the patience); its status goes to $status.
wait_end() {
    wait_gone "$1" "$pid" || fail "the crashed program did not end"
    status=0
    wait "$pid" || status=$?
    pid=""
}

# Without a person.
QUILLORY_NONINTERACTIVE=1 QUILLORY_TEST_CRASH=null-write "$program" >"$home/out" 2>"$home/err" &
pid=$!
wait_end 60
(( status == 128 + 11 )) || fail "ended with status $status, not by SIGSEGV"
check_report
grep -q "An unexpected error has occured!" "$home/err" || fail "the helper told standard error nothing"
grep -qF "$report" "$home/err" || fail "the report's path was not printed"
echo "crash: a crash without a person leaves a resolved report"

# With a person: the crash window holds the program until it is closed. The crash comes once the game's window
# shows, from a thread of its own.
rm -f "$report"
QUILLORY_TEST_CRASH="null-write-when:$home/crash-now" "$program" >"$home/out" 2>"$home/err" &
pid=$!
# game_windows: the ids of the game's top-level windows; window_state ID: IsViewable, IsUnMapped, ...
game_windows() { patient 5 xwininfo -root -tree 2>/dev/null | awk '/"Quillory/ { print $1 }'; }
window_state() { patient 5 xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ { print $3 }'; }
shown=""
game_shown() {
    local game_window
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
    for game_window in $(game_windows); do
        [[ "$(window_state "$game_window")" == IsViewable ]] && shown=$game_window
    done
    [[ -n "$shown" ]]
}
wait_until 60 "the game's window" game_shown
touch "$home/crash-now"
# The box's title is in the tree's listing (xdotool's search does not see the box's unmanaged window).
window=""
crash_window_shown() {
    kill -0 "$pid" 2>/dev/null || fail "the program ended without a crash window"
    window="$(patient 5 xwininfo -root -tree 2>/dev/null | awk '/"Fatal Error!"/ { print $1; exit }')"
    [[ -n "$window" ]]
}
wait_until 60 "the crash window" crash_window_shown
check_report
kill -0 "$pid" 2>/dev/null || fail "the program did not wait for its crash window"
# The game's own window has been taken off the screen, so that it covers nothing.
[[ "$(window_state "$shown")" != IsViewable ]] || fail "the game's window still shows behind the crash window"
xdo windowfocus "$window" || true
crash_window_focused() { [[ "$(xdo getwindowfocus 2>/dev/null)" == "$(( window ))" ]]; }
wait_for 5 crash_window_focused || true
xdo key Return
wait_end 30
(( status == 128 + 11 )) || fail "ended with status $status, not by SIGSEGV"
echo "crash: the crash window's Close Now ends the crashed program"

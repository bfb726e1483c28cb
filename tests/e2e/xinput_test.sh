#!/usr/bin/env bash
# Runs the xinput application on a private X server under a small window manager (full screen on X is the
# window manager's work) and drives it with real input from xdotool: a double click on its field, Ctrl+V,
# Alt+Enter into full screen and back, a click on a push button that opens a modal dialog, the dialog's NO,
# a press on the field let go outside the window, Alt+F4 to end. The window manager binds none of these keys: they all
# reach the program. Every wait is on a condition and has a limit; every process is killed by its id on
# every way out.
set -euo pipefail
app="$1"
source "$(dirname "$0")/xvfb_helper.sh"
x_test xinput "window manager=wm.log"

# The first line that begins with a prefix must be the expected one (a wrong report fails at once).
expect_report() {
    local prefix="$2" line
    wait_until "$1" "a line '$prefix...'" printed "$prefix.*"
    line="$(grep -m1 -- "^$prefix" "$home/out")"
    [[ "$line" == "$3" ]] || fail "expected '$3', the program printed '$line'"
}

x_need readelf

x_private_env
export QUILLORY_NONINTERACTIVE=1
# A loaded machine may pump the two presses of a double click far apart; the default 500 ms is too tight.
export SDL_MOUSE_DOUBLE_CLICK_TIME=2000
# Under the address sanitizer the picture goes through SDL's software renderer: the system's GL driver leaves
# blocks behind at exit that the leak checker reports without a usable stack.
if readelf -d "$app" 2>/dev/null | grep -q 'libasan'; then
    export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
fi

x_start 1280x1024x24
x_start_wm

"$app" >"$home/out" 2>"$home/err" &
pid=$!
expect_line 20 "ready"
x_find_window "Plix xinput test"
geometry() {
    local WIDTH=0 HEIGHT=0 X=0 Y=0 SCREEN=0 WINDOW=0
    eval "$(xdo getwindowgeometry --shell "$wid")"
    [[ "${WIDTH}x${HEIGHT}" == "$1" ]]
}
wait_until 5 "the window at 640x480" geometry 640x480

# The field covers (200, 150) to (440, 330) of the client area.
xdo mousemove --window "$wid" --sync 320 240 || fail "xdotool could not move the pointer"
xdo windowfocus --sync "$wid" || fail "xdotool could not focus the window"
xdo click --repeat 2 --delay 80 1 || fail "xdotool could not click"
expect_report 10 "clicks " "clicks codes=1,2 focused=1"

xdo key ctrl+v || fail "xdotool could not type ctrl+v"
expect_report 10 "char " "char 22 focused=1"

xdo key alt+Return || fail "xdotool could not type alt+Return"
expect_report 10 "screen windowed=0" "screen windowed=0 current-windowed=0 window-full-screen=1 size=1280x1024"
wait_until 5 "the window to fill the screen" geometry 1280x1024

xdo key alt+Return || fail "xdotool could not type alt+Return"
expect_report 10 "screen windowed=1" "screen windowed=1 current-windowed=1 window-full-screen=0 size=640x480"
wait_until 5 "the window back at 640x480" geometry 640x480

# The push button covers (40, 40) to (160, 70); its click opens a modal dialog (id 5) and waits in the main loop
# for its answer. A second click on the button while the dialog is up reaches nothing; the dialog's NO button
# reaches the application as button 3005 and ends the wait, which closes the dialog.
xdo windowfocus --sync "$wid" || fail "xdotool could not focus the window"
xdo mousemove --window "$wid" --sync 100 55 || fail "xdotool could not move the pointer"
xdo click 1 || fail "xdotool could not click"
expect_report 10 "push pressed" "push pressed count=1"
expect_line 10 "push released"
wait_until 10 "the dialog" printed "dialog shown no=[0-9]*,[0-9]*"
no="$(grep -m1 '^dialog shown no=' "$home/out")"
no="${no#dialog shown no=}"
xdo click 1 || fail "xdotool could not click"
xdo mousemove --window "$wid" --sync "${no%,*}" "${no#*,}" || fail "xdotool could not move the pointer"
xdo click 1 || fail "xdotool could not click"
expect_report 10 "dialog answered" "dialog answered id=3005"
expect_report 10 "dialog result" "dialog result=1001 dialogs=0"
[[ "$(grep -c '^push ' "$home/out")" -eq 2 ]] || fail "the push button heard a click through the modal dialog"

# A press on the field, dragged out of the window and let go there: the field hears the release, from outside.
xdo mousemove --window "$wid" --sync 320 240 || fail "xdotool could not move the pointer"
xdo mousedown 1 || fail "xdotool could not press"
xdo mousemove --window "$wid" --sync 700 240 || fail "xdotool could not move the pointer"
xdo mouseup 1 || fail "xdotool could not release"
wait_until 10 "the release outside" printed "up code=1 outside=1"

xdo key alt+F4 || fail "xdotool could not type alt+F4"
running() { kill -0 "$pid" 2>/dev/null; }
wait_until 10 "the program to end after Alt+F4" eval '! running'
status=0
wait "$pid" || status=$?
pid=""
cat "$home/out"
[[ "$status" -eq 0 ]] || fail "exit code $status"
# 115 is F4: the close came from the program's own handling of Alt+F4. Ctrl+V was the only character.
printed "closed close-requested=1 last-key=115 alt=1 chars=22" || fail "not closed by Alt+F4 as expected"
printed "controls pushes=1 answers=3005" || fail "the push button or the dialog reported more than was clicked"
printed "exit" || fail "no clean exit"
echo "xinput: ok"

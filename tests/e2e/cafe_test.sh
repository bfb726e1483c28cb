#!/usr/bin/env bash
# Starts the café program on a private X server with day 2 of the café fixture, whose heroine, client, cook and
# counter are given flat-colour animations here (the anm tool builds them from text). Real clicks play the day:
# the heroine takes the client's order, starts the cook, carries the product over, and the client pays. Two
# screenshots check the depth order on the way: the heroine stands in front of the client and of the cook, the
# counter in front of her. Every wait is on a condition and has a limit; every process is killed by its id on
# every way out.
set -euo pipefail
app="$1"
anm="$2"
fixture="$3"
source "$(dirname "$0")/xvfb_helper.sh"
source "$(dirname "$0")/cafe_flat_art.sh"
x_test cafe "window manager=wm.log"

x_need python3

content="$home/content"
cp -r "$fixture" "$content"
mkdir -p "$content/anm"

flat_scene
# The counter shows its animation from the start of the day.
sed -i 's|<object name="counter"/>|<object name="counter" anim="idle"/>|' "$content/cfg/l002.xml"
# A patient client: the day runs in real time, and the screenshots must not cost it its green money.
sed -i 's|client_patience_speed="5"|client_patience_speed="0.5"|' "$content/cfg/cfg.xml"
grep -q 'client_patience_speed="0.5"' "$content/cfg/cfg.xml" || fail "the fixture's client has no patience speed to slow"

x_run_windowed "$app" "$content"
expect_line 40 "playing"
expect_line 10 "client waiting"
x_find_window "Cafe test"
xdo windowfocus --sync "$wid" || fail "xdotool could not focus the window"

# A click, then the pointer away over the bare floor: a hovered person is drawn highlighted.
click() {
    xdo mousemove --window "$wid" --sync "$1" "$2" || fail "xdotool could not move the pointer"
    xdo click 1 || fail "xdotool could not click"
    xdo mousemove --window "$wid" --sync 900 700 || fail "xdotool could not move the pointer"
}

# The client's place: the heroine walks there and takes the order. She stands in front of the client (her depth
# line at y 400, the client's at 300) and behind the counter (440).
click 540 320
expect_line 10 "order taken"
x_wait_screen 20 "the heroine between the client and the counter" "$wx" "$wy" \
    500,240=$client 500,280=$heroine 500,350=$heroine 500,395=$counter 500,430=$counter 300,250=$cook \
    700,600=$floor 600,270=$floor

# The cook's table: she starts the cook and stands in front of it.
click 260 350
expect_line 10 "cook working"
x_wait_screen 20 "the heroine in front of the cook" "$wx" "$wy" \
    300,240=$cook 300,300=$heroine 300,390=$heroine 500,240=$client 500,430=$counter 700,600=$floor

# The product, then the client: served at green patience, it pays its green money and the day is won.
expect_line 10 "cook ready"
click 260 350
click 540 320
expect_line 10 "money 30"
expect_line 10 "result 30 1 2"
echo "cafe: the day is drawn in depth order and played to its result by real clicks"

x_end_session 20
echo "cafe: ok"

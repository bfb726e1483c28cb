#!/usr/bin/env bash
# Starts the engine from a content folder made here (configuration documents and two pictures) on a private X
# server, moves the pointer into its window, and checks a screenshot: the texture at its place and the engine's
# own cursor picture at the pointer less its hot spot. Then ends the session with SIGTERM and expects a clean exit.
# Every wait is on a condition and has a limit; every process is killed by its id on every way out.
set -euo pipefail
app="$1"
source "$(dirname "$0")/xvfb_helper.sh"
x_test engine

x_need python3

# The content: a 64 x 64 green picture, a 16 x 16 magenta cursor with its hot spot at (3, 5).
content="$home/content"
mkdir -p "$content/cfg" "$content/images"
x_png "$content/images/picture.png" 64 64 32,192,64,255
x_png "$content/images/cursor.png" 16 16 255,0,255,255
cat > "$content/cfg/cfg.xml" <<'XML'
<root/>
XML
cat > "$content/cfg/ui.xml" <<'XML'
<root>
  <texture id="picture" file="images/picture.png"/>
  <texture id="arrow" file="images/cursor.png"/>
  <font name="ui" type="System" face="DejaVu Sans" size="18" bold="0" italic="0" underline="0"/>
  <cursors mode="normal" image="arrow" hot_spot_x="3" hot_spot_y="5"/>
</root>
XML

x_run_windowed "$app" "$content"
ready() {
    grep -q '^ready$' "$home/out" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it was ready"
    return 1
}
wait_until 30 "the loaded screen" ready

x_find_window "Engine test"

green=32,192,64 magenta=255,0,255 back=40,40,40
# The texture and its edges; the cursor at the pointer less its hot spot (3, 5), and the background around it.
check() {
    x_wait_screen 10 "the texture and the engine's cursor at $mx,$my" "$wx" "$wy" 100,100=$green 163,163=$green 99,130=$back 164,130=$back \
        $(( mx - 3 )),$(( my - 5 ))=$magenta $(( mx + 12 )),$(( my + 10 ))=$magenta \
        $(( mx - 4 )),$my=$back $(( mx + 13 )),$my=$back $mx,$(( my - 6 ))=$back $mx,$(( my + 11 ))=$back \
        700,600=$back
}
# The pointer into the window, then again elsewhere: the cursor follows and leaves no trace behind.
for pos in "500 400" "600 300"; do
    read -r mx my <<<"$pos"
    xdo mousemove --sync $(( wx + mx )) $(( wy + my )) || fail "cannot move the pointer"
    check
done
x_screen_has "$wx" "$wy" 500,400=$back 505,405=$back 510,408=$back ||
    fail "the cursor left a trace at its first place"
echo "engine: the texture and the engine-drawn cursor are on the screen, and the cursor follows the pointer"

x_end_session 10
echo "engine: ok"

#!/usr/bin/env bash
# Starts the board application from a content folder made here (a level of two clickable items, each one part
# whose animation is a plain orange square) on a private X server: the level loads on the board's loader thread,
# a screenshot shows both items drawn where the level puts them, the pointer over one hovers it and a click picks
# it. Then ends the session with SIGTERM and expects a clean exit. Every wait is on a condition and has a limit;
# every process is killed by its id on every way out.
set -euo pipefail
app="$1"
anm="$2"
source "$(dirname "$0")/xvfb_helper.sh"
x_test board "window manager=wm.log"

x_need python3

# The counter's square covers (300, 300) to (339, 339), the shelf's (500, 200) to (539, 239).
content="$home/content"
mkdir -p "$content/cfg" "$content/anm"
x_png "$content/sheet.png" 40 40 230,140,20,255
printf 'record boxbidle\nimage sheet.png\nmode loop\nfps 10\nmirror 0\nframe 0 0 40 40 0 0\n' >"$home/box.txt"
"$anm" build "$home/box.txt" "$content/anm/box.anm" || fail "the anm tool could not build the animation"
cat > "$content/cfg/cfg.xml" <<'XML'
<root/>
XML
cat > "$content/cfg/ui.xml" <<'XML'
<root/>
XML
cat > "$content/scene.xml" <<'XML'
<root><objects>
  <object class="pickable" name="counter" pos_x="300" pos_y="300" rgn="300 300 340 300 340 340 300 340">
    <part name="box" orient="b"/>
  </object>
  <object class="pickable" name="shelf" pos_x="500" pos_y="200" rgn="500 200 540 200 540 240 500 240">
    <part name="box" orient="b"/>
  </object>
</objects></root>
XML
cat > "$content/cfg/l001.xml" <<'XML'
<level doc="scene.xml"><objects><object name="counter" anim="idle"/><object name="shelf" anim="idle"/></objects></level>
XML

x_run_windowed "$app" "$content"
expect_line 40 "playing"
expect_line 20 "ready"

x_find_window "Board test"

orange=230,140,20 back=40,40,40
x_wait_screen 20 "both items drawn where the level puts them" "$wx" "$wy" \
    300,300=$orange 339,339=$orange 500,200=$orange 539,239=$orange \
    299,320=$back 340,320=$back 320,299=$back 320,340=$back 700,600=$back

xdo windowfocus --sync "$wid" || fail "xdotool could not focus the window"
xdo mousemove --window "$wid" --sync 320 320 || fail "xdotool could not move the pointer"
expect_line 20 "hover counter"
xdo click 1 || fail "xdotool could not click"
expect_line 20 "pick counter"
xdo mousemove --window "$wid" --sync 700 600 || fail "xdotool could not move the pointer"
expect_line 20 "hover -"
[[ "$(grep -c '^pick ' "$home/out")" -eq 1 ]] || fail "one click made more than one pick"
echo "board: the level is drawn, and the pointer hovers and picks its items"

x_end_session 20
echo "board: ok"

#!/usr/bin/env bash
# Starts the widgets application from a content folder made here (a dialog with an edit field, a check box and a
# button, its pictures, a font and an effect that fades the dialog out) on a private X server, and drives it with
# real input from xdotool: typing into the field, Shift+Home, Ctrl+C, End and Ctrl+V (the text doubles only if the
# copy went out to the X clipboard and came back), a click on the check box, a click on the button, whose effect
# fades the dialog out and hides it. Screenshots show the dialog before and only the background after. Then ends
# the session with SIGTERM and expects a clean exit. Every wait is on a condition and has a limit; every process
# is killed by its id on every way out.
set -euo pipefail
app="$1"
source "$(dirname "$0")/xvfb_helper.sh"
x_test widgets "window manager=wm.log"

x_need python3

# The dialog at (200, 150), 400 x 300, in the engine's screen: the field at (220, 170) 200 x 40, the check box at
# (220, 250) 32 x 32, the button at (220, 350) 120 x 40. Every picture is one plain colour of its widget's size.
content="$home/content"
mkdir -p "$content/cfg" "$content/images"
x_png "$content/images/panel.png" 400 300 40,60,160,255
x_png "$content/images/field.png" 200 40 240,240,240,255
x_png "$content/images/box_off.png" 32 32 128,128,128,255
x_png "$content/images/box_on.png" 32 32 32,192,64,255
x_png "$content/images/button.png" 120 40 230,140,20,255
cat > "$content/cfg/cfg.xml" <<'XML'
<root/>
XML
cat > "$content/cfg/ui.xml" <<'XML'
<root>
  <texture id="panel" file="images/panel.png"/>
  <texture id="field" file="images/field.png"/>
  <texture id="box_off" file="images/box_off.png"/>
  <texture id="box_on" file="images/box_on.png"/>
  <texture id="button" file="images/button.png"/>
  <font name="ui" type="System" face="DejaVu Sans" size="18" bold="0" italic="0" underline="0"/>
  <element name="form" type="kcdialog" x="200" y="150" width="400" height="300" effect="form">
    <texture id="normal" texture="panel"/>
    <element name="name" type="kcedit" x="20" y="20" width="200" height="40" visible="1"
             hilite_color="FF8090FF">
      <textattr id="normal" color="FF000000" hcolor="FFFFFFFF" font="ui"/>
      <texture id="normal" texture="field"/>
    </element>
    <element name="sound" type="kccheckbox" x="20" y="100" width="32" height="32" visible="1">
      <texture id="normal" texture="box_off"/>
      <texture id="check_normal" texture="box_on"/>
    </element>
    <element name="close" type="kcbutton" x="20" y="200" width="120" height="40" visible="1">
      <texture id="normal" texture="button"/>
    </element>
  </element>
</root>
XML
# The dialog fades out over 0.4 seconds and is hidden at the end.
cat > "$content/cfg/effect.xml" <<'XML'
<effects>
  <effect name="form">
    <timers>
      <timer name="hide" type="usual" ftime="0.4" direction="forward">
        <control id="0" type="range" starttime="0" endtime="0.4" function="DlgFadeOut" active="1"/>
        <control id="1" type="point" starttime="0.4" function="DlgHide" active="1"/>
      </timer>
    </timers>
    <messages>
      <message name="onhide" timer_id="hide" command="start"/>
    </messages>
  </effect>
</effects>
XML

x_run_windowed "$app" "$content"
expect_line 40 "ready"

x_find_window "Widgets test"

back=40,40,40 panel=40,60,160 field=240,240,240 off=128,128,128 on=32,192,64 button=230,140,20
# The dialog's pixels and the background around it.
dialog_points=(580,430 410,205 250,280 330,385)
x_wait_screen 20 "the dialog on the screen" "$wx" "$wy" 580,430=$panel 410,205=$field 250,280=$off 330,385=$button \
    199,300=$back 600,300=$back 400,149=$back 400,450=$back

# Into the field: a click gives it the keyboard focus.
xdo windowfocus --sync "$wid" || fail "xdotool could not focus the window"
xdo mousemove --window "$wid" --sync 320 190 || fail "xdotool could not move the pointer"
xdo click 1 || fail "xdotool could not click"
xdo type --delay 40 "Quill7" || fail "xdotool could not type"
expect_line 20 "text Quill7"
# All of it selected and copied, the caret to the end, the copy pasted there.
for key in shift+Home ctrl+c End ctrl+v; do
    xdo key "$key" || fail "xdotool could not type $key"
done
expect_line 20 "text Quill7Quill7"
# Each change while typing is the text typed so far, longer each time (the program looks once a frame, so on a
# slow machine two keys can land in one look: a step may be skipped, never repeated or altered); none from the
# selection, the copy or the caret; then the paste.
texts="$(grep '^text ' "$home/out" | tr '\n' '|')"
mapfile -t seen < <(grep '^text ' "$home/out" | sed 's/^text //')
last=$((${#seen[@]} - 1))
went=1
((last >= 1)) && [[ "${seen[last]}" == "Quill7Quill7" && "${seen[last - 1]}" == "Quill7" ]] || went=0
for ((i = 0, before = 0; i < last; ++i)); do
    step=${seen[i]}
    [[ -n "$step" && "Quill7" == "$step"* ]] && ((${#step} > before)) || went=0
    before=${#step}
done
((went)) || fail "the field's text went through: $texts"

xdo mousemove --window "$wid" --sync 236 266 || fail "xdotool could not move the pointer"
xdo click 1 || fail "xdotool could not click"
expect_line 20 "check 1"
x_wait_screen 20 "the checked box on the screen" "$wx" "$wy" 250,280=$on 580,430=$panel

xdo mousemove --window "$wid" --sync 280 370 || fail "xdotool could not move the pointer"
xdo click 1 || fail "xdotool could not click"
expect_line 20 "button close"
expect_line 20 "hidden"
gone=()
for p in "${dialog_points[@]}"; do gone+=("$p=$back"); done
x_wait_screen 20 "the background where the dialog was" "$wx" "$wy" "${gone[@]}"
[[ "$(grep -c '^button ' "$home/out")" -eq 1 ]] || fail "the button reported more than one click"
[[ "$(grep -c '^check ' "$home/out")" -eq 1 ]] || fail "the check box changed more than once"
echo "widgets: typing, copy and paste through the X clipboard, the check box and the hiding button work"

x_end_session 20
echo "widgets: ok"

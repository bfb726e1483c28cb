#!/usr/bin/env bash
# Starts the café round a day on a private X server: day 7 of the café fixture, whose people get flat-colour
# animations and whose HUD, mini-game and debriefing get flat pictures here. The program lays four pieces into the
# mini-game's row (coin, coin, happy, coin) and holds still at fixed moments of the game for screenshots:
#   - at 2.0 s of level time: the goal panel, the first clock face, the level's one task (coins) packed to the
#     rightmost slot, the row of four at rest;
#   - a real click takes the happy piece out: the three coins make a run, its bonus (20) is paid, the coins fly to
#     their task, and the coin bonus's first tutorial holds the café until its button is clicked;
#   - real clicks play the day (order, cook, product, serve: 30 more): the expert goal is passed, the panel shows
#     the expert set and the clock its last face with the alarm, and the game holds there;
#   - the debriefing: 1.0 s after it shows no award yet, then one more award at 2.5, 3.5, 4.5, 5.5 and 6.5 s.
# Every wait is on a condition and has a limit; every process is killed by its id on every way out.
set -euo pipefail
app="$1"
anm="$2"
fixture="$3"
source "$(dirname "$0")/xvfb_helper.sh"
source "$(dirname "$0")/cafe_flat_art.sh"
x_test cafe_round "window manager=wm.log"

x_need python3

content="$home/content"
cp -r "$fixture" "$content"
flat_scene
sed -i 's|<object name="counter"/>|<object name="counter" anim="idle"/>|' "$content/cfg/l007.xml"
# A patient client: the day runs in real time, and the holds must not cost it its green money.
sed -i 's|client_patience_speed="5"|client_patience_speed="0.5"|' "$content/cfg/cfg.xml"
grep -q 'client_patience_speed="0.5"' "$content/cfg/cfg.xml" || fail "the fixture's client has no patience speed to slow"

# The dialogs' pictures: one flat square per texture id, registered at the top of the ui.
goal=30,100,170 expert=170,100,30 face0=90,90,130 face=100,100,100 face9=130,60,130 alarm=230,30,30
tray=80,80,80 coin=240,200,0 happy=240,120,180 sheet=110,170,70 tutorial=250,250,200 button=20,20,120
debriefing=50,20,60 off=120,120,120 ghost=240,240,240
award_flash=255,160,0 award_clean=0,180,255 award_expert=180,0,255 award_match=0,200,100 award_mega=255,60,60
awards=(flash clean expert match mega)
registered=""
picture() {
    mkdir -p "$content/ui"
    x_png "$content/ui/$1.png" "$2" "$3" "$4,255"
    registered+="<texture id=\"$1\" file=\"ui/$1.png\"/>"
}
picture flat_goal 200 60 "$goal"
picture flat_expert 200 60 "$expert"
picture flat_alarm 40 20 "$alarm"
picture hud_watch00 80 80 "$face0"
for i in 1 2 3 4 5 6 7 8; do picture "hud_watch0$i" 80 80 "$face"; done
picture hud_watch09 80 80 "$face9"
picture achievment 300 810 "$sheet"
picture flat_tray 50 50 "$tray"
picture bonus0100 50 50 "$coin"
picture bonus0100_s 50 50 "$coin"
picture bonus0200 50 50 "$happy"
picture bonus0200_s 50 50 "$happy"
picture flat_tutorial 500 80 "$tutorial"
picture flat_button 120 40 "$button"
picture flat_debriefing 1024 768 "$debriefing"
picture flat_award_off 100 100 "$off"
picture flat_ghost 100 20 "$ghost"
for award in "${awards[@]}"; do
    colour="award_$award"
    picture "flat_award_$award" 100 100 "${!colour}"
done
sed -i "s|<root>|<root>$registered|" "$content/cfg/ui.xml"
grep -q 'texture id="flat_goal"' "$content/cfg/ui.xml" || fail "the pictures could not be registered in the ui"

x_run_windowed "$app" "$content"
expect_line 40 "playing"
x_find_window "Cafe round test"
xdo windowfocus --sync "$wid" || fail "xdotool could not focus the window"

# A click, then the pointer away over the bare floor: a hovered person is drawn highlighted.
click() {
    xdo mousemove --window "$wid" --sync "$1" "$2" || fail "xdotool could not move the pointer"
    xdo click 1 || fail "xdotool could not click"
    xdo mousemove --window "$wid" --sync 900 600 || fail "xdotool could not move the pointer"
}
# Waits for the hold, checks the screen it holds on, and lets the game go on.
at_hold() {
    local name="$1" what="$2"
    shift 2
    expect_line 20 "hold $name"
    x_wait_screen 10 "$what" "$wx" "$wy" "$@"
    touch "$content/go"
    expect_line 10 "resume $name"
}

# 2.0 s into the day: the HUD over the scene and the row of four at rest from the left end.
at_hold start "the HUD and the row of four" \
    900,30=$goal 60,60=$face0 100,10=$floor 780,650=$sheet 540,650=$floor 500,560=$heroine \
    42,740=$coin 92,740=$coin 142,740=$happy 192,740=$coin 242,740=$floor

# The happy piece taken out: the coins close up into a run at rest, and the run pays its bonus.
click 142 740
expect_line 10 "trace minigame click happy"
expect_line 10 "trace minigame run coin 3"
expect_line 10 "money 20"
# The coins fly to their task, which they complete; the coin bonus's tutorial holds the café meanwhile.
expect_line 10 "trace task complete coin"
x_wait_screen 10 "the bonus tutorial over an empty row" "$wx" "$wy" \
    300,150=$tutorial 500,190=$button 42,740=$floor 92,740=$floor 142,740=$floor 192,740=$floor 900,30=$goal
click 500 190
expect_line 10 "trace tutorial key 11"
x_wait_screen 10 "the tutorial gone" "$wx" "$wy" 300,150=$floor 500,190=$floor

# The day by real clicks: the client's place, the cook's table, the product, the client.
expect_line 20 "client waiting"
click 540 320
expect_line 10 "order taken"
click 260 350
expect_line 10 "cook working"
expect_line 10 "cook ready"
click 260 350
click 540 320
expect_line 10 "money 50"
# Past the expert goal the panel shows the expert set; the day's one visit has come: the clock's last face and
# its alarm. The game holds there: the client walks out and the day ends at once after.
at_hold expert "the expert panel and the clock at its end" 900,30=$expert 60,60=$face9 100,10=$alarm
expect_line 20 "result 50 0 7"
echo "cafe_round: the HUD, the row and its bonus are drawn and played by real clicks"

# The debriefing: no award at 1.0 s, then one more a second from 2.0 s on, each icon and its ghost.
debriefing_has() {
    local name="$1" shown="$2" specs=(500,200=$debriefing 760,670=$button) i=0 award colour
    for award in "${awards[@]}"; do
        colour="award_$award"
        if (( i < shown )); then
            specs+=("$(( 162 + 160 * i )),350=${!colour}" "$(( 162 + 160 * i )),420=$ghost")
        else
            specs+=("$(( 162 + 160 * i )),350=$off" "$(( 162 + 160 * i )),420=$debriefing")
        fi
        i=$(( i + 1 ))
    done
    at_hold "debriefing+$name" "the debriefing with $shown awards" "${specs[@]}"
}
debriefing_has 100 0
debriefing_has 250 1
debriefing_has 350 2
debriefing_has 450 3
debriefing_has 550 4
debriefing_has 650 5
for award in "${awards[@]}"; do
    printed "trace reveal $award" || fail "the award $award was not revealed"
done
echo "cafe_round: the debriefing reveals the day's awards at their times"

x_end_session 20
echo "cafe_round: ok"

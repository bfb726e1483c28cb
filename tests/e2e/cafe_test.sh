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
x_test cafe "window manager=wm.log"

x_need import python3

content="$home/content"
cp -r "$fixture" "$content"
mkdir -p "$content/anm"
heroine=200,60,60 client=60,160,60 cook=60,90,200 counter=220,200,40 floor=40,40,40

# flat PART WIDTH HEIGHT R,G,B SKIN... -- ORIENT... -- ANIM...: one looping one-frame record per combination, the
# square standing on the item's position.
flat() {
    local part="$1" w="$2" h="$3" rgb="$4"
    shift 4
    local skins=() orients=() anims=() list=skins
    for word in "$@"; do
        if [[ "$word" == "--" ]]; then
            [[ "$list" == skins ]] && list=orients || list=anims
            continue
        fi
        case "$list" in
            skins) skins+=("$word") ;;
            orients) orients+=("$word") ;;
            anims) anims+=("$word") ;;
        esac
    done
    x_png "$content/$part.png" "$w" "$h" "$rgb,255"
    local text="$home/$part.txt" skin orient anim
    : > "$text"
    for skin in "${skins[@]}"; do
        for orient in "${orients[@]}"; do
            for anim in "${anims[@]}"; do
                [[ "$skin" == "-" ]] && skin=""
                [[ "$orient" == "-" ]] && orient=""
                printf 'record %s%s%s%s\nimage %s.png\nmode loop\nfps 10\nframe 0 0 %d %d %d %d\n' \
                    "$part" "$skin" "$orient" "$anim" "$part" "$w" "$h" $(( -w / 2 )) $(( -h )) >> "$text"
            done
        done
    done
    "$anm" build "$text" "$content/anm/$part.anm" || fail "the anm tool could not build $part"
}

flat boss 40 140 "$heroine" - -- - b t l r tl tr bl br -- boss_idle_empty1 boss_idle_empty2 boss_idle_full \
    boss_idle_second boss_idle_full_second boss_move_empty boss_move_full boss_move_second boss_move_full_second \
    boss_take_item take_brush make_trash
flat client 40 80 "$client" - a -- - b -- direct_green direct_yellow idle_green idle_yellow idle_red \
    idle_thinking discontent go_happy go_unhappy scandal
flat worker 40 100 "$cook" - cook -- - b -- idle idle_green switch_work switch_idle cooking_idle cooking_process_01 \
    cooking_process_02 cooking_process_03 ready_green_begin ready_green_action ready_green_end direct_character \
    idle_broken_workplace
flat counter 120 50 "$counter" - -- - -- idle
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
wait_until 20 "the heroine between the client and the counter" x_screen_has "$wx" "$wy" \
    500,240=$client 500,280=$heroine 500,350=$heroine 500,395=$counter 500,430=$counter 300,250=$cook \
    700,600=$floor 600,270=$floor

# The cook's table: she starts the cook and stands in front of it.
click 260 350
expect_line 10 "cook working"
wait_until 20 "the heroine in front of the cook" x_screen_has "$wx" "$wy" \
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

# Sourced by the journey's scripts after xvfb_helper.sh: the game driven by real X input, widgets clicked by their
# names at the places the content's own cfg/ui.xml gives them (ui_place.py), the day's items at their click
# regions in the fixture's scene, each step waiting for what it leads to (with QUILLORY_DEBUG the game writes the
# events of play as "play:" lines and its screens as "screen:" lines). Needs $program, $home, $here, $content and
# a function shot NAME (a screenshot, or nothing).
# start_game [ARGUMENT...]: the program started, its window found and focused once its main menu shows.
start_game() {
    "$program" "$@" > "$home/out" 2> "$home/err" &
    pid=$!
    x_focus_game
    sleep 0.5
}
# click X Y: a click at a point of the game's screen.
click_at() {
    # Without --sync: a pointer already there sends no motion to wait for.
    xdo mousemove --window "$wid" "$1" "$2" || fail "xdotool could not move the pointer"
    sleep 0.15
    xdo click 1 || fail "xdotool could not click"
}
# place PATH: `at` is the centre "X Y" of a widget of the interface, by its dialog and names (see ui_place.py),
# looked up once a run.
declare -A _places=()
place() {
    if [[ -z "${_places[$1]:-}" ]]; then
        _places[$1]="$(python3 "$here/ui_place.py" "$content/cfg/ui.xml" "$1")" || fail "no widget '$1' in the interface"
    fi
    at="${_places[$1]}"
}
# click PATH: a click on that widget.
click() {
    local x y at
    place "$1"
    read -r x y <<< "$at"
    [[ -n "$x" && -n "$y" ]] || fail "no place for '$1'"
    click_at "$x" "$y"
}
# item NAME: the centre of an item's click region in the day's scene.
item() {
    python3 "$here/ui_place.py" --item "$content/cfg/scene_min.xml" "$1" || fail "no item '$1' in the scene"
}
played() { grep -q "^play: $1" "$home/err"; }
# shown SCREEN: the game last told that screen as shown (QUILLORY_DEBUG prints "screen: NAME shown|hidden").
shown() { [[ "$(grep "^screen: $1 " "$home/err" | tail -n 1)" == "screen: $1 shown" ]]; }
# click_then PATH WHAT COMMAND...: clicks the widget until the command is true (WHAT names it in a failure); a click
# the game was too busy to take is repeated only after a wait long enough for a slow transition.
click_then() {
    local path=$1 what=$2 tries
    shift 2
    for tries in 1 2 3; do
        click "$path"
        wait_for 10 "$@" && return 0
    done
    fail "no $what after clicks on $path"
}
# click_to PATH SCREEN: clicks the widget until the screen comes, and waits for the screen's own show effect.
click_to() {
    click_then "$1" "screen '$2'" shown "$2"
    sleep 1
}
wait_play() { wait_until "$1" "the event '$2'" played "$2"; }

# click_until SECONDS EVENT ITEM: clicks the item once a second until the event is played (a client walks to her
# place first, a product takes its time).
click_until() {
    local x y
    read -r x y <<< "$(item "$3")"
    wait_for "$1" _clicked_until "$2" "$x" "$y" || fail "no '$2' after clicks on $3 at $x,$y"
}
_clicked_until() {
    played "$1" && return 0
    click_at "$2" "$3"
    wait_for 1 played "$1"
}

# first_evening: with the program started fresh (start_game), a new profile typed in, day 1 of the career played by
# clicks to its end, the career map seen with day 2 open, the music volume changed in the options, and quit; the
# program's end awaited and its status checked.
first_evening() {
    local sx sy sw sh status
    shot "name-panel"
    xdo type --delay 40 "Mira" || fail "could not type"
    xdo key Return
    sleep 1
    shot "main-menu"

    click_to main_menu/career career
    shot "career"
    click_then career_menu/play_button "level start" played "level start 1"   # play the selected day (day 1)
    wait_until 60 "the day to load" eval 'shown board && ! shown load_screen'
    sleep 1.5
    shot "briefing"
    click_then briefing_dialog/start "start of the day" played "briefing start"
    sleep 2.5
    shot "level"
    click hud/skip_tutorial_dlg/skip   # skip the first day's hints
    sleep 1.5
    shot "hints-skipped"

    # The day: the client's place, the cook, the product, the client.
    wait_play 20 "arrive"
    click_until 30 "order" client_place01
    shot "ordered"
    click_until 20 "work" table01
    wait_play 30 "ready"
    click_until 20 "take" table01
    click_until 30 "pay" client_place01
    shot "paid"
    wait_play 60 "level end result 1"
    sleep 3
    shot "debriefing"
    click debriefing_dialog/menu
    wait_play 10 "menu"
    wait_for 20 shown main_menu || fail "no main menu after the day"
    sleep 1
    shot "menu-after-the-day"
    click_to main_menu/career career   # the career map: day 2 open now
    shot "career-after"
    click_to career_menu/back_button main_menu   # back to the menu
    shot "menu-again"

    click_to main_menu/settings options
    shot "options"
    # A press on the music slider sets its value where it lands (there is no dragging): four fifths of the way.
    read -r sx sy sw sh <<< "$(python3 "$here/ui_place.py" "$content/cfg/ui.xml" options/musvol_slider --rect)" ||
        fail "no music slider in the options"
    click_at $((sx + sw * 4 / 5)) $((sy + sh / 2))
    sleep 0.3
    shot "options-moved"
    click options/apply
    wait_for 10 eval '! shown options' || fail "the options stayed after apply"
    sleep 0.5
    click main_menu/quit
    sleep 1
    shot "quit-question"
    click dialogbox_2button/btn_yes
    wait_until 20 "the program to end on quit" eval '! kill -0 "$pid" 2>/dev/null'
    status=0
    wait "$pid" || status=$?
    pid=""
    [[ "$status" -eq 0 ]] || fail "exit code $status"
}

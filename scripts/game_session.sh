# shellcheck shell=bash
# Sourced by the scripts that drive the real game on a private X server (screenshots, measure-game): the build
# tree's program and pack, a private X server with a window manager, and the player's clicks by widget name.
#
#   game_session NAME BUILD_TREE   the program ($program) and its pack, the pack unpacked to read its layout
#                                  ($ui, $scene), the private environment (tests/e2e/xvfb_helper.sh) and a
#                                  1280 x 1024 X server with its window manager; the save file in $save
#   start_game                     starts the program, waits for its main menu and focuses its window ($wid); its
#                                  errors, each line stamped with the milliseconds since the start, go to
#                                  $home/err.stamped, unstamped to $home/err; when it ends, its own peak
#                                  resident memory in kB (the kernel's VmHWM of the game, as it tells it at its
#                                  end; not its 3-D test child's, which GNU time -v would report) to $home/peak
#   stop_game                      ends it as the desktop's session end does (it saves and quits)
#   new_player NAME                types a new profile's name into the first start's question
#   open_days N                    the save file's first profile may play days 1..N (the program is not running)
#   click PATH, click_at X Y       clicks a widget by its dialog and names (tests/e2e/ui_place.py), or a point
#   click_to PATH CHECK...         clicks the widget until the check holds
#   shown SCREEN, played EVENT     the game last told that screen as shown; it played that event
#   play_day N                     from the main menu: the career map, career day N on its café's tab, its
#                                  load and briefing (the commands in $before_load and $after_load, if set, run
#                                  just before the click that starts the load and once it is done); play_busy
#                                  then clicks that café's room
#   play_busy SECONDS [CHECK...]   clicks the guests, the counters and the tables in turn, for the seconds or
#                                  until the check holds
#   play_well SECONDS              serves the guests of the day shown for the seconds, as a quick player would
#                                  (tests/e2e/cafe_player.py, which reads the game's "play:" lines)
here_session="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
e2e="$here_session/../tests/e2e"
source "$e2e/xvfb_helper.sh"

game_session() {
    local build="$2"
    x_test "$1" "window manager=wm.log"
    x_need xdotool import python3
    program="$build/shell/quillory"
    local pak="$build/tools/pak"
    [[ -x "$program" ]] || fail "no program at $program"
    [[ -f "$build/shell/data.pak" && -f "$build/shell/loc.pak" ]] || fail "no data.pak and loc.pak beside $program"
    [[ -f "$pak" && -x "$pak" ]] || fail "no pak tool in $build/tools (build the target pak)"
    local content="$home/content"
    mkdir -p "$content"
    "$pak" extract "$build/shell/data.pak" "$content" > /dev/null || fail "could not unpack data.pak"
    ui="$content/cfg/ui.xml"
    scene="$content/cfg/scene_cafe1.xml"
    [[ -f "$ui" && -f "$scene" ]] || fail "the pack has no cfg/ui.xml or cfg/scene_cafe1.xml"
    x_private_env
    export QUILLORY_NONINTERACTIVE=1 QUILLORY_DEBUG=1
    save="$XDG_DATA_HOME/Tarvik Games/Quillory/pref.dat"
    x_start 1280x1024x24
    x_start_wm
}

# The program's errors, each line stamped with the milliseconds since the program was started, the ending
# signals passed on to it, and its own peak resident memory written when it ends (its "Peak Memory" line; the
# children's peak, which holds its 3-D test child's, only when it told none). The wall-clock time of its start, in
# milliseconds, goes to $home/started: the stamp of a moment the script notes itself (a click) is
# (EPOCHREALTIME in ms) - that.
_stamp_errors() {
    exec python3 -u -c '
import re, resource, signal, subprocess, sys, time
start = time.monotonic()
with open(sys.argv[4], "w") as started:
    started.write("%d\n" % (time.time() * 1000))
child = subprocess.Popen(sys.argv[5:], stderr=subprocess.PIPE)
for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(number, lambda n, f: child.send_signal(n))
own_peak = None
with open(sys.argv[1], "w") as plain, open(sys.argv[2], "w") as stamped:
    for line in iter(child.stderr.readline, b""):
        text = line.decode("utf-8", "replace")
        stamped.write("%d\t%s" % ((time.monotonic() - start) * 1000, text))
        stamped.flush()
        plain.write(text)
        plain.flush()
        told = re.match(r"Peak Memory += (\d+) kB", text)
        if told:
            own_peak = int(told.group(1))
code = child.wait()
with open(sys.argv[3], "w") as peak:
    peak.write("%d\n" % (own_peak if own_peak is not None else resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
sys.exit(code)' "$home/err" "$home/err.stamped" "$home/peak" "$home/started" "$@"
}

# now_stamp: this moment as a stamp of the program's errors (milliseconds since it was started).
now_stamp() { echo $(( ${EPOCHREALTIME/./} / 1000 - $(cat "$home/started") )); }

start_game() {
    : > "$home/err"
    _stamp_errors "$program" > "$home/out" &
    pid=$!
    x_focus_game
    sleep 1
}

stop_game() {
    kill -TERM "$pid"
    wait_until 20 "the program to end" eval '! kill -0 "$pid" 2>/dev/null'
    wait "$pid" || fail "the program ended with status $?"
    pid=""
}

new_player() {
    xdo type --delay 40 "$1" || fail "could not type"
    xdo key Return
    sleep 1.5
}

# The progress of the first profile record (see shell/save/profile_record.h).
open_days() {
    python3 - "$save" "$1" <<'PY' || fail "could not open the days in the save file"
import struct, sys
path, days = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
header, tables, record, progress_at = 40, 2 * 14 * 260, 980, 292
assert len(data) >= header + tables + record, "no profile in the save file"
struct.pack_into("<i", data, header + tables + progress_at, days)
open(path, "wb").write(bytes(data))
PY
}

click_at() {
    xdo mousemove --window "$wid" "$1" "$2" || fail "xdotool could not move the pointer"
    sleep 0.15
    xdo click 1 || fail "xdotool could not click"
}

# Each widget's place is looked up once a run.
declare -A _places=()
click() {
    local x y
    if [[ -z "${_places[$1]:-}" ]]; then
        _places[$1]="$(python3 "$e2e/ui_place.py" "$ui" "$1")" || fail "no widget '$1' in the interface"
    fi
    read -r x y <<< "${_places[$1]}"
    click_at "$x" "$y"
}

shown() { [[ "$(grep "^screen: $1 " "$home/err" | tail -n 1)" == "screen: $1 shown" ]]; }
played() { grep -q "^play: $1" "$home/err"; }

# A click the game was busy for is repeated.
click_to() {
    local path=$1
    shift
    for _ in 1 2 3; do
        click "$path"
        wait_for 10 "$@" && return 0
    done
    fail "nothing came of clicks on $path"
}

play_day() {
    local cafe day
    # The café of the career day and its day there (content/tables/career_layout.txt): each café's tab numbers
    # its own days.
    read -r cafe day <<< "$(awk -v level="$1" '!/^#/ && NF == 2 {
        if (level <= $2) { printf "%d %02d\n", $1, level; exit } level -= $2 }' \
        "$here_session/../content/tables/career_layout.txt")"
    [[ -n "$day" ]] || fail "no career day $1"
    # play_busy clicks the places of that café's room.
    scene="${scene%/*}/scene_cafe$cafe.xml"
    click_to main_menu/career shown career
    sleep 1
    click "career_menu/cafe${cafe}_button"
    sleep 1
    click "career_menu/day_button_$day"
    sleep 1
    [[ -z "${before_load:-}" ]] || "$before_load"
    click_to career_menu/play_button played "level start $1 "
    wait_until 60 "the day to load" eval 'shown board && ! shown load_screen'
    [[ -z "${after_load:-}" ]] || "$after_load"
    sleep 1.5
    click_to briefing_dialog/start played "briefing start"
}

play_busy() {
    local places=() name place end seconds=$1
    shift
    for name in client_place01 table01 client_place02 table02 client_place03 table03 client_sit_place01 \
                client_sit_place02; do
        places+=("$(python3 "$e2e/ui_place.py" --item "$scene" "$name")") || fail "no place '$name' in the scene"
    done
    end=$((SECONDS + seconds))
    while (( SECONDS < end )); do
        (( $# == 0 )) || ! "$@" || return 0
        for place in "${places[@]}"; do
            # shellcheck disable=SC2086
            click_at $place
            sleep 0.8
        done
    done
}

# The player ends with 1 when the seconds have run before the day's end.
play_well() {
    local status=0
    python3 "$e2e/cafe_player.py" --log "$home/err" --content "$home/content" --window "$wid" --seconds "$1" ||
        status=$?
    (( status <= 1 )) || fail "the player could not play the day shown"
}

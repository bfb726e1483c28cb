#!/usr/bin/env bash
# Asks the program for its usage and version and gives it a word it does not know: each ends at once, with its
# answer on the right stream and status, and nothing written in the user's folders; ./play answers the same. Then starts the program on
# the headless driver, waits for it to mark its run in the settings, ends the session with SIGTERM and
# expects a clean exit with the settings written, and nothing said on standard error: developer diagnostics
# wait for QUILLORY_DEBUG, and a normal run has no error to tell. The program's own instance name is held all
# the while, as a copy of the game the user has open holds it: the run, under a name of its own, must not
# take that copy for itself already running.
set -euo pipefail
program="$1"
source "$(dirname "$0")/patience.sh"
home="$(mktemp -d)"
pid=""
holder=""
cleanup() {
    if [[ -n "$pid" ]]; then kill -9 "$pid" 2>/dev/null || true; fi
    if [[ -n "$holder" ]]; then kill -9 "$holder" 2>/dev/null || true; fi
    rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 1' TERM INT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLORY_NONINTERACTIVE=1
export QUILLORY_INSTANCE="e2e-quillory.$$"

# The game's own name ("<product>Mutex.<uid>" in the abstract socket namespace), held and listened on; if
# the bind fails a copy of the game really is open and holds it. The holder goes with this script, however
# it ends: a name left held would keep the user's game from starting.
python3 -c '
import os, socket, time
parent = os.getppid()
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
try:
    s.bind("\0QuilloryMutex.%d" % os.getuid())
    s.listen(8)
except OSError:
    pass
print("held", flush=True)
while os.getppid() == parent:
    time.sleep(0.2)
' > "$home/holder" &
holder=$!
disown "$holder"  # killed by id on the way out; no job notice
wait_until 30 "the instance name to be held" grep -q "^held" "$home/holder"

# ask EXPECTED_STATUS ARGUMENT...: the program's answer to its arguments, before it reads or writes anything.
ask() {
    local expected=$1 status=0
    shift
    patient 20 "$program" "$@" > "$home/out" 2> "$home/err" || status=$?
    [[ "$status" -eq "$expected" ]] || { echo "$* ended with $status, not $expected"; cat "$home/err"; exit 1; }
    [[ ! -e "$XDG_DATA_HOME" && ! -e "$XDG_CONFIG_HOME" ]] || { echo "$* wrote files"; find "$home"; exit 1; }
}
ask 0 --help
grep -q "^Usage: quillory" "$home/out" && [[ ! -s "$home/err" ]] || { echo "no usage"; exit 1; }
ask 0 --version
grep -Eq "^quillory [0-9]+\.[0-9]+" "$home/out" && [[ ! -s "$home/err" ]] || { echo "no version"; exit 1; }
ask 2 -screensaver --fullscreen
[[ ! -s "$home/out" ]] && grep -q "unknown option '--fullscreen'" "$home/err" || { echo "no error"; exit 1; }
# ./play answers these itself before it installs or builds anything: in the program's own words.
play="$(cd "$(dirname "$0")/../.." && pwd)/play"
for words in "--help" "-h -play" "--version" "-screensaver --fullscreen" "-recnum=3 -x" "''"; do
    eval "set -- $words"
    status=0 expected=0
    "$program" "$@" > "$home/program.out" 2> "$home/program.err" || expected=$?
    patient 5 "$play" "$@" > "$home/play.out" 2> "$home/play.err" || status=$?
    [[ "$status" -eq "$expected" ]] && cmp -s "$home/play.out" "$home/program.out" &&
        cmp -s "$home/play.err" "$home/program.err" ||
        { echo "./play $words answers otherwise than the program:"; diff "$home/play.out" "$home/program.out";
          diff "$home/play.err" "$home/program.err"; exit 1; }
done
rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

settings="$XDG_CONFIG_HOME/Tarvik Games/Quillory/settings.reg"
"$program" > "$home/out" 2> "$home/err" &
pid=$!
marked() {
    grep -qsiF '"InProgress"=dword:00000001' "$settings" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "ended before it marked its run"; cat "$home/err"; exit 1; }
    return 1
}
wait_for 10 marked || { echo "the run was not marked"; cat "$home/err"; exit 1; }

sleep 1
kill -0 "$pid" 2>/dev/null || { echo "ended before it was asked to"; cat "$home/err"; exit 1; }
kill -TERM "$pid"
wait_gone 5 "$pid" || { echo "still running 5 s (times the patience) after SIGTERM"; exit 1; }
status=0
wait "$pid" || status=$?
pid=""
cat "$home/err" >&2
[[ "$status" -eq 0 ]] || { echo "exit code $status"; exit 1; }
[[ ! -s "$home/err" ]] || { echo "the program wrote to standard error unasked"; exit 1; }

[[ -f "$settings" ]] || { echo "no settings file"; find "$home"; exit 1; }
grep -qiF '"InProgress"=dword:00000000' "$settings" || { echo "run not marked clean:"; cat "$settings"; exit 1; }
# The end of the session saves the game.
[[ -s "$XDG_DATA_HOME/Tarvik Games/Quillory/pref.dat" ]] || { echo "no save file"; find "$home"; exit 1; }
echo "quillory: ok"

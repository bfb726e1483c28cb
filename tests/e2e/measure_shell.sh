#!/usr/bin/env bash
# Measures the game on the test fixtures (there is no game content yet); not part of ./check, which only builds
# what it runs. Two figures, with their goals:
#   - start to the main menu (goal <= 1 s): the real program on the shell's fixture content, on the headless
#     driver, from its start to its "Main menu shown" line (QUILLORY_DEBUG); the median of five starts. Where
#     no main menu shows (no splash that ends), the figure is the start to the end of loading, when the splash
#     comes up, and the script says so.
#   - peak resident memory of a played level (goal <= 150 MB): the real program through the first evening's run
#     (a fixture day played by real clicks on the game's own interface; where the content is built), and the café
#     fixture's day played alone by the café's end-to-end run; each peak read from the kernel when it ends.
# Usage: tests/e2e/measure_shell.sh BUILD_TREE     (a tree with quillory, cafe_app, pak and anm built)
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_TREE}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/../.." && pwd)"
program="$build/shell/quillory"
work="$(mktemp -d)"
pid=""
cleanup() {
    if [[ -n "$pid" ]]; then kill -9 "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

now_ms() { date +%s%3N; }

# One start: milliseconds from the start to the main menu (or to the end of loading, marked with "*").
one_start() {
    local run="$work/run.$1"
    mkdir -p "$run"
    local start end line=""
    start=$(now_ms)
    XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        QUILLORY_NONINTERACTIVE=1 QUILLORY_DEBUG=1 QUILLORY_INSTANCE="measure.$$.$1" \
        QUILLORY_DATA_DIR="$source_root/tests/fixtures/shell" "$program" > "$run/out" 2> "$run/err" &
    pid=$!
    # Five seconds at most (timed here, not counted in passes: each pass costs a few processes).
    while (( $(now_ms) - start < 5000 )); do
        if grep -qs "^Main menu shown" "$run/err"; then line=menu; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    end=$(now_ms)
    if [[ -z "$line" ]] && grep -qs "^Resource Loading Time" "$run/err"; then
        # No menu within 5 s: the end of loading stands in (timed by the program from its start).
        line=loading
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
    case "$line" in
        menu) echo "$(( end - start ))" ;;
        loading) echo "$(sed -n 's/^Resource Loading Time: \([0-9]*\).*/\1/p' "$run/err" | head -n 1)*" ;;
        *) echo "failed"; cat "$run/err" >&2 ;;
    esac
}

starts=()
for i in 1 2 3 4 5; do starts+=("$(one_start "$i")"); done
median="$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)"
echo "start to the main menu, five starts (ms): ${starts[*]}"
if [[ "$median" == *"*" ]]; then
    echo "start to the main menu: no main menu showed; start to the end of loading, median ${median%\*} ms (goal <= 1000)"
else
    echo "start to the main menu: median $median ms (goal <= 1000)"
fi

# wrap PROGRAM PEAK_FILE: a program that runs PROGRAM with its arguments, passes the end signals on, and appends
# the peak resident memory (kB) of its run to PEAK_FILE when it ends.
wrap() {
    cat <<WRAP
#!/usr/bin/env bash
exec python3 -c '
import resource, signal, subprocess, sys
child = subprocess.Popen(sys.argv[2:])
for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(number, lambda n, f: child.send_signal(n))
code = child.wait()
with open(sys.argv[1], "a") as out:
    out.write("%d\\n" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(code)' "$2" "$1" "\$@"
WRAP
}

# The game itself through a played day, where the content is built: the first evening's run (its first start
# plays the fixture's day on the game's own interface).
if [[ -f "$build/shell/data.pak" ]]; then
    wrap "$program" "$work/game_peak_kb" > "$work/quillory_measured"
    chmod +x "$work/quillory_measured"
    if "$here/journey_test.sh" "$work/quillory_measured" "$build/tools/pak" "$build/tools/anm" "$build/shell" \
        "$source_root/tests/fixtures/cafe" > "$work/journey.log" 2>&1 && [[ -s "$work/game_peak_kb" ]]; then
        peak_kb="$(head -n 1 "$work/game_peak_kb")"
        echo "peak resident memory of the game through a played day: $(( peak_kb / 1024 )) MB ($peak_kb kB; goal <= 150 MB)"
    else
        tail -n 30 "$work/journey.log"
        echo "peak resident memory of the game through a played day: the run failed"
    fi
fi

# The played level alone: the café's end-to-end run with its program wrapped, so that its peak is read when it ends.
wrapper="$work/cafe_app_measured"
cat > "$wrapper" <<WRAP
#!/usr/bin/env bash
exec python3 -c '
import resource, signal, subprocess, sys
child = subprocess.Popen(sys.argv[2:])
for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(number, lambda n, f: child.send_signal(n))
code = child.wait()
with open(sys.argv[1], "w") as out:
    out.write("%d\n" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(code)' "$work/cafe_peak_kb" "$build/tests/e2e/cafe_app" "\$@"
WRAP
chmod +x "$wrapper"
if "$here/cafe_test.sh" "$wrapper" "$build/tools/anm" "$source_root/tests/fixtures/cafe" > "$work/cafe.log" 2>&1 &&
   [[ -s "$work/cafe_peak_kb" ]]; then
    peak_kb="$(cat "$work/cafe_peak_kb")"
    echo "peak resident memory of a played level: $(( peak_kb / 1024 )) MB ($peak_kb kB; goal <= 150 MB)"
else
    cat "$work/cafe.log"
    echo "peak resident memory of a played level: the level's run failed"
    exit 1
fi

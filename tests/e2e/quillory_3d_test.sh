#!/usr/bin/env bash
# The real program's capability test on a private X server, three times:
# - with no usable GL driver (GLX cannot make a context and the server answers with an X error): the window
#   comes up on the 2-D road and the program ends cleanly;
# - with the machine's software GL, which the test refuses: the 2-D road, and the running program holds no
#   GL driver (the test ran in a child process) and stays small;
# - with the software GL allowed: the 3-D road, and again a clean end.
# Every wait has a limit; every process is killed by its id on every way out.
set -euo pipefail
program="$1"
source "$(dirname "$0")/xvfb_helper.sh"
x_test quillory_3d "errors of the earlier runs=all.err" "GL libraries mapped=gl_maps"

x_need xdotool
x_private_env
# The display names its road on the diagnostic output only when asked to.
export QUILLORY_NONINTERACTIVE=1 QUILLORY_DEBUG=1
x_start 1280x1024x24
x_start_wm

# What a process on the 2-D road may not hold: a GL driver, its compiler, the GL libraries.
gl_libraries='_dri\.so|libLLVM|libgallium|libGLX_mesa|libEGL_mesa|libglapi|/libGL\.so'
# The peak resident memory allowed on the 2-D road with no content (sanitized programs are far larger).
max_rss_kb=40960

_quillory_window() { [[ -n "$(xdo search --onlyvisible --name '^Quillory$' 2>/dev/null | head -n 1)" ]]; }

window_shown() {
    _quillory_window && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
    return 1
}

# run LABEL ROAD [VARIABLE=VALUE]...: starts the program with those variables, waits for its window and for the
# test's line naming ROAD, and leaves it running in `pid`.
run() {
    local label="$1" road="$2" try
    shift 2
    for (( try = 1; ; try++ )); do
        echo "--- $label" >> "$home/all.err"
        env "$@" "$program" >"$home/out" 2>"$home/err" &
        pid=$!
        wait_until 120 "the window ($label)" window_shown
        x_3d_verdict 40 "$try" && break
    done
    grep -Eq "^3-D test: .* -> $road\$" "$home/err" || fail "$label: not on the $road road"
}

# Ends the program with SIGTERM: exit code 0 and the run marked as ended cleanly.
end_cleanly() {
    kill -TERM "$pid"
    wait_until 60 "the program to end ($1)" eval '! kill -0 "$pid" 2>/dev/null'
    local status=0
    wait "$pid" || status=$?
    pid=""
    cat "$home/err" >> "$home/all.err"
    (( status == 0 )) || fail "$1: exit code $status"
    grep -qiF '"InProgress"=dword:00000000' "$XDG_CONFIG_HOME/Tarvik Games/Quillory/settings.reg" ||
        fail "$1: the run was not marked as ended"
}

run "no GL driver" 2-D LIBGL_DRIVERS_PATH=/nonexistent
grep -q "^3-D test: 3-D test process ended" "$home/err" || fail "no GL driver: the test's failure is not named"
end_cleanly "no GL driver"
echo "quillory 3-D: with no GL driver the window shows on the 2-D road and the program ends cleanly"

# Without the developer's diagnostics, the failing driver's complaints in the test's child reach nobody.
echo "--- no GL driver, quiet" >> "$home/all.err"
env -u QUILLORY_DEBUG LIBGL_DRIVERS_PATH=/nonexistent "$program" >"$home/out" 2>"$home/err" &
pid=$!
wait_until 60 "the window (no GL driver, quiet)" window_shown
end_cleanly "no GL driver, quiet"
if grep -Eq "libGL error|X Error" "$home/err"; then
    fail "no GL driver, quiet: the GL library's complaints reach standard error unasked"
fi
echo "quillory 3-D: with no GL driver and no diagnostics asked for, standard error stays quiet"

run "software GL refused" 2-D
if grep -Eq "$gl_libraries" "/proc/$pid/maps"; then
    grep -E "$gl_libraries" "/proc/$pid/maps" > "$home/gl_maps"
    fail "software GL refused: GL libraries are mapped into the 2-D road's process"
fi
rss_kb="$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")"
if grep -Eq 'lib(a|t|ub)san' "/proc/$pid/maps"; then
    echo "quillory 3-D: peak ${rss_kb} kB under a sanitizer, not judged"
elif (( rss_kb > max_rss_kb )); then
    fail "software GL refused: peak resident memory ${rss_kb} kB, more than ${max_rss_kb} kB"
fi
end_cleanly "software GL refused"
echo "quillory 3-D: software GL refused, no GL library in the process, peak ${rss_kb} kB"

run "software GL allowed" 3-D QUILLORY_ALLOW_SOFTWARE_GL=1
end_cleanly "software GL allowed"
echo "quillory 3-D: ok"

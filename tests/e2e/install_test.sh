#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the program, the desktop's menu entry and icon land where the
# freedesktop conventions look, and the installed program, started from another working folder with content in
# its install's data folder, finds that content, runs and ends cleanly on SIGTERM with its save file written.
# Usage: install_test.sh BUILD_TREE PAK_TOOL FIXTURE_CONTENT
set -euo pipefail
source "$(dirname "$0")/patience.sh"
build="$1"
pak="$2"
fixture="$3"
home="$(mktemp -d)"
pid=""
cleanup() {
    if [[ -n "$pid" ]]; then kill -9 "$pid" 2>/dev/null || true; fi
    rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 1' TERM INT
fail() { echo "install: $*"; exit 1; }

prefix="$home/prefix"
cmake --install "$build" --prefix "$prefix" > "$home/install.log" || { cat "$home/install.log"; fail "install failed"; }

program="$prefix/bin/quillory"
desktop="$prefix/share/applications/quillory.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/quillory.svg"
[[ -x "$program" ]] || fail "no program at $program"
[[ -f "$desktop" ]] || fail "no desktop entry at $desktop"
[[ -f "$icon" ]] || fail "no icon at $icon"
grep -qx "Exec=quillory" "$desktop" || fail "the desktop entry does not start the program by its name"
grep -qx "Icon=quillory" "$desktop" || fail "the desktop entry does not name the icon"
grep -q "<svg" "$icon" || fail "the icon is not a picture"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
fi

# The content build's archives go into the install's data folder; a tree built without them gets the fixture's,
# packed the same way.
if [[ ! -f "$prefix/share/quillory/data.pak" ]]; then
    mkdir -p "$prefix/share/quillory"
    "$pak" build "$fixture" "$prefix/share/quillory/data.pak" > /dev/null || fail "could not pack the fixture"
fi

mkdir -p "$home/elsewhere"
cd "$home/elsewhere"
env -u QUILLORY_DATA_DIR XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=dummy QUILLORY_NONINTERACTIVE=1 QUILLORY_INSTANCE="e2e-install.$$" QUILLORY_DEBUG=1 \
    "$program" > "$home/out" 2> "$home/err" &
pid=$!
loaded() { grep -qs "^Resource Loading Time" "$home/err" || { kill -0 "$pid" 2>/dev/null && return 1; }; }
wait_for 30 loaded || true
grep -q "^Quillory: content from $prefix/bin/../share/quillory\|^Quillory: content from $prefix/share/quillory" \
    "$home/err" || { cat "$home/err"; fail "the installed program did not find its content"; }
grep -qs "^Resource Loading Time" "$home/err" || { cat "$home/err"; fail "the installed program did not load"; }
kill -TERM "$pid"
wait_gone 10 "$pid" || fail "still running 10 s (times the patience) after SIGTERM"
status=0
wait "$pid" || status=$?
pid=""
[[ "$status" -eq 0 ]] || { cat "$home/err"; fail "exit code $status"; }
[[ -s "$home/data/Tarvik Games/Quillory/pref.dat" ]] || fail "no save file"
echo "install: ok"

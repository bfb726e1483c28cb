#!/usr/bin/env bash
# Runs the spine application on the headless driver: a clean run that clicks its panel and saves its settings,
# then a run killed mid-way, then a start that must see the unclean end.
set -euo pipefail
app="$1"
source "$(dirname "$0")/patience.sh"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLORY_NONINTERACTIVE=1
# An instance name of this run's own: another run of the test is not taken for this one already running.
export QUILLORY_INSTANCE="e2e-spine.$$"
settings="$XDG_CONFIG_HOME/PlixTest/Spine/settings.reg"

out="$(patient 60 "$app" run)"
echo "$out"
grep -q "loaded previous-run-clean=1" <<<"$out"
grep -q "clicked=1 progress-monotonic=1 progress=1.00 finished-on-main=1 cursor-thread-ended=1" <<<"$out"
grep -q "^exit$" <<<"$out"
for value in '"MusicVolume"=dword:00000055' '"SfxVolume"=dword:00000055' '"Muted"=dword:00000000' \
             '"ScreenMode"=dword:00000000' '"InProgress"=dword:00000000' '"WaitForVSync"=dword:00000000'; do
    grep -qiF "$value" "$settings" || { echo "missing $value in:"; cat "$settings"; exit 1; }
done

# A run that dies without saving. It is started directly (not under timeout, whose death would leave it
# running) and killed on every way out of this script.
"$app" hang > "$home/hang.out" &
pid=$!
trap 'kill -9 "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
wait_until 30 "the hanging run to load" grep -q "^loaded" "$home/hang.out"
kill -9 "$pid"
wait "$pid" || true
grep -qiF '"InProgress"=dword:00000001' "$settings"

out="$(patient 60 "$app" run)"
grep -q "loaded previous-run-clean=0" <<<"$out"
echo "spine: ok"

# Sourced by the journey's scripts (it brings xvfb_helper.sh and cafe_flat_art.sh with it): their shared arguments,
# and the game's content as loose files in $content, from the archives in $archives, with its day 1 replaced by the
# café fixture's day ($fixture) with flat-colour people and a patient client.
here_journey="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here_journey/xvfb_helper.sh"
source "$here_journey/cafe_flat_art.sh"

# journey_arguments PROGRAM PAK_TOOL ANM_TOOL ARCHIVE_FOLDER CAFE_FIXTURE [...]: the first five of a journey
# script's arguments into $program, $pak, $anm, $archives and $fixture.
journey_arguments() {
    program="$1" pak="$2" anm="$3" archives="$4" fixture="$5"
}

journey_content() {
    mkdir -p "$content"
    "$pak" extract "$archives/data.pak" "$content" > /dev/null || fail "could not unpack data.pak"
    "$pak" extract "$archives/loc.pak" "$content" > /dev/null || fail "could not unpack loc.pak"
    cp "$fixture/cfg/cfg.xml" "$fixture/cfg/scene_min.xml" "$content/cfg/"
    cp "$fixture/cfg/l002.xml" "$content/cfg/l001.xml"
    sed -i 's|<object name="counter"/>|<object name="counter" anim="idle"/>|' "$content/cfg/l001.xml"
    # A patient client: the day runs in real time.
    sed -i 's|client_patience_speed="5"|client_patience_speed="0.5"|' "$content/cfg/cfg.xml"
    rm -f "$content"/anm/boss.anm "$content"/anm/client.anm "$content"/anm/worker.anm "$content"/anm/counter.anm
    flat_scene
}

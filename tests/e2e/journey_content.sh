# Sourced by the journey's scripts after xvfb_helper.sh and cafe_flat_art.sh: the game's content as loose files in
# $content, from the archives in $archives, with its day 1 replaced by the café fixture's day ($fixture) with
# flat-colour people and a patient client. Needs $pak and $anm.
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

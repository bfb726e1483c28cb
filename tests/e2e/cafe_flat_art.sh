# Sourced by the café's end-to-end scripts after xvfb_helper.sh: flat-colour art for the café fixture's scene, made
# with the anm tool ($anm) into the content folder ($content).
#
#   flat PART W H R,G,B SKIN... -- ORIENT... -- ANIM...   one looping one-frame record per combination, the W x H
#                                 square of the colour standing on the item's position ("-" for an empty skin or
#                                 orientation)
#   flat_scene                    the heroine, the client, the cook and the counter of scene_min in the colours
#                                 $heroine, $client, $cook and $counter (the floor the programs draw is $floor)

heroine=200,60,60 client=60,160,60 cook=60,90,200 counter=220,200,40 floor=40,40,40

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

flat_scene() {
    mkdir -p "$content/anm"
    flat boss 40 140 "$heroine" - -- - b t l r tl tr bl br -- boss_idle_empty1 boss_idle_empty2 boss_idle_full \
        boss_idle_second boss_idle_full_second boss_move_empty boss_move_full boss_move_second boss_move_full_second \
        boss_take_item take_brush make_trash
    flat client 40 80 "$client" - a -- - b -- direct_green direct_yellow idle_green idle_yellow idle_red \
        idle_thinking discontent go_happy go_unhappy scandal
    flat worker 40 100 "$cook" - cook -- - b -- idle idle_green switch_work switch_idle cooking_idle \
        cooking_process_01 cooking_process_02 cooking_process_03 ready_green_begin ready_green_action \
        ready_green_end direct_character idle_broken_workplace
    flat counter 120 50 "$counter" - -- - -- idle
}

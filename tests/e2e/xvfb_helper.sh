# Sourced by the end-to-end scripts that need a private X server. Before sourcing, a script sets `home` (its
# temporary folder) and defines `fail MESSAGE...` (prints what it knows and exits non-zero). The helper keeps the
# ids of what it starts in `xvfb` and `wm`; `x_stop_all` (call it from the script's EXIT trap) ends both by id.
#
#   x_private_env                 XDG folders under $home, SDL on X11 with dummy sound, no host bus or Wayland
#   x_start WxHxDEPTH             starts Xvfb on a free display number and exports DISPLAY
#   x_start_wm                    starts a small window manager and waits until it answers
#   wait_until SECONDS WHAT CMD…  runs CMD every 50 ms until it succeeds, fails after SECONDS
#   x_stop PID                    asks a process to end, kills it if it does not within two seconds

xvfb="" wm=""

x_stop() {
    local p="$1" i
    [[ -n "$p" ]] || return 0
    kill -TERM "$p" 2>/dev/null || return 0
    for (( i = 0; i < 40; ++i )); do
        kill -0 "$p" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -9 "$p" 2>/dev/null || true
}

# The window manager first: it is a client of the server. A server asked to end removes its socket and lock.
x_stop_all() {
    x_stop "$wm"
    wm=""
    x_stop "$xvfb"
    xvfb=""
}

wait_until() {
    local deadline=$(( SECONDS + $1 )) what="$2"
    shift 2
    until "$@"; do
        (( SECONDS < deadline )) || fail "timed out waiting for $what"
        sleep 0.05
    done
}

x_private_env() {
    export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    unset WAYLAND_DISPLAY XAUTHORITY
    # No bus of the host: SDL would inhibit its screen saver and ask its input methods.
    export DBUS_SESSION_BUS_ADDRESS=disabled: DBUS_SYSTEM_BUS_ADDRESS=disabled:
}

_x_display_ready() {
    [[ -s "$home/display" ]] && return 0
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
    return 1
}

# The server picks a free display number itself and writes it out once it accepts clients; its output goes to
# $home/xvfb.log.
x_start() {
    command -v Xvfb >/dev/null || fail "Xvfb is missing (scripts/install-deps installs it)"
    rm -f "$home/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$home/display" >"$home/xvfb.log" 2>&1 &
    xvfb=$!
    disown "$xvfb"  # ended by id on the way out; no job notice
    wait_until 15 "the X server" _x_display_ready
    export DISPLAY=":$(tr -dc 0-9 < "$home/display")"
}

_x_wm_ready() { timeout -s KILL 5 xdotool get_num_desktops >/dev/null 2>&1; }

# Output of the window manager goes to $home/wm.log.
x_start_wm() {
    local tool
    for tool in evilwm xdotool; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
    done
    evilwm --fn fixed >"$home/wm.log" 2>&1 &
    wm=$!
    disown "$wm"
    wait_until 10 "the window manager" _x_wm_ready
}

# shellcheck shell=bash
# Sourced by the whole-program test scripts (xvfb_helper.sh brings it): waits on conditions whose limits stretch
# with the machine's load, so that a busy machine makes a test slower, never red.
#
# A limit names what a wait takes on a quiet machine, with room to spare. It is stretched by the patience: the
# whole number QUILLORY_E2E_PATIENCE (./check sets it for the sanitized tree, whose programs run several times
# slower) times the load on each processor this test may run on (the one-minute load average or the tasks ready
# to run now, whichever is more, over the processors of the test's affinity), taken anew at every check, so that a
# load that comes in the middle of a wait stretches it too.
#
#   patience                      sets `patience` to the factor of the moment (1 on a quiet machine)
#   wait_until SECONDS WHAT CMD…  runs CMD until it succeeds (every 50 ms at first, every 200 ms later); fails
#                                 ("timed out waiting for WHAT") once SECONDS times the patience have passed
#   wait_for SECONDS CMD…         the same, but false instead of failing
#   patient SECONDS CMD…          runs CMD under a timeout of SECONDS times the patience that kills it
#   wait_gone SECONDS PID         waits until the process has ended (false when it has not within the limit)
#
# A script that defines no `fail MESSAGE...` of its own gets one that prints the message and exits 1.

declare -F fail > /dev/null || fail() { echo "$*" >&2; exit 1; }

# The Python helpers run on the system's own interpreter where there is one: a version manager's wrapper found
# first on the PATH takes ten times as long to start, and a whole-program test starts Python hundreds of times.
if [[ -x /usr/bin/python3 && "$(command -v python3)" != /usr/bin/python3 ]]; then
    python3() { /usr/bin/python3 "$@"; }
    export -f python3
fi

_patience_base="${QUILLORY_E2E_PATIENCE:-1}"
[[ "$_patience_base" =~ ^[1-9][0-9]?$ ]] || _patience_base=1
_patience_cpus="$(nproc 2>/dev/null || echo 1)"
# However busy the machine, a wait ends: a hang still fails, and within the test's own time limit.
_patience_most=8

patience() {
    local average ready _ tasks load=1
    if read -r average _ _ ready _ < /proc/loadavg 2>/dev/null; then
        # Whole tasks, rounded up; the reader itself is one of those ready to run.
        tasks="${average%%.*}"
        [[ "$average" != *.* || "${average#*.}" =~ ^0*$ ]] || tasks=$(( tasks + 1 ))
        ready=$(( ${ready%%/*} - 1 ))
        (( ready <= tasks )) || tasks=$ready
        load=$(( (tasks + _patience_cpus - 1) / _patience_cpus ))
        (( load >= 1 )) || load=1
        (( load <= _patience_most )) || load=$_patience_most
    fi
    patience=$(( _patience_base * load ))
}

# A pause that starts no process: a read, with a time-out, from a pipe this shell holds both ends of, so that no
# byte and no end ever comes. A sleep program started at every check (twenty times a second, a fork and a start
# each) was a good part of what the test scripts themselves take of a busy machine's processors.
_patience_nap() {
    [[ -n "${_patience_pipe:-}" ]] || exec {_patience_pipe}<> <(:)
    read -rt "$1" -u "$_patience_pipe" _ || true
}

# Checks come every 50 ms for the first half second, then every 100 ms, and from the second second on every 200
# ms: most conditions hold within moments, and a long wait (a program loading) need not take the processor it
# waits for with its checks.
wait_for() {
    local limit=$1 start=$SECONDS checks=0
    shift
    until "$@"; do
        patience
        (( SECONDS - start < limit * patience )) || return 1
        if (( checks < 10 )); then _patience_nap 0.05
        elif (( checks < 25 )); then _patience_nap 0.1
        else _patience_nap 0.2
        fi
        checks=$(( checks + 1 ))
    done
}

wait_until() {
    local limit=$1 what=$2
    shift 2
    wait_for "$limit" "$@" || fail "timed out waiting for $what"
}

patient() {
    local limit=$1
    shift
    patience
    timeout -s KILL $(( limit * patience )) "$@"
}

_patience_gone() { ! kill -0 "$1" 2>/dev/null; }
wait_gone() { wait_for "$1" _patience_gone "$2"; }

#!/usr/bin/env bash
# The shipped program carries no test code: no function or object that one of the given libraries (the test
# doubles, the headless harness and its bots) defines is defined in the program as well.
# usage: no_test_code_test.sh PROGRAM LIBRARY...
set -euo pipefail
program="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Strong definitions only: weak ones are inline functions and template instances that headers give to both.
strong() { nm -C --defined-only "$1" | sed -n 's/^[0-9a-f]* [TDBR] //p' | sort -u; }

strong "$program" > "$work/program"
status=0
for library in "$@"; do
    strong "$library" > "$work/library"
    if [[ ! -s "$work/library" ]]; then
        echo "no symbols read from $library" >&2
        exit 1
    fi
    comm -12 "$work/library" "$work/program" > "$work/shared"
    if [[ -s "$work/shared" ]]; then
        echo "the program holds code of $(basename "$library"):" >&2
        cat "$work/shared" >&2
        status=1
    else
        echo "$(wc -l < "$work/library") symbols of $(basename "$library"), none in the program"
    fi
done
exit $status

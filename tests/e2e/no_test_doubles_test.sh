#!/usr/bin/env bash
# The shipped program carries no test double: no function or object that the test doubles' library defines
# is defined in the program as well.
set -euo pipefail
program="$1"
doubles="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Strong definitions only: weak ones are inline functions and template instances that headers give to both.
strong() { nm -C --defined-only "$1" | sed -n 's/^[0-9a-f]* [TDBR] //p' | sort -u; }

strong "$doubles" > "$work/doubles"
strong "$program" > "$work/program"
if [[ ! -s "$work/doubles" ]]; then
    echo "no symbols read from $doubles" >&2
    exit 1
fi
comm -12 "$work/doubles" "$work/program" > "$work/shared"
if [[ -s "$work/shared" ]]; then
    echo "the program holds test doubles:" >&2
    cat "$work/shared" >&2
    exit 1
fi
echo "$(wc -l < "$work/doubles") symbols of the test doubles, none in the program"

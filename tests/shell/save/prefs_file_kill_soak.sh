#!/usr/bin/env bash
# The save file's kill test at soak length: 1,000 kills of a program saving in a loop (the suite runs 100).
# Not run by the suite.
#   tests/shell/save/prefs_file_kill_soak.sh [BUILD_TREE] [KILLS]     e.g. ... build/check 1000
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build/check}
kills=${2:-1000}
cmake --build "$build" --target shell_tests
QUILLORY_SAVE_KILLS=$kills "$build/tests/shell/shell_tests" --gtest_filter='PrefsFileKill.*'

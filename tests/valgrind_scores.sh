#!/bin/sh
# Runs the table of the best games under valgrind's memcheck: its unit tests that stay
# in one process (reading, writing, keeping aside, failures, the game's entries) and
# the real program's -SCORES on a table of two configurations. Any invalid access or
# leak fails the run.
# Usage: valgrind_scores.sh UNIT_TESTS_BINARY VIERFALL_BINARY
# Exits 77 (skipped) when valgrind is not installed.

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is not installed: skipping the memcheck run of the table"
    exit 77
fi
set -e
check() {
    valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite,possible \
        --suppressions="$(dirname "$0")/valgrind-audio.supp" --error-exitcode=1 --quiet "$@"
}
check "$1" --gtest_brief=1 \
    --gtest_filter='*Score*:LoginName*:-*TwentyWriters*:*FileSystem*:*ReadOnlyPlace*:*EndSignals*'

data=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-memcheck.XXXXXX")
trap 'rm -rf "$data"' EXIT
mkdir "$data/vierfall"
cat >"$data/vierfall/scores" <<'TABLE'
vierfall scores 1
player 4x4x4x10 1,2,3,4,5,6,7,9,10,11,12 4,0 fall 12 57 3 123456 2026-12-24T18:30:05Z alice
assisted 3x3x3x8 1*2,4 0,500000 nofall 2 9 0 5000 2026-12-22T10:00:00Z bob
TABLE
out=$(env -u DISPLAY XDG_DATA_HOME="$data" valgrind --tool=memcheck --leak-check=full \
    --errors-for-leak-kinds=definite,possible --error-exitcode=1 --quiet "$2" -SCORES)
echo "$out"
echo "$out" | grep -q '^   1      12      3      57     2:03  2026-12-24 ..:..  alice$'

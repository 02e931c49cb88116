#!/bin/sh
# Runs the piece unit tests, and the two hundred games of -PLAY in one process, under
# valgrind's memcheck: any invalid access, and any leak after a piece is laid down,
# refused a move or destroyed, or after a game left for a new one, fails the run.
# Usage: valgrind_pieces.sh UNIT_TESTS_BINARY
# Exits 77 (skipped) when valgrind is not installed. The death tests are left out:
# their child processes end the program on purpose, with the half-built piece alive.

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is not installed: skipping the memcheck run of the piece tests"
    exit 77
fi
exec valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite,possible \
    --suppressions="$(dirname "$0")/valgrind-audio.supp" --error-exitcode=1 --quiet "$1" --gtest_filter='Piece*:PlayGames*:-*DeathTest*' --gtest_brief=1

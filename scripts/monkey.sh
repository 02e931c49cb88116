#!/usr/bin/env bash
# Plays the sanitizer build of the game with a seeded random stream of keys, mouse
# buttons, pointer motion and window resizes in a virtual X server of its own:
#   scripts/monkey.sh [seconds] [seed]      (60 seconds and a fresh seed by default)
# Fails on any AddressSanitizer, UndefinedBehaviorSanitizer or LeakSanitizer report,
# a crash, or a game that stops answering. The seed is printed; the events are
# logged to build-asan/monkey/events.log, and pictures of a failed final check land
# beside it.
set -euo pipefail
. "$(dirname "$0")/common.sh"

seconds=${1:-60}
seed=${2:-}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

"$ROOT/scripts/setup.sh"
configure_asan
build "$ASAN_DIR" vierfall monkey

out="$ASAN_DIR/monkey"
mkdir -p "$out"
# Its -PLAY games keep their table of the best games there, away from the player's own.
export XDG_DATA_HOME="$out/data"
cd "$out"
args=(--seconds "$seconds" --log "$out/events.log")
[ -n "$seed" ] && args+=(--seed "$seed")
exec "$ASAN_DIR/tests/stress/monkey" "${args[@]}"

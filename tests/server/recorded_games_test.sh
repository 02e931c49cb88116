#!/usr/bin/env bash
# Games recorded now by the real game in a virtual X server are true games to the
# server, with the figures the game's own summary line gives: the computer player's
# game (moves, turns, drops, layers removed, speed-ups) and a game of falls alone in
# the player's table, each ended with SIGTERM. It fails when the game's rules or its
# replays change and the server's play of them does not follow.
#   tests/server/recorded_games_test.sh GAME SERVER
set -euo pipefail
. "$(dirname "$0")/../../scripts/common.sh"

GAME=$1
SERVER=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-recorded.XXXXXX")
remove_at_exit "$dir"
start_xvfb 800x600 "$dir" recorded_games_test
mkdir -p "$XDG_CONFIG_HOME/vierfall"
printf 'pause-when-away = no\n' >"$XDG_CONFIG_HOME/vierfall/vierfall.conf"

# record NAME LINES PATTERN OPTIONS...: the game recorded into NAME.replay until the
# file holds LINES lines matching PATTERN, then ended by SIGTERM.
record() {
  local name=$1 lines=$2 pattern=$3
  shift 3
  "$GAME" "$@" -RECORD "$dir/$name.replay" >"$dir/$name.out" 2>&1 &
  local pid=$!
  kill_at_exit $pid
  local waited=0 count
  # No count (no file yet) is none.
  while count=$(grep -Ec -- "$pattern" "$dir/$name.replay" 2>/dev/null); [ "${count:-0}" -lt "$lines" ]; do
    if [ $waited -ge 600 ]; then
      echo "FAIL: $name: the game did not get to $lines lines of $pattern in 60 s" >&2
      cat "$dir/$name.out" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -TERM $pid
  local status=0
  wait_exit $pid 20 || status=$?
  # SIGTERM ends the game as Escape does, with 128 + 15.
  if [ $status -ne 143 ]; then
    echo "FAIL: $name: the game ended with status $status" >&2
    cat "$dir/$name.out" >&2
    return 1
  fi
}

record autoplay 200 ' drop$' -PLAY -AUTOPLAY 0 -SEED 7 -DIM 3 3 3 6 -FALLTIME 0 300000
# A deal of its own seed, so that the game lives to its third landing: a seed chosen
# at the start may deal a pile to the top before it.
record falls 3 ' land ' -PLAY -SEED 1 -DIM 3 3 3 8 -FALLTIME 0 50000

failed=0
for name in autoplay falls; do
  verdict=$("$SERVER" --verify "$dir/$name.replay" || true)
  summary=$(grep -E '^Layers removed: ' "$dir/$name.out" | tail -n 1)
  # "Layers removed: 17, level: 8, pieces: 144, time: 0:04" against
  # "...: 17 layers, 144 pieces, level 8, 4821 ms; ..."
  want=$(sed -E 's/^Layers removed: ([0-9]+), level: ([0-9]+), pieces: ([0-9]+),.*/\1 layers, \3 pieces, level \2,/' <<<"$summary")
  if [[ "$verdict" != *": a true game of "* ]] || [[ "$verdict" != *"$want"* ]] || [ -z "$summary" ]; then
    echo "FAIL: $name: the server says: $verdict; the game said: $summary" >&2
    failed=$((failed + 1))
  else
    echo "ok: $name: $verdict"
  fi
done
grep -q ': a true game of player ' <<<"$("$SERVER" --verify "$dir/falls.replay")" || { echo "FAIL: falls is not in the player's table" >&2; failed=$((failed + 1)); }
exit $failed

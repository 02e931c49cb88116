#!/usr/bin/env bash
# The autoplayer's table, in Markdown: whole games of vierfall-bot, seeds 1-20, a cap
# of 3000 pieces, each game a process of its own (BOT_JOBS, 8, at a time):
#   - the default board and kinds, 5 5 5 12, and 4 4 4 10 with kinds 1-7, with and
#     without the look ahead;
#   - the hard boards 3 3 3 8 with kinds 3 6 7 8 and 3 3 2 6 with kinds 1-7;
#   - short hard boards, the full player against the plain one, deal for deal.
#   scripts/bench_bot.sh BOT    (BOT: the vierfall-bot to run; raw output in build-bench/bench/bot/)
set -euo pipefail
. "$(dirname "$0")/common.sh"

BOT=${1:-$BENCH_DIR/vierfall-bot}
GAMES=${BOT_GAMES:-20}
CAP=${BOT_CAP:-3000}
BOT_JOBS=${BOT_JOBS:-8}
out="$BENCH_DIR/bench/bot"
mkdir -p "$out"

# row NAME ARGS...: one game a process, then one table row.
row() {
  local name=$1
  shift
  local log="$out/$(tr -c 'a-z0-9\n' _ <<<"$name" | head -c 80).txt"
  seq 1 "$GAMES" | xargs -P "$BOT_JOBS" -I{} sh -c 'bot=$0 cap=$1 log=$2; shift 2
    "$bot" --games 1 --first-seed {} --cap "$cap" "$@" >"$log.{}" || { echo "vierfall-bot failed: seed {}" >&2; exit 255; }' \
    "$BOT" "$CAP" "$log" "$@"
  cat $(seq -f "$log.%g" 1 "$GAMES") >"$log"
  rm -f $(seq -f "$log.%g" 1 "$GAMES")
  awk -v name="$name" -v cap="$CAP" '
    /^seed/ { n++; pieces[n] = $4; layers[n] = $6; if ($8 == "yes") capped++ }
    /^median/ { split($0, f, ", "); sub(/placements per second /, "", f[3]); sub(/ms per piece /, "", f[4])
                ms = f[4] + 0; rate = f[3] + 0; p = pieces[n]; secs += ms * p / 1000; placed += rate * ms * p / 1000; all += p }
    END {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (layers[j] < layers[i]) { t = layers[i]; layers[i] = layers[j]; layers[j] = t }
      med = n % 2 ? layers[(n + 1) / 2] : (layers[n / 2] + layers[n / 2 + 1]) / 2
      printf "| %s | %d of %d | %d | %g | %d | %.0f | %.3f |\n", name, capped, n, all, med, layers[1], secs ? placed / secs : 0, all ? 1000 * secs / all : 0
    }' "$log"
}

echo "bench: the autoplayer's games (a few minutes) ..." >&2
echo "| Board, kinds, player | Games capped | Pieces (all games) | Median layers | Min layers | Placements per second | ms per piece |"
echo "|---|---|---|---|---|---|---|"
row "4 4 4 10, default kinds, no look ahead" --lookahead 0
row "4 4 4 10, default kinds, look ahead" --lookahead 1
row "5 5 5 12, default kinds, no look ahead" --dim 5 5 5 12 --lookahead 0
row "5 5 5 12, default kinds, look ahead" --dim 5 5 5 12 --lookahead 1
row "4 4 4 10, kinds 1-7, no look ahead" --pieces 1,2,3,4,5,6,7 --lookahead 0
row "4 4 4 10, kinds 1-7, look ahead" --pieces 1,2,3,4,5,6,7 --lookahead 1
row "3 3 3 8, kinds 3 6 7 8, look ahead" --dim 3 3 3 8 --pieces 3,6,7,8 --lookahead 1
row "3 3 2 6, kinds 1-7, look ahead" --dim 3 3 2 6 --pieces 1,2,3,4,5,6,7 --lookahead 1
for board in "3 3 3 5:3,6,7,8:3 6 7 8" "3 3 3 4:3,6,7,8:3 6 7 8" "3 3 3 3:3,6,7,8:3 6 7 8" "3 3 2 4:1,2,3,4,5,6,7:1-7"; do
  IFS=: read -r dim kinds label <<<"$board"
  # shellcheck disable=SC2086  # the board size is four words
  {
    row "$dim, kinds $label, look ahead" --dim $dim --pieces "$kinds" --lookahead 1
    row "$dim, kinds $label, plain player, no look ahead" --dim $dim --pieces "$kinds" --player plain --lookahead 0
    row "$dim, kinds $label, plain player, top-8 look ahead" --dim $dim --pieces "$kinds" --player plain --lookahead 1
  }
done

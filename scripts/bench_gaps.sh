#!/usr/bin/env bash
# The frame-gap table, in Markdown: the real game (BENCH_DIR's, Release) in a virtual
# X server, each buffer swap time-stamped by a preloaded shim (bench/SwapTimes.c).
# For 5 5 5 12, 7 7 7 16 and 10 10 10 24, without and with -HINT (-HUD -GHOST in
# both): a scripted burst of 40 keys, one each 100 ms (moves and turns, a drop every
# tenth), and the gaps between the frames of the burst: median, 99th percentile, max.
# Then -AUTOPLAY 0 on 10 10 10 24, five seconds of frames with no key; then the hint's
# latency on the same boards: 20 keys 300 ms apart (moves, turns, a drop every fifth),
# each frame's pink pixels counted by the shim, and for each key the time to the first
# frame that shows the hint for the piece and pile after it (the next frame when the
# hint stays; when it goes, the first frame where it is back); and the time a choice
# takes on the worker (vierfall-bot, look ahead on, the first 30 pieces).
#   scripts/bench_gaps.sh    (raw output in build-bench/bench/gaps/)
set -euo pipefail
. "$(dirname "$0")/common.sh"

out="$BENCH_DIR/bench/gaps"
mkdir -p "$out"
shim="$BENCH_DIR/bench/libswaptimes.so"
[ -f "$shim" ] || { echo "bench_gaps: $shim is missing (make bench builds it)" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || start_xvfb 1280x1024 "$out" bench_gaps

now_us() { python3 -c 'import time; print(int(time.monotonic() * 1e6))'; }

# gaps NAME BURST OPTIONS...: one game; prints "median p99 max frames" of the gaps
# (ms) between the swaps from the start to the end of the burst (BURST: keys, idle or
# hint; hint prints "median max keys" of the hint's latency in ms instead).
gaps() {
  local name=$1 burst=$2
  shift 2
  local log="$out/$name.swaps" keylog="$out/$name.keys" pink=
  rm -f "$log" "$keylog"
  [ "$burst" = hint ] && pink=1
  env VIERFALL_SWAP_LOG="$log" ${pink:+VIERFALL_SWAP_PINK=1} LD_PRELOAD="$shim" "$BENCH_DIR/vierfall" "$@" >"$out/$name.stdout" 2>&1 &
  local pid=$!
  kill_at_exit "$pid"
  local win
  win=$(wait_for_window 30) || { echo "bench_gaps: no window ($name)" >&2; exit 1; }
  xdotool mousemove --window "$win" 492 492
  sleep 1.5
  local from to i
  from=$(now_us)
  if [ "$burst" = keys ]; then
    local keys=(6 8 9 q 4 2 1 a w 6 8 9 r 4 2 1 f s 6 space)
    for i in $(seq 0 39); do
      xdotool key "${keys[$((i % 20))]}"
      sleep 0.1
    done
  elif [ "$burst" = hint ]; then
    local keys=(6 8 q 9 space)
    for i in $(seq 0 19); do
      now_us >>"$keylog"
      xdotool key "${keys[$((i % 5))]}"
      sleep 0.3
    done
  else
    sleep 5
  fi
  to=$(now_us)
  xdotool key Escape
  wait "$pid" || true
  if [ "$burst" = hint ]; then
    python3 - "$log" "$keylog" "$to" <<'PY'
import sys
swaps = [tuple(int(v) for v in l.split()) for l in open(sys.argv[1]) if l.strip()]
keys = [int(l) for l in open(sys.argv[2]) if l.strip()] + [int(sys.argv[3])]
lat = []
for k, nxt in zip(keys, keys[1:]):
    after = [s for s in swaps if k < s[0] <= nxt]
    if not after:
        continue
    gone = next((i for i, s in enumerate(after) if s[1] == 0), None)
    if gone is None:
        lat.append((after[0][0] - k) / 1000.0)
        continue
    back = next((s for s in after[gone:] if s[1] > 0), None)
    lat.append(((back[0] if back else nxt) - k) / 1000.0)
lat.sort()
if not lat:
    print("- - 0"); sys.exit()
print("%.0f %.0f %d" % (lat[len(lat) // 2], lat[-1], len(lat)))
PY
    return
  fi
  python3 - "$log" "$from" "$to" <<'PY'
import sys
path, lo, hi = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
t = [int(l) for l in open(path) if l.strip()]
t = [x for x in t if lo <= x <= hi]
g = sorted((b - a) / 1000.0 for a, b in zip(t, t[1:]))
if not g:
    print("- - - 0"); sys.exit()
def pct(p): return g[min(len(g) - 1, int(p * len(g)))]
print("%.1f %.1f %.1f %d" % (pct(0.5), pct(0.99), g[-1], len(t)))
PY
}

echo "bench: frame gaps (about 2 minutes) ..." >&2
echo "| Board, options | Frames | Gap median ms | Gap 99th percentile ms | Gap max ms |"
echo "|---|---|---|---|---|"
for board in "5 5 5 12" "7 7 7 16" "10 10 10 24"; do
  for hint in "" "-HINT"; do
    name="$(tr ' ' x <<<"$board")${hint:+-hint}"
    # shellcheck disable=SC2086  # the board size is four words
    read -r med p99 max n < <(gaps "$name" keys -HUD -GHOST $hint -DIM $board)
    echo "| $board, 40 keys, -HUD -GHOST${hint:+ -HINT} | $n | $med | $p99 | $max |"
  done
done
read -r med p99 max n < <(gaps autoplay idle -AUTOPLAY 0 -DIM 10 10 10 24)
echo "| 10 10 10 24, -AUTOPLAY 0, 5 s | $n | $med | $p99 | $max |"
echo
echo "| Board, -HINT -NOFALL | Keys | Hint latency median ms | Hint latency max ms |"
echo "|---|---|---|---|"
for board in "4 4 4 10" "5 5 5 12" "7 7 7 16" "10 10 10 24"; do
  name="$(tr ' ' x <<<"$board")-latency"
  # shellcheck disable=SC2086
  read -r med max n < <(gaps "$name" hint -HINT -NOFALL -DIM $board)
  echo "| $board | $n | $med | $max |"
done
echo
echo "| Board | A choice on the worker: ms per piece (vierfall-bot, look ahead, 30 pieces) |"
echo "|---|---|"
for board in "5 5 5 12" "7 7 7 16" "10 10 10 24"; do
  # shellcheck disable=SC2086
  ms=$("$BENCH_DIR/vierfall-bot" --games 1 --first-seed 1 --cap 30 --dim $board | sed -n 's/.*ms per piece \([0-9.]*\).*/\1/p')
  echo "| $board | $ms |"
done

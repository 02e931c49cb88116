#!/usr/bin/env bash
# The frame benchmark in a virtual X server of its own (Mesa's llvmpipe, 985 x 985):
#   scripts/bench_frame.sh [--seconds S]   frames per second and CPU time per frame of the
#                                          game's Display() and of the bare floor, for an
#                                          empty board and piles of 64, 320 and 630 cells
#   scripts/bench_frame.sh --callgrind     also the instructions of the game's own code
#                                          per frame and per drawn vertex (slow: minutes)
# Builds bench_frame in BENCH_DIR (build-bench/) when it is missing.
set -euo pipefail
. "$(dirname "$0")/common.sh"

seconds=2
callgrind=0
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    *) echo "usage: $0 [--seconds S] [--callgrind]" >&2; exit 2 ;;
  esac
done

bench=$BENCH_DIR/bench/bench_frame
if [ ! -x "$bench" ]; then
  configure_bench
  build "$BENCH_DIR" bench_frame
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-bench.XXXXXX")
remove_at_exit "$tmp"
start_xvfb 1600x1200 "$tmp" bench_frame

echo "== $(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
"$bench" --check
echo
"$bench" --seconds "$seconds"

if [ "$callgrind" = 1 ]; then
  echo
  echo "== callgrind: instructions inside Display(), rasterizing on the drawing thread (LP_NUM_THREADS=0)"
  frames=2
  pids=()
  for cells in 0 64 320 630; do
    LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='Display()' \
      --callgrind-out-file="$tmp/callgrind.$cells" "$bench" --profile "$cells" "$frames" \
      >"$tmp/profile.$cells" 2>"$tmp/valgrind.$cells" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  for cells in 0 64 320 630; do
    vertices=$(sed -n 's/.*cells, \([0-9]*\) vertices.*/\1/p' "$tmp/profile.$cells")
    if [ -z "$vertices" ]; then
      echo "bench_frame: the profile of $cells cells failed:" >&2
      cat "$tmp/profile.$cells" "$tmp/valgrind.$cells" >&2
      exit 1
    fi
    echo "$cells cells, $vertices vertices a frame, $frames frames:"
    python3 "$ROOT/scripts/callgrind_split.py" "$tmp/callgrind.$cells" "$frames" "$vertices"
  done
fi

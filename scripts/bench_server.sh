#!/usr/bin/env bash
# The online tables' server, in Markdown: 50 clients on the loopback each send 20
# recorded games, with SQLite and with PostgreSQL (a cluster of its own, run by an
# unprivileged user): the games verified and kept a second, the 50th and 99th
# percentile of the answer time, and the processor time of one verification per
# 1,000 events (bench/ServerBench.cpp). The games are recorded first by the real game
# in a virtual X server, -PLAY with the computer player on the default board, each
# ended with SIGTERM once it holds 1,000 lines; kept in build-bench/bench/server-games/.
#   scripts/bench_server.sh
set -euo pipefail
. "$(dirname "$0")/common.sh"

out="$BENCH_DIR/bench"
games="$out/server-games"
mkdir -p "$games"

recorded=$(find "$games" -name '*.replay' | wc -l)
if [ "$recorded" -lt 20 ]; then
  echo "bench: recording 20 games for the server (about 30 s) ..." >&2
  xdir=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-bench-server.XXXXXX")
  remove_at_exit "$xdir"
  start_xvfb 1024x768 "$xdir" bench_server
  mkdir -p "$XDG_CONFIG_HOME/vierfall"
  printf 'pause-when-away = no\n' >"$XDG_CONFIG_HOME/vierfall/vierfall.conf"
  for round in 0 1 2 3; do
    pids=()
    for k in 1 2 3 4 5; do
      n=$((round * 5 + k))
      "$BENCH_DIR/vierfall" -PLAY -AUTOPLAY 0 -SEED "$n" -RECORD "$games/game$n.replay" >/dev/null 2>&1 &
      pids+=($!)
      kill_at_exit $!
    done
    for k in 1 2 3 4 5; do
      n=$((round * 5 + k))
      for _ in $(seq 600); do
        [ "$(wc -l <"$games/game$n.replay" 2>/dev/null || echo 0)" -ge 1000 ] && break
        sleep 0.1
      done
    done
    for p in "${pids[@]}"; do
      kill -TERM "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
      forget_pid "$p"
    done
  done
fi

echo "bench: the server, 50 clients x 20 games, SQLite and PostgreSQL (about a minute) ..." >&2
"$BENCH_DIR/bench/bench_server" "$BENCH_DIR/vierfall-server" "$games"

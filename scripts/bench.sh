#!/usr/bin/env bash
# Builds the benchmarks (build-bench/, Release) and prints one table, in Markdown:
#   - whole frames of the game's Display() in a 985 x 985 window with an empty,
#     a half-full and a full pile, against the bare immediate-mode floor that
#     replays the same GL calls (bench/FrameBench.cpp): frames per second and CPU
#     milliseconds per frame (all threads, the software renderer's included);
#   - the same frames with -HUD -GHOST against without them, at 0, 320 and 630 cells
#     (milliseconds per frame, wall and CPU);
#   - -PLAY's whole frame while a view is dragged, with the gathering of primitives
#     (play/Gather.h) against without it, over an empty board and the full pile, on two
#     cores (taskset -c 0,1, LP_NUM_THREADS=2) and on all of them;
#   - Board::CheckBoard against a bare scan of a buffer of the grid's size
#     (bench/CheckBoardBench.cpp), on the default and a 9 x 9 x 9 x 30 board;
#   - the peak memory (VmHWM) of the real game on those two boards, run for a few
#     seconds in a virtual X server, three pieces dropped, ended with Escape;
#   - frame gaps during a burst of keys with and without -HINT (scripts/bench_gaps.sh);
#   - the idle processor time of the real game with -PLAY, of the title screen of
#     -PLAY alone and of the default game: the process' CPU time over IDLE_SECONDS (10)
#     with nothing but the fall happening (nothing at all on the title screen), in
#     percent of one core (the target for -PLAY: at most 2).
#   - the sound's cost idle and from a key to its first sample (scripts/bench_sound.sh);
#   - the online tables' server: 50 clients x 20 games on the loopback with SQLite and
#     PostgreSQL, and one verification's cost (scripts/bench_server.sh);
#   - the page (make web) in headless Chromium: frames per second with -AUTOPLAY 0
#     after 20 landings, batched and unbatched, and their frames compared
#     (scripts/bench_web.sh).
#   scripts/bench.sh          (FRAME_SECONDS=2 per measurement; raw output in build-bench/bench/)
set -euo pipefail
. "$(dirname "$0")/common.sh"

FRAME_SECONDS=${FRAME_SECONDS:-2}
IDLE_SECONDS=${IDLE_SECONDS:-10}

"$ROOT/scripts/setup.sh"
configure_bench
build "$BENCH_DIR"

out="$BENCH_DIR/bench"
mkdir -p "$out"

start_xvfb 1280x1024 "$out" bench

fail() {
  echo "bench: $1; its output:" >&2
  cat "$2" >&2
  exit 1
}

# ---- frames
echo "bench: frames (about $((FRAME_SECONDS * 14 + 10)) s) ..." >&2
"$BENCH_DIR/bench/bench_frame" --seconds "$FRAME_SECONDS" >"$out/frame.txt" 2>&1 || fail "bench_frame failed" "$out/frame.txt"
renderer=$(sed -n 's/^renderer: \([^;]*\);.*/\1/p' "$out/frame.txt")
# One row per pile: cells | game fps, wall ms, thread ms | floor fps, wall ms, thread ms | ratios,
# then a line with the process CPU ms per frame of the game and the floor.
frames=$(awk -F'|' '
  $1 ~ /^ *[0-9]+ / { split($1, a, " "); split($2, g, " "); split($3, f, " "); cells = a[1]; gfps[cells] = g[1]; ffps[cells] = f[1]; next }
  /process cpu ms\/frame/ { match($0, /game [0-9.]+/); gc = substr($0, RSTART + 5, RLENGTH - 5);
                            match($0, /floor [0-9.]+/); fc = substr($0, RSTART + 6, RLENGTH - 6);
                            gcpu[cells] = gc; fcpu[cells] = fc }
  END {
    n = split("0 320 630", want, " "); split("empty|half-full|full", name, "|")
    for (i = 1; i <= n; i++) {
      c = want[i]
      if (!(c in gfps) || !(c in gcpu)) { print "missing " c; exit 1 }
      printf "| Frame, %s pile (%d cells): frames per second | %.1f | %.1f | %.2f |\n", name[i], c, gfps[c], ffps[c], gfps[c] / ffps[c]
      printf "| Frame, %s pile (%d cells): CPU ms per frame | %.2f | %.2f | %.2f |\n", name[i], c, gcpu[c], fcpu[c], gcpu[c] / fcpu[c]
    }
  }' "$out/frame.txt") || fail "unexpected bench_frame output" "$out/frame.txt"

# Lines "options N cells, medians of K paired blocks: wall ms/frame without A, with -HUD -GHOST B;
# all threads' cpu ms/frame without C, with D; ratio wall R cpu S; ..."
options=$(awk '
  /^options [0-9]+ cells,/ { n = $2
    match($0, /without [0-9.]+, with -HUD -GHOST [0-9.]+/); split(substr($0, RSTART, RLENGTH), w, /[ ,]+/)
    match($0, /cpu ms\/frame without [0-9.]+, with [0-9.]+/); split(substr($0, RSTART, RLENGTH), p, /[ ,]+/)
    match($0, /ratio wall [0-9.]+ cpu [0-9.]+/); split(substr($0, RSTART, RLENGTH), r, / /)
    woff[n] = w[2]; won[n] = w[6]; poff[n] = p[4]; pon[n] = p[6]; rw[n] = r[3]; rc[n] = r[5] }
  END {
    k = split("0 320 630", want, " "); split("empty|half-full|full", name, "|")
    for (i = 1; i <= k; i++) {
      n = want[i]
      if (!(n in woff)) { print "missing options " n; exit 1 }
      printf "| Frame with -HUD -GHOST (floor: without them), %s pile (%d cells): ms per frame | %.2f | %.2f | %.3f |\n", name[i], n, won[n], woff[n], rw[n]
      printf "| Frame with -HUD -GHOST (floor: without them), %s pile (%d cells): CPU ms per frame | %.2f | %.2f | %.3f |\n", name[i], n, pon[n], poff[n], rc[n]
    }
  }' "$out/frame.txt") || fail "unexpected bench_frame output (options)" "$out/frame.txt"

# ---- -PLAY's frame while a view is dragged, gathered (play/Gather.h) and not
# play_rows LABEL FILE: the rows of the "play N cells, ..." lines of bench_frame --play-only:
# frames per second and CPU ms per frame with the gathering against without it (today's
# -PLAY frame), at 0 and 630 cells, and the full pile against the empty board, gathered.
play_rows() {
  awk -v label="$1" '
    /^play [0-9]+ cells,/ { n = $2
      match($0, /fps without [0-9.]+, gathered [0-9.]+/); split(substr($0, RSTART, RLENGTH), f, /[ ,]+/)
      match($0, /ms\/frame without [0-9.]+, gathered [0-9.]+/); split(substr($0, RSTART, RLENGTH), c, /[ ,]+/)
      match($0, /ratio fps [0-9.]+ cpu [0-9.]+/); split(substr($0, RSTART, RLENGTH), r, / /)
      foff[n] = f[3]; fon[n] = f[5]; coff[n] = c[3]; con[n] = c[5]; rf[n] = r[3]; rc[n] = r[5] }
    END {
      k = split("0 630", want, " "); split("empty board|full pile (630 cells)", name, "|")
      for (i = 1; i <= k; i++) {
        n = want[i]
        if (!(n in foff)) { print "missing play " n; exit 1 }
        printf "| -PLAY frame while a view is dragged, %s, %s: frames per second (floor: without the gathering) | %.1f | %.1f | %.2f |\n", name[i], label, fon[n], foff[n], rf[n]
        printf "| -PLAY frame while a view is dragged, %s, %s: CPU ms per frame (floor: without the gathering) | %.2f | %.2f | %.3f |\n", name[i], label, con[n], coff[n], rc[n]
      }
      printf "| -PLAY frame while a view is dragged, %s, gathered: frames per second, full pile (floor: empty board) | %.1f | %.1f | %.2f |\n", label, fon[630], fon[0], fon[630] / fon[0]
    }' "$2" &&
  awk -v label="$1" '
    /^play map 630 cells,/ {
      match($0, /fps map off [0-9.]+, map on [0-9.]+/); split(substr($0, RSTART, RLENGTH), f, /[ ,]+/)
      match($0, /ms\/frame map off [0-9.]+, map on [0-9.]+/); split(substr($0, RSTART, RLENGTH), c, /[ ,]+/)
      match($0, /ratio fps [0-9.]+/); split(substr($0, RSTART, RLENGTH), r, / /)
      seen = 1; foff = f[4]; fon = f[7]; coff = c[4]; con = c[7]; rf = r[3] }
    END {
      if (!seen) { print "missing play map"; exit 1 }
      printf "| -PLAY frame while a view is dragged, full pile (630 cells), %s, gathered: frames per second with the layer map (floor: without it) | %.1f | %.1f | %.2f |\n", label, fon, foff, rf
      printf "| -PLAY frame while a view is dragged, full pile (630 cells), %s, gathered: CPU ms per frame with the layer map (floor: without it) | %.2f | %.2f | %.3f |\n", label, con, coff, (coff > 0 ? con / coff : 0)
    }' "$2"
}
echo "bench: -PLAY frames while a view is dragged, on two cores and on all (about $((FRAME_SECONDS * 8 + 10)) s) ..." >&2
taskset -c 0,1 env LP_NUM_THREADS=2 "$BENCH_DIR/bench/bench_frame" --play-only --seconds "$FRAME_SECONDS" \
  >"$out/play2.txt" 2>&1 || fail "bench_frame --play-only on two cores failed" "$out/play2.txt"
"$BENCH_DIR/bench/bench_frame" --play-only --seconds "$FRAME_SECONDS" \
  >"$out/play.txt" 2>&1 || fail "bench_frame --play-only failed" "$out/play.txt"
play=$(play_rows "2 cores (LP_NUM_THREADS=2)" "$out/play2.txt" && play_rows "$(nproc) cores" "$out/play.txt") ||
  fail "unexpected bench_frame --play-only output" "$out/play.txt"

# ---- CheckBoard
echo "bench: CheckBoard ..." >&2
"$BENCH_DIR/bench/bench_checkboard" --benchmark_color=false --benchmark_min_time=0.5 \
  >"$out/checkboard.txt" 2>&1 || fail "bench_checkboard failed" "$out/checkboard.txt"
# Lines like "BM_CheckBoard/4/4/4/10   233 ns   233 ns   1098865   0   640 4x4x4x10", once
# the colours are taken out.
checkboard=$(awk '
  function ns(v, unit) { return unit == "ms" ? v * 1e6 : unit == "us" ? v * 1e3 : unit == "s" ? v * 1e9 : v }
  /^BM_(CheckBoard|BareScan)\// { label = $NF; t = ns($2, $3); if ($1 ~ /^BM_CheckBoard/) cb[label] = t; else bare[label] = t }
  END {
    n = split("4x4x4x10 9x9x9x30", want, " ")
    for (i = 1; i <= n; i++) {
      l = want[i]
      if (!(l in cb) || !(l in bare)) { print "missing " l; exit 1 }
      printf "| CheckBoard, %s board, no full layer: ns per call (floor: bare scan) | %.0f | %.0f | %.2f |\n", l, cb[l], bare[l], cb[l] / bare[l]
    }
  }' <(sed 's/\x1b\[[0-9;]*m//g' "$out/checkboard.txt")) || fail "unexpected bench_checkboard output" "$out/checkboard.txt"

# ---- peak memory
# peak NAME OPTIONS...: the game's VmHWM in MiB after a short game, ended with Escape.
peak() {
  local name=$1
  shift
  "$BENCH_DIR/vierfall" "$@" >"$out/$name.stdout" 2>&1 &
  local game_pid=$!
  kill_at_exit "$game_pid"
  local win
  win=$(wait_for_window 30) || fail "the game's window did not appear ($name)" "$out/$name.stdout"
  xdotool mousemove --window "$win" 492 492
  sleep 1
  local i
  # Three drops, each beside the last: a few pieces in the pile, far from the top.
  for i in 4 6 8; do
    xdotool key "$i" space
    sleep 0.3
  done
  sleep 1
  local kib
  kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null) || true
  [ -n "$kib" ] || fail "the game ended before its memory was read ($name)" "$out/$name.stdout"
  xdotool key Escape
  wait_exit "$game_pid" 10 || fail "the game did not end well ($name)" "$out/$name.stdout"
  awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }'
}
echo "bench: peak memory ..." >&2
mem_default=$(peak default)
mem_large=$(peak large -DIM 9 9 9 30)

# ---- idle processor time
# idle NAME OPTIONS...: the game's CPU time (all its threads, user and system) over
# IDLE_SECONDS after its first second, the pointer parked in the middle of the window,
# in percent of one core.
idle() {
  local name=$1
  shift
  "$BENCH_DIR/vierfall" "$@" >"$out/$name.stdout" 2>&1 &
  local game_pid=$!
  kill_at_exit "$game_pid"
  local win
  win=$(wait_for_window 30) || fail "the game's window did not appear ($name)" "$out/$name.stdout"
  xdotool mousemove --window "$win" 492 492
  sleep 1
  local t0 t1
  # Fields 14 and 15 of /proc/PID/stat, counted after the command's closing parenthesis.
  t0=$(sed 's/.*) //' "/proc/$game_pid/stat" | awk '{print $12 + $13}')
  sleep "$IDLE_SECONDS"
  t1=$(sed 's/.*) //' "/proc/$game_pid/stat" | awk '{print $12 + $13}')
  xdotool key Escape
  wait_exit "$game_pid" 10 || fail "the game did not end well ($name)" "$out/$name.stdout"
  awk -v d="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s="$IDLE_SECONDS" 'BEGIN { printf "%.1f", d * 100 / hz / s }'
}
echo "bench: idle processor time (about $((IDLE_SECONDS * 3 + 9)) s) ..." >&2
# -PLAY alone opens on the title screen: the game itself by a command line of its own.
idle_play=$(idle play -PLAY -FALLTIME 4 0)
idle_title=$(idle title -PLAY)
idle_default=$(idle plain)

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo
echo "Vierfall benchmarks, $(date +%Y-%m-%d): ${cpu:-unknown CPU}, $(nproc) cores; renderer ${renderer:-unknown}"
echo
echo "| Measurement | Game | Floor | Game / floor |"
echo "|---|---|---|---|"
echo "$frames"
echo "$options"
echo "$play"
echo "$checkboard"
echo "| Peak memory of the game (VmHWM), 4 x 4 x 4 x 10 board | $mem_default MiB | | |"
echo "| Peak memory of the game (VmHWM), 9 x 9 x 9 x 30 board | $mem_large MiB | | |"
awk -v p="$idle_play" -v d="$idle_default" -v s="$IDLE_SECONDS" 'BEGIN {
  printf "| Idle CPU over %d s, %% of one core: -PLAY (target at most 2; floor: the default game) | %.1f | %.1f | %.3f |\n", s, p, d, (d > 0 ? p / d : 0) }'
awk -v t="$idle_title" -v d="$idle_default" -v s="$IDLE_SECONDS" 'BEGIN {
  printf "| Idle CPU over %d s, %% of one core: the title screen of -PLAY alone (target at most 2; floor: the default game) | %.1f | %.1f | %.3f |\n", s, t, d, (d > 0 ? t / d : 0) }'

# ---- the sound
"$ROOT/scripts/bench_sound.sh"

# ---- the frame gaps with the computer player
echo
"$ROOT/scripts/bench_gaps.sh"

# ---- the autoplayer
echo
"$ROOT/scripts/bench_bot.sh" "$BENCH_DIR/vierfall-bot"

# ---- the page
echo
"$ROOT/scripts/bench_web.sh"

# ---- the online tables' server
echo
"$ROOT/scripts/bench_server.sh"

#!/usr/bin/env bash
# Runs the real game (build/, no sanitizers) under Valgrind's memcheck in a virtual X
# server of its own, for scripted games on a one-cell-wide board, where every
# landed cell fills a layer: pieces dropped, layers removed, pieces replaced with
# function keys, views turned and resized, a pause; one game ends with Escape, one
# is lost, and one is lost with -HUD -GHOST and left from the game-over screen; in a
# fourth the game plays itself with -AUTOPLAY 0 -HINT on a 2 x 2 x 1 board, keys in
# between, and ends with Escape; a fifth does the same on 5 x 5 x 5 x 8, where the
# search runs on its own thread; a sixth goes through the lessons of -LEARN into a
# real game; a seventh is recorded with -RECORD and an eighth is its replay. Each must
# end with status 0, its one closing line
# (with -HUD or -AUTOPLAY followed by the summary line), 0 errors and 0 bytes
# definitely or indirectly lost. Under -PLAY three games are played in one window: layers
# removed and fading, views dragged and spun and put back, the pause and the chart, and
# the lost games left with Enter for the next; each game ends with its closing line and
# its summary line. A last game ends in a failed check: a function key
# deals a kind too wide for its board, and it must end with status 1, the one error
# line on standard error, no closing line, 0 errors and 0 bytes lost.
#   scripts/valgrind.sh            (logs in build/valgrind/)
set -euo pipefail
. "$(dirname "$0")/common.sh"

"$ROOT/scripts/setup.sh"
configure_release
build "$BUILD_DIR" vierfall

out="$BUILD_DIR/valgrind"
rm -rf "$out"
mkdir -p "$out"

start_xvfb 1280x1024 "$out" valgrind
# The scripted games of -PLAY were timed for the plain game's start views, and nothing
# else takes the focus here: settings of their own say so.
export XDG_CONFIG_HOME="$out/config"
mkdir -p "$XDG_CONFIG_HOME/vierfall"
printf 'views = flat\npause-when-away = no\n' >"$XDG_CONFIG_HOME/vierfall/vierfall.conf"
# Mesa's plain software renderer: no JIT for memcheck to wade through.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=softpipe

# play NAME EXPECTED-LAST-LINE "game options" key-script (the last line may be a pattern)
# An EXPECTED-LAST-LINE that starts with "***Error: " is the one line expected on
# standard error instead, with status 1 and no closing line on standard output.
# The key script is a list of steps: a key name for xdotool, "wait:S", "click:B",
# "ctrl-click:B", "shift-click:B", "turn" (the pointer off centre for a moment), "drag" and
# "spin" (the left button, and with Shift, dragged in the top left quadrant), "size:WxH" or
# "over:N" (under -PLAY: until the table holds N games, each entered as its game-over
# screen comes up, however slowly the game runs under memcheck).
# GAMES=N before the call: N games in the one process, N closing lines.
play() {
  local name=$1 expected=$2 options=$3
  shift 3
  local log="$out/$name.memcheck" stdout="$out/$name.stdout"
  # Each game's table of its own, which "over:N" counts; no game of the script enters
  # the table of the person running it.
  export XDG_DATA_HOME="$out/$name.data"
  # shellcheck disable=SC2086
  valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --show-leak-kinds=definite,indirect --error-exitcode=99 --keep-debuginfo=yes --num-callers=40 \
    --suppressions="$ROOT/tests/stress/mesa.supp" --suppressions="$ROOT/tests/valgrind-audio.supp" --log-file="$log" \
    "$BUILD_DIR/vierfall" $options >"$stdout" 2>"$out/$name.stderr" &
  local game_pid=$!
  kill_at_exit "$game_pid"
  local win
  if ! win=$(wait_for_window 120); then
    echo "valgrind: $name: the game's window did not appear" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  # A smaller window draws faster under memcheck; the pointer in the middle turns nothing.
  xdotool windowsize --sync "$win" 400 400
  xdotool mousemove --window "$win" 200 200
  sleep 2
  local step
  for step in "$@"; do
    kill -0 "$game_pid" 2>/dev/null || break
    case $step in
      wait:*) sleep "${step#wait:}" ;;
      over:*)
        local tries=0
        until [ "$(grep -c -v '^vierfall scores' "$XDG_DATA_HOME/vierfall/scores" 2>/dev/null)" = "${step#over:}" ]; do
          tries=$((tries + 1))
          if [ $tries -gt 1200 ] || ! kill -0 "$game_pid" 2>/dev/null; then
            echo "valgrind: $name: the table never held ${step#over:} games" >&2
            break
          fi
          sleep 0.1
        done ;;
      click:*) xdotool click "${step#click:}" ;;
      ctrl-click:*) xdotool keydown Control_L click "${step#ctrl-click:}" keyup Control_L ;;
      shift-click:*) xdotool keydown Shift_L click "${step#shift-click:}" keyup Shift_L ;;
      turn) xdotool mousemove --window "$win" 330 120; sleep 1; xdotool mousemove --window "$win" 200 200 ;;
      drag | spin)
        [ "$step" = spin ] && xdotool keydown Shift_L
        xdotool mousemove --window "$win" 100 100 mousedown 1 mousemove --window "$win" 130 110 \
          mousemove --window "$win" 160 80 mouseup 1
        [ "$step" = spin ] && xdotool keyup Shift_L
        xdotool mousemove --window "$win" 200 200 ;;
      size:*) xdotool windowsize "$win" "${step#size:}" 2>/dev/null || true ;;
      *) xdotool key "$step" ;;
    esac
    # Time for the game to take the key in and run its idle work, which removes layers.
    sleep 0.8
  done
  local status=0
  wait_exit "$game_pid" 120 || status=$?

  local ok=1 last count want_status=0 want_count=${GAMES:-1} want_stderr=""
  if [ "${expected#\*\*\*Error: }" != "$expected" ]; then
    want_status=1 want_count=0 want_stderr=$expected
  fi
  last=$(tail -n 1 "$stdout")
  count=$(grep -c -E '^(Game Over, Man!|Thanks for playing)$' "$stdout" || true)
  echo "$name: exit status $status, last line \"$last\""
  grep -E '^==[0-9]+== +(ERROR SUMMARY|definitely lost:|indirectly lost:|All heap blocks)' "$log" | sed 's/^==[0-9]*== */  /'
  if [ "$status" -ne "$want_status" ]; then
    echo "valgrind: $name: exit status $status, not $want_status (99: memcheck found errors or leaks)" >&2
    ok=0
  fi
  # shellcheck disable=SC2053  # EXPECTED may be a pattern
  if [ "$want_count" -ge 1 ] && { [[ $last != $expected ]] || [ "$count" -ne "$want_count" ]; }; then
    echo "valgrind: $name: expected $want_count closing lines and \"$expected\" at the end; the game printed:" >&2
    tail -n 5 "$stdout" >&2
    ok=0
  fi
  if [ "$want_count" -eq 0 ] && [ "$count" -ne 0 ]; then
    echo "valgrind: $name: a closing line after the failed check; the game printed:" >&2
    tail -n 5 "$stdout" >&2
    ok=0
  fi
  if ! grep -q 'ERROR SUMMARY: 0 errors' "$log"; then
    ok=0
  fi
  if grep -E -q '(definitely|indirectly) lost: [1-9]' "$log"; then
    ok=0
  fi
  if [ "$(cat "$out/$name.stderr")" != "$want_stderr" ]; then
    echo "valgrind: $name: standard error is not \"$want_stderr\"; the game wrote:" >&2
    cat "$out/$name.stderr" >&2
    ok=0
  fi
  if [ $ok -ne 1 ]; then
    echo "valgrind: $name FAILED; memcheck's log: $log" >&2
    grep -E -A30 '^==[0-9]+== (Invalid|Conditional|Use of|Syscall|Mismatched|[0-9,]+ bytes in .* (definitely|indirectly) lost)' \
      "$log" | head -n 120 >&2
    return 1
  fi
}

# Ten layers, and more than ten cells land, so the game survives only if the layers go.
play quit "Thanks for playing" "-DIM 1 1 1 10 -MYPIECES 1 12 -NOFALL" \
  space space space F12 space F11 space F9 space F4 space space space \
  7 3 Alt+0 Alt+Home q w e r t y a s d f g h \
  turn click:2 space click:2 ctrl-click:3 ctrl-click:1 ctrl-click:2 shift-click:1 \
  size:700x300 size:300x600 size:400x400 p wait:5 p space space Escape

# Three layers, falling by itself: cells land by the fall timer and go, a two and a
# three fill and clear the board, and the four-cell column cannot fit.
play lost "Game Over, Man!" "-DIM 1 1 1 3 -MYPIECES 1 12 -FALLTIME 0 200000" \
  wait:3 space F12 wait:2 F11 wait:3 F9 wait:3 space turn click:2 click:2 F4

# The HUD and the landing place: the chart, a pause, resizes, a replacement by an
# F-key, then a column of four that rests above the top; the game-over screen waits
# until a key, and the summary line follows the closing line.
play hud "Layers removed: *, level: 0, pieces: 4, time: *" "-HUD -GHOST -DIM 1 1 1 3 -MYPIECES 1 12 -NOFALL" \
  space question wait:1 question click:2 click:2 size:300x300 size:400x400 F12 F4 space wait:2 x

# A board of 2 x 2 x 1 cells in six layers: drops, a turn, a replacement, then F8 deals
# the five-cell Z, which does not fit, while the pile and the piece in play are held.
# The game playing itself with the hint shown: it drops and removes layers on its
# own, a key moves and one drops the piece under it, a pause, resizes, Escape; the
# summary line follows the closing line.
play autoplay "Layers removed: [1-9]*, level: *, pieces: *, time: *" \
  "-AUTOPLAY 0 -HINT -DIM 2 2 1 4 -MYPIECES 2 12 11 -NOFALL" \
  wait:6 6 space click:2 wait:1 click:2 size:300x300 size:400x400 wait:4 Escape

# The same on a board where the search runs on its thread: the thread is joined at
# Escape, and nothing of it is lost.
play worker "Layers removed: *, level: *, pieces: *, time: *" \
  "-AUTOPLAY 0 -HINT -DIM 5 5 5 8 -MYPIECES 2 12 11 -NOFALL" \
  wait:6 6 space wait:4 Escape

# The lessons: two passed by their keys, a drop off the target, BackSpace, F1, Tab on
# to the last lesson's game with two drops, Tab to "You are ready", Enter for a real
# game on the default board, a drop, Escape; the summary line follows the closing line.
play learn "Layers removed: *, level: *, pieces: *, time: *" "-LEARN" \
  4 4 space wait:2 2 2 space wait:2 Tab Tab space wait:2 BackSpace F1 Tab Tab Tab Tab space space \
  Tab Return space Escape

# The player's game: a cell whose layer goes, the views dragged, spun and put back, the
# pause holding the space bar back, the chart, then a lost game; Enter twice starts a
# second and a third game in the same window (each game deals from the seed: 12, then
# 11, which has no room to land). Enter and Escape come a little over a second after
# each game-over screen is up.
GAMES=3 play player "Layers removed: 1, level: 0, pieces: 2, time: *" \
  "-PLAY -NOFALL -DIM 1 1 1 1 -MYPIECES 2 12 11 -SEED 3" \
  space drag spin v b space b question question F1 F1 space space space over:1 wait:1.2 Return \
  space space over:2 wait:1.2 Return space space over:3 wait:1.2 Escape

# A game recorded as a replay (drops whose layers go, a replacement, a pause with a
# move in it, falling switched), then its replay at x8, which ends as the game did.
play record "Layers removed: *, level: *, pieces: *, time: *" \
  "-HUD -DIM 1 1 1 4 -MYPIECES 1 12 -NOFALL -RECORD $out/game.replay" \
  space space F12 click:2 Right click:2 p wait:1 p space Escape
play replay "$(tail -n 1 "$out/record.stdout")" "-REPLAY $out/game.replay" \
  plus plus plus wait:6 Escape

# The title screen of -PLAY alone, with settings of its own: Settings, Keys, the pause
# given x, Escape back to the title, Play, Gentle, a drop, Escape and the pause menu's Quit.
XDG_CONFIG_HOME="$out/title-config" play title "Layers removed: 0, level: 0, pieces: 1, time: *" "-PLAY" \
  Down Down Down Return Return Down Down Down Down Down Down Down Down Down Down Down Down Down Down \
  Down Down Down Down Down Down Down Down Return x Escape Escape Up Up Up Return Up Return space Escape Up Return

play failed "***Error: Piece doesn't fit on board" "-DIM 2 2 1 6 -MYPIECES 2 12 11 -NOFALL" \
  space q space F11 F8

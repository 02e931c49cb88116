#!/usr/bin/env bash
# Builds the game and starts it with the given options:
#   scripts/run.sh [game options]          play on the X display in DISPLAY; with no
#                                          usable display, the scripted game below.
#                                          Without options: the player's game, -PLAY
#   scripts/run.sh --plain                 the game without any option
#   scripts/run.sh --demo [game options]   play a short scripted game in a virtual X
#                                          server and save a screenshot of it
# With --demo, SCREENSHOT=path chooses where the picture goes (out/screenshot.png).
set -euo pipefail
. "$(dirname "$0")/common.sh"

# A scripted game in a virtual X server of its own: moves, turns and drops a few
# pieces, turns the views with the pointer, saves a screenshot of the window and
# quits with Escape; then shows what the game printed.
demo() {
  local shot=${SCREENSHOT:-$ROOT/out/screenshot.png} tmp
  mkdir -p "$(dirname "$shot")"
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-demo.XXXXXX")
  remove_at_exit "$tmp"
  start_xvfb 1600x1200 "$tmp" demo || return 1
  # The game plays itself, an action every 120 ms, so that the demo is real play.
  launch_game "$tmp" demo -AUTOPLAY 120 "$@" || return 1
  local win=$GAME_WIN play=0 a
  for a in "$@"; do [ "$a" = -PLAY ] && play=1; done
  # With no window manager the keyboard follows the pointer: put it in the middle,
  # where it turns no view.
  xdotool mousemove --window "$win" 492 492 windowfocus --sync "$win"
  sleep 0.5
  # Moves along the four axes, letter and Alt turns, drops.
  xdotool key --delay 200 4 4 8 Left 9 r alt+6 q space
  xdotool key --delay 200 F2 6 w alt+8 Down End space
  xdotool key --delay 200 F4 e t Page_Down Home 1
  # Then the autoplayer alone for a while.
  sleep 6
  if [ $play -eq 1 ]; then
    # Under -PLAY a drag turns the view it is in.
    xdotool mousemove --window "$win" 200 200 mousedown 1 mousemove --window "$win" 260 170 \
      mousemove --window "$win" 320 150 mouseup 1
    xdotool mousemove --window "$win" 700 700 mousedown 1 mousemove --window "$win" 760 680 mouseup 1
  else
    # The pointer off centre turns every view; back in the middle they stop.
    xdotool mousemove --window "$win" 620 380
    sleep 1.5
  fi
  xdotool mousemove --window "$win" 492 492
  sleep 0.3
  import -window "$win" "$shot"
  xdotool key Escape
  # A lost game of -PLAY waits a second before its game-over screen takes keys.
  if [ $play -eq 1 ]; then
    local i
    for i in $(seq 15); do
      kill -0 "$GAME_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$GAME_PID" 2>/dev/null && xdotool key Escape
  fi
  local status=0
  wait_exit "$GAME_PID" 10 || status=$?
  echo "--- the game printed (exit status $status):"
  cat "$tmp/stdout"
  if [ -s "$tmp/stderr" ]; then
    echo "--- on standard error:"
    cat "$tmp/stderr"
  fi
  echo "Screenshot: $shot"
  return "$status"
}

mode=play
if [ "${1:-}" = --demo ]; then
  mode=demo
  shift
fi
# make run without ARGS: the player's game; --plain: the game without options.
if [ "$mode" = play ] && [ $# -eq 0 ]; then
  set -- -PLAY
elif [ "${1:-}" = --plain ] && [ $# -eq 1 ]; then
  set --
fi

"$ROOT/scripts/setup.sh"
configure_release
build "$BUILD_DIR" vierfall

if [ "$mode" = demo ]; then
  demo "$@"
  exit
fi

# Without a display to play on, show the game in a virtual X server instead.
if ! display_usable; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "run: no X display (DISPLAY is unset), so here is a short scripted game in a virtual X server instead; start 'make run' from a graphical session to play." >&2
  else
    echo "run: the X display $DISPLAY does not answer (check DISPLAY and xauth), so here is a short scripted game in a virtual X server instead." >&2
  fi
  demo "$@"
  exit
fi
exec "$BUILD_DIR/vierfall" "$@"

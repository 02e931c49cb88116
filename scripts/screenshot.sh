#!/usr/bin/env bash
# A picture of a game in progress for the README: plays a few moves in a virtual X
# server of its own (pieces moved, turned and dropped, one lowered into the board, two
# views turned with the pointer) and saves the window, scaled to 600 x 600, as
# docs/screenshot.png (or the path given as the first argument), the game started
# with -NOFALL and the options given after the path.
#   scripts/screenshot.sh [output.png [game options...]]
#   scripts/screenshot.sh docs/screenshot-hud.png -HUD -GHOST
#   scripts/screenshot.sh docs/screenshot-play.png -PLAY
# With -PLAY the views are turned by dragging and the last piece stays above the board.
# Installs what is missing and builds the game in BUILD_DIR (build/) first.
set -euo pipefail
. "$(dirname "$0")/common.sh"

out=${1:-$ROOT/docs/screenshot.png}
[ $# -gt 0 ] && shift
picture_setup screenshot Xvfb xdotool import convert

# No falling by itself: the picture depends only on the keys below.
launch_game "$tmp" screenshot -NOFALL "$@"
win=$GAME_WIN
# The pointer in the middle turns no view; with no window manager the keys go to the
# window under it.
xdotool mousemove --window "$win" 492 492 windowfocus --sync "$win"
sleep 0.5

# A few pieces moved along axes 0 to 2 (Left Right, Down Up, End Page_Up), turned in
# planes of four-space (q w e r t y), and dropped (space).
xdotool key --delay 150 Left Left Down space
xdotool key --delay 150 q Right Right Up space
xdotool key --delay 150 w Page_Up Left space
xdotool key --delay 150 e Right Down Down space
xdotool key --delay 150 r t End Left space
play=0
for a in "$@"; do [ "$a" = -PLAY ] && play=1; done
if [ $play -eq 1 ]; then
  # The piece in play stays above the board, where every view of -PLAY shows it; two
  # views turned a little by dragging in them.
  xdotool key --delay 150 y Right
  xdotool mousemove --window "$win" 700 300 mousedown 1 mousemove --window "$win" 730 280 \
    mousemove --window "$win" 760 270 mouseup 1
  xdotool mousemove --window "$win" 250 700 mousedown 1 mousemove --window "$win" 270 690 \
    mousemove --window "$win" 290 684 mouseup 1
  xdotool mousemove --window "$win" 492 492
  sleep 0.5
else
  # The piece in play, lowered into the board (Page_Down) so that every view shows it.
  xdotool key --delay 150 y Right Page_Down Page_Down Page_Down Page_Down Page_Down

  # Control-click picks the one view that turns; the pointer left off centre turns it.
  xdotool mousemove --window "$win" 580 420 keydown ctrl click 1 keyup ctrl
  sleep 1.2
  xdotool mousemove --window "$win" 420 570 keydown ctrl click 1 keyup ctrl
  sleep 0.8
  xdotool mousemove --window "$win" 492 492
  sleep 0.5
fi

if ! kill -0 "$GAME_PID" 2>/dev/null; then
  echo "screenshot: the game ended early; it printed:" >&2
  cat "$tmp/stdout" "$tmp/stderr" >&2
  exit 1
fi
import -window "$win" "$tmp/window.png"
xdotool key Escape
wait_exit "$GAME_PID" 10 || true

mkdir -p "$(dirname "$out")"
convert "$tmp/window.png" -resize 600x600 -strip "$out"
echo "screenshot: $out"

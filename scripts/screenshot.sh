#!/usr/bin/env bash
# A picture of a game in progress for the README: plays a few moves in a virtual X
# server of its own (pieces moved, turned and dropped, one lowered into the board, two
# views turned with the pointer) and saves the window, scaled to 600 x 600, as
# docs/screenshot.png (or the path given as the first argument).
#   scripts/screenshot.sh [output.png]
# Builds the game in BUILD_DIR (build/) when it is missing.
set -euo pipefail
. "$(dirname "$0")/common.sh"

out=${1:-$ROOT/docs/screenshot.png}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
if [ ! -x "$BUILD_DIR/vierfall" ]; then
  configure_release
  build "$BUILD_DIR" vierfall
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-shot.XXXXXX")
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
  return 0
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
n=""
for _ in $(seq 100); do
  n=$(tr -dc 0-9 <"$tmp/display")
  [ -n "$n" ] && break
  sleep 0.1
done
[ -n "$n" ] || { echo "screenshot: the virtual X server did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=:$n

# No falling by itself: the picture depends only on the keys below.
"$BUILD_DIR/vierfall" -NOFALL >"$tmp/stdout" 2>"$tmp/stderr" &
game_pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^4-D Kubofall$' | head -n 1) || true
if [ -z "$win" ]; then
  echo "screenshot: the game's window did not appear; it printed:" >&2
  cat "$tmp/stdout" "$tmp/stderr" >&2
  exit 1
fi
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
# The piece in play, lowered into the board (Page_Down) so that every view shows it.
xdotool key --delay 150 y Right Page_Down Page_Down Page_Down Page_Down Page_Down

# Control-click picks the one view that turns; the pointer left off centre turns it.
xdotool mousemove --window "$win" 580 420 keydown ctrl click 1 keyup ctrl
sleep 1.2
xdotool mousemove --window "$win" 420 570 keydown ctrl click 1 keyup ctrl
sleep 0.8
xdotool mousemove --window "$win" 492 492
sleep 0.5

if ! kill -0 "$game_pid" 2>/dev/null; then
  echo "screenshot: the game ended early; it printed:" >&2
  cat "$tmp/stdout" "$tmp/stderr" >&2
  exit 1
fi
import -window "$win" "$tmp/window.png"
xdotool key Escape
wait "$game_pid" || true
game_pid=""

mkdir -p "$(dirname "$out")"
convert "$tmp/window.png" -resize 600x600 -strip "$out"
echo "screenshot: $out"

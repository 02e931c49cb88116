#!/usr/bin/env bash
# The program's icon, from the game's own picture: a ZPiece as the view that leaves out
# the fall axis draws it, turned a little by the pointer, cropped to the piece, the
# black around it made transparent, and scaled to each size of data/icons/
# (data/icons/<N>x<N>/vierfall.png, N = 48 64 128 256).
#   scripts/icon.sh [directory]      (another directory than data/icons)
# Installs what is missing and builds the game in BUILD_DIR (build/) first. How far the
# views turn depends on timing, so the picture differs a little from run to run.
set -euo pipefail
. "$(dirname "$0")/common.sh"

out=${1:-$ROOT/data/icons}
picture_setup icon Xvfb xdotool import convert identify

# Only ZPieces (kind 8), none falling: the picture is the first piece, above the board.
launch_game "$tmp" icon -NOFALL -MYPIECES 1 8
win=$GAME_WIN
xdotool mousemove --window "$win" 492 492 windowfocus --sync "$win"
sleep 0.5
# One quarter turn in the plane (0, 1), then every view turns (Control-middle) while the
# pointer stands up and to the right of the centre.
xdotool key q
xdotool keydown ctrl click 2 keyup ctrl
xdotool mousemove --window "$win" 600 390
sleep 0.5
xdotool mousemove --window "$win" 492 492
sleep 0.5
if ! kill -0 "$GAME_PID" 2>/dev/null; then
  echo "icon: the game ended early; it printed:" >&2
  cat "$tmp/stdout" "$tmp/stderr" >&2
  exit 1
fi
import -window "$win" "$tmp/window.png"
xdotool key Escape
wait_exit "$GAME_PID" 10 || true

# The top right quadrant, less the marks at the centre of the window, trimmed to the
# piece and set in a square with a margin of a tenth on each side.
convert "$tmp/window.png" -crop 440x440+545+0 +repage -trim +repage "$tmp/piece.png"
read -r w h < <(identify -format '%w %h\n' "$tmp/piece.png")
side=$(( (w > h ? w : h) * 12 / 10 ))
# The black around the piece, reached from the square's corner, becomes transparent.
convert "$tmp/piece.png" -background black -gravity center -extent "${side}x${side}" \
  -alpha set -fuzz 4% -fill none -draw 'color 0,0 floodfill' "$tmp/square.png"
for n in 48 64 128 256; do
  mkdir -p "$out/${n}x${n}"
  convert "$tmp/square.png" -resize "${n}x${n}" -strip "PNG32:$out/${n}x${n}/vierfall.png"
  echo "icon: $out/${n}x${n}/vierfall.png"
done

#!/usr/bin/env bash
# The README's two pictures of -LEARN: lesson 1 as it starts (its target and its whole
# text) and lesson 7 half done (two turns made, the piece over its slot), each saved
# from a virtual X server of its own and scaled to 600 x 600, as docs/lesson-1.png and
# docs/lesson-7.png (or in the directory given).
#   scripts/lesson_pictures.sh [directory]
# Installs what is missing and builds the game in BUILD_DIR (build/) first.
set -euo pipefail
. "$(dirname "$0")/common.sh"

dir=${1:-$ROOT/docs}
picture_setup lessons Xvfb xdotool import convert
mkdir -p "$dir"

# picture NAME KEYS...: starts -LEARN, presses the keys, saves the window as NAME.png.
picture() {
  local name=$1
  shift
  launch_game "$tmp" lessons -LEARN
  local win=$GAME_WIN
  xdotool mousemove --window "$win" 492 492 windowfocus --sync "$win"
  sleep 0.5
  [ $# -gt 0 ] && xdotool key --delay 300 "$@"
  sleep 0.8
  if ! kill -0 "$GAME_PID" 2>/dev/null; then
    echo "lessons: the game ended early; it printed:" >&2
    cat "$tmp/stdout" "$tmp/stderr" >&2
    exit 1
  fi
  import -window "$win" "$tmp/window.png"
  xdotool key Escape
  wait_exit "$GAME_PID" 10 || true
  convert "$tmp/window.png" -resize 600x600 -strip "$dir/$name.png"
  echo "lessons: $dir/$name.png"
}

picture lesson-1
# Tab six times to lesson 7, its two turns, then F1 for its whole text again.
picture lesson-7 Tab Tab Tab Tab Tab Tab q d F1

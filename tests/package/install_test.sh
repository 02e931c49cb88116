#!/usr/bin/env bash
# make install with PREFIX=/usr into a staging DESTDIR: every file at its place and
# nothing else; the menu entry, the AppStream file and the manual page pass their
# validators; the icons are as large as their directories say; the manual page names
# every option of the README and the program's own bound of -DIM; the installed program,
# started by the menu entry's command (the player's game, -PLAY), opens its window in a
# virtual X server with the entry's StartupWMClass as its class, and ends with Escape,
# and so does its action Learn to play (-LEARN), from the first lesson; the README is
# installed as it is; make uninstall with the same variables leaves no file behind.
# Prints one line per check and "N passed, N failed"; exits non-zero on a failure.
set -uo pipefail
. "$(dirname "$0")/../../scripts/common.sh"
. "$(dirname "$0")/checks.sh"

ID=io.github.vierfall.vierfall
EXPECTED="usr/games/vierfall
usr/share/applications/$ID.desktop
usr/share/doc/vierfall/README.md
usr/share/icons/hicolor/128x128/apps/vierfall.png
usr/share/icons/hicolor/256x256/apps/vierfall.png
usr/share/icons/hicolor/48x48/apps/vierfall.png
usr/share/icons/hicolor/64x64/apps/vierfall.png
usr/share/man/man6/vierfall.6
usr/share/metainfo/$ID.metainfo.xml"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-install.XXXXXX")
remove_at_exit "$tmp"
stage="$tmp/stage"
mkdir -p "$stage"

if ! make -s -C "$ROOT" install PREFIX=/usr DESTDIR="$stage"; then
  echo "FAILED  make install PREFIX=/usr DESTDIR=$stage"
  exit 1
fi
desktop="$stage/usr/share/applications/$ID.desktop"
metainfo="$stage/usr/share/metainfo/$ID.metainfo.xml"
manpage="$stage/usr/share/man/man6/vierfall.6"
program="$stage/usr/games/vierfall"

check "the staged files are exactly the expected ones" \
  same_lines "$EXPECTED" "$(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
check "the program is executable" test -x "$program"
check "desktop-file-validate accepts the menu entry" validator_quiet desktop-file-validate "$desktop"
check "appstreamcli validate accepts the AppStream file" appstreamcli validate --no-net "$metainfo"
# The tree check also finds the launchable's menu entry and its icon in the staged tree.
check "appstreamcli validate-tree accepts the staged tree" appstreamcli validate-tree --no-net "$stage"
check "man --warnings has nothing to say about the manual page" validator_quiet man_warnings "$manpage"

icons_sized() {
  local n size
  for n in 48 64 128 256; do
    size=$(identify -format '%wx%h' "$stage/usr/share/icons/hicolor/${n}x${n}/apps/vierfall.png") || return 1
    [ "$size" = "${n}x${n}" ] || { echo "the ${n}x${n} icon is $size"; return 1; }
  done
}
check "each icon is as large as its directory says" icons_sized

# The menu entry starts the program by name, from the PATH, as a desktop does, with
# the player's game; its action "Learn to play" with the lessons of -LEARN.
exec_line=$(awk '/^\[/ { group = $0 } group == "[Desktop Entry]" && sub(/^Exec=/, "")' "$desktop")
learn_line=$(awk '/^\[/ { group = $0 } group == "[Desktop Action learn]" && sub(/^Exec=/, "")' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
check "the menu entry's command is the program's name, without a path, and -PLAY" \
  test "$exec_line" = "vierfall -PLAY"
check "the menu entry's action Learn to play runs the program by name with -LEARN" \
  test "$learn_line" = "vierfall -LEARN"
check "the README is installed as the package's documentation" \
  cmp -s "$ROOT/README.md" "$stage/usr/share/doc/vierfall/README.md"
check "the menu entry's icon is the installed icon's name" \
  test -f "$stage/usr/share/icons/hicolor/48x48/apps/$icon_name.png"

# Every option of the README's options table has its entry in the manual page: a
# paragraph tagged with the option (the line after a .TP), not merely a mention of it
# in another entry's text.
options_documented() {
  local opt tags missing=0 found=0
  tags=$(awk 'prev ~ /^\.TP( |$)/ { print } { prev = $0 }' "$manpage")
  while IFS= read -r opt; do
    found=$((found + 1))
    grep -qE "^\.B[IR]? \"?\\\\$opt( |\"|,|$)" <<<"$tags" || { echo "no entry in the manual page: $opt"; missing=1; }
  done < <(awk '/^\| Option \| Values \| Effect \|$/ { table = 1; next } table && !/^\|/ { exit }
               table && match($0, /^\| `-[A-Z]+/) { print substr($0, 4, RLENGTH - 3) }' "$ROOT/README.md")
  [ "$found" -gt 0 ] || { echo "no option found in the README's options table"; return 1; }
  return $missing
}
check "the manual page has an entry for every option of the README" options_documented

start_xvfb 1280x1024 "$tmp" install-test || exit 1

# The manual page's bound of -DIM is the one the program enforces.
dimmax=$(sed -n 's/^\.ds dimmax //p' "$ROOT/data/vierfall.6")
dim_bound() {
  local big=$((dimmax + 1)) err status=0
  err=$(timeout 20 "$program" -DIM $big $big $big $big 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 1 ] && [ "$err" = "***Error: -DIM values must be from 1 to $dimmax" ] ||
    { echo "status $status, standard error: $err"; return 1; }
}
check "the program refuses -DIM values above the manual page's $dimmax" dim_bound

play_and_quit() {
  local program options
  read -r program options <<<"$exec_line"
  # shellcheck disable=SC2086  # the entry's options, split as a desktop splits them
  PATH="$stage/usr/games:$PATH" GAME_PROGRAM=$program launch_game "$tmp" install-test $options || return 1
  local class
  class=$(xprop -id "$GAME_WIN" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"vierfall\", \"$wm_class\"" ] ||
    { echo "the window's class: $class; the entry's StartupWMClass: $wm_class"; return 1; }
  xdotool mousemove --window "$GAME_WIN" 492 492 windowfocus --sync "$GAME_WIN" key Escape
  local status=0
  wait_exit "$GAME_PID" 20 || status=$?
  # The entry's -PLAY opens on the title screen, where Escape quits: the closing line
  # after the start text, and no game's summary.
  [ "$status" -eq 0 ] && [ "$(tail -n 1 "$tmp/stdout")" = "Thanks for playing" ] &&
    ! grep -q '^Layers removed: ' "$tmp/stdout" ||
    { echo "status $status, last lines:"; tail -n 2 "$tmp/stdout"; cat "$tmp/stderr"; return 1; }
}
check "the installed program opens its window with the entry's class and ends with Escape" play_and_quit

# The action's command: the first lesson starts, and Escape leaves it with the closing
# line and the summary line.
learn_and_quit() {
  # shellcheck disable=SC2086  # the action's command is the program and its option
  PATH="$stage/usr/games:$PATH" GAME_PROGRAM=${learn_line%% *} launch_game "$tmp" install-test ${learn_line#* } ||
    return 1
  # Escape once the lesson is under way: its line is out.
  wait_for_line "$tmp/stdout" '^Lesson 1: ' 20 ||
    { echo "the first lesson did not start; it printed:"; cat "$tmp/stdout" "$tmp/stderr"; return 1; }
  xdotool mousemove --window "$GAME_WIN" 492 492 windowfocus --sync "$GAME_WIN" key Escape
  local status=0
  wait_exit "$GAME_PID" 20 || status=$?
  local out
  out=$(sed -n '/^Lesson 1: /,$p' "$tmp/stdout")
  [ "$status" -eq 0 ] && [[ $out =~ ^"Lesson 1: Along axis 0"$'\n'"Thanks for playing"$'\n'"Layers removed: 0, " ]] ||
    { echo "status $status, output from the first lesson on: $out"; cat "$tmp/stderr"; return 1; }
}
check "the menu entry's action starts the first lesson and ends with Escape" learn_and_quit

check "make uninstall with the same PREFIX and DESTDIR" \
  make -s -C "$ROOT" uninstall PREFIX=/usr DESTDIR="$stage"
check "the staging directory has no file left" \
  same_lines "" "$(cd "$stage" && find . ! -type d)"

finish

#!/usr/bin/env bash
# make deb: it builds and leaves the tree as git saw it; lintian reports no error and no
# warning; the package holds the files of a staged make install with PREFIX=/usr (the
# manual page compressed, as Debian ships them) plus the copyright and changelog that
# every Debian package carries; dpkg -i puts the program in /usr/games and the manual
# page where man finds it, and dpkg -r takes every file away again. The dpkg checks need
# root and a system without vierfall installed: elsewhere they are skipped, and say so.
# Prints one line per check and "N passed, N failed"; exits non-zero on a failure.
set -uo pipefail
. "$(dirname "$0")/../../scripts/common.sh"
. "$(dirname "$0")/checks.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-deb-test.XXXXXX")
remove_at_exit "$tmp"

tree_state() {
  git -C "$ROOT" status --porcelain --untracked-files=all 2>/dev/null
}
before=$(tree_state)
if ! make -s -C "$ROOT" deb >"$tmp/deb.out" 2>&1; then
  cat "$tmp/deb.out"
  echo "FAILED  make deb"
  exit 1
fi
cat "$tmp/deb.out"
deb=$(sed -n 's/^deb: \(.*\/vierfall_[^/]*\.deb\)$/\1/p' "$tmp/deb.out" | head -n 1)
check "make deb prints the path of the package it wrote to out/" \
  test -n "$deb" -a -f "$deb" -a "$(dirname "$deb")" = "$ROOT/out"
[ -f "$deb" ] || { finish; exit 1; }
check "the build leaves the tree as git saw it" same_lines "$before" "$(tree_state)"

# Informational and pedantic tags are shown, errors and warnings fail.
check "lintian: no error, no warning" \
  lintian --fail-on error,warning --display-info --pedantic "$deb"

# Files only: the directories that hold them follow from their paths.
deb_files() {
  dpkg-deb --contents "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort
}
contents=$(deb_files "$deb")
stage="$tmp/stage"
mkdir -p "$stage"
make -s -C "$ROOT" install PREFIX=/usr DESTDIR="$stage" >/dev/null
staged=$( (cd "$stage" && find . ! -type d | sed 's|^\./||'
  echo usr/share/doc/vierfall/changelog.gz
  echo usr/share/doc/vierfall/copyright) |
  sed 's|^\(usr/share/man/man6/.*\.6\)$|\1.gz|; s|^\(usr/share/doc/vierfall/README\.md\)$|\1.gz|' | LC_ALL=C sort)
check "the package holds the staged install's files, and the copyright and changelog" \
  same_lines "$staged" "$contents"
check "the package's copyright is the machine-readable one of debian/" \
  cmp -s <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/vierfall/copyright) \
  "$ROOT/debian/copyright"
check "the package's control says Section games" \
  test "$(dpkg-deb -f "$deb" Section)" = games

# dpkg -i / -r on this system, waiting for the package database while apt-get holds it.
dpkg_locked() {
  local out
  for _ in $(seq 60); do
    out=$("$@" 2>&1) && return 0
    grep -q 'lock' <<<"$out" || { echo "$out"; return 1; }
    sleep 2
  done
  echo "$out"
  return 1
}
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped dpkg -i and dpkg -r: they need root"
elif dpkg-query -W -f='${Status}' vierfall 2>/dev/null | grep -q 'installed'; then
  echo "skipped dpkg -i and dpkg -r: vierfall is installed on this system already"
else
  check "dpkg -i installs the package" dpkg_locked dpkg -i "$deb"
  check "the program is at /usr/games/vierfall" test -x /usr/games/vierfall
  check "man finds the manual page in section 6" \
    test "$(man -w 6 vierfall 2>/dev/null)" = /usr/share/man/man6/vierfall.6.gz
  check "dpkg -r removes the package" dpkg_locked dpkg -r vierfall
  left=$(while IFS= read -r f; do [ -e "/$f" ] && echo "/$f"; done <<<"$contents")
  check "no file of the package is left" same_lines "" "$left"
fi

finish

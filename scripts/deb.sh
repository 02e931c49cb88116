#!/usr/bin/env bash
# make deb: a Debian binary package of the checkout, built with dpkg-buildpackage from
# debian/ in a copy of the tree (so that the build leaves nothing in it), written to
# out/ with its path printed; the debug symbols' package goes beside it.
# The copy holds the files git knows and those it does not ignore, as they are now
# (outside a git checkout: everything but the build directories and out/).
set -euo pipefail
. "$(dirname "$0")/common.sh"

"$ROOT/scripts/setup.sh"
version=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-deb.XXXXXX")
remove_at_exit "$tmp"
src="$tmp/vierfall-$version"
mkdir -p "$src"
if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # A file deleted but not yet committed is listed and missing: skipped.
  (cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$src"
else
  (cd "$ROOT" && tar --exclude='./build*' --exclude=./out -cf - .) | tar -xf - -C "$src"
fi

log="$tmp/build.log"
if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$JOBS ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -b -us -uc) >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "deb: dpkg-buildpackage failed" >&2
  exit 1
fi
grep 'warning:' "$log" || true

mkdir -p "$ROOT/out"
shopt -s nullglob
debs=("$tmp"/*.deb)
if [ ${#debs[@]} -eq 0 ]; then
  echo "deb: dpkg-buildpackage wrote no package" >&2
  exit 1
fi
# The game's own package first, then the debug symbols.
for d in "$tmp"/vierfall_*.deb "$tmp"/vierfall-dbgsym_*.deb; do
  cp "$d" "$ROOT/out/"
  echo "deb: $ROOT/out/$(basename "$d")"
done

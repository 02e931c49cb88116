#!/usr/bin/env bash
# make install / make uninstall: the game's install rules (cmake/Install.cmake) through
# cmake --install, from the build in BUILD_DIR (build/).
#   scripts/install.sh install PREFIX [DESTDIR]     build the game, install it below DESTDIR/PREFIX
#   scripts/install.sh uninstall PREFIX [DESTDIR]   remove exactly the files that install put there
# Each install keeps CMake's list of the files it wrote (install_manifest.txt: paths
# under PREFIX, without DESTDIR) in build/install-manifests/, one list per destination,
# and uninstall removes the files of that list below DESTDIR. Directories stay,
# since other programs may share them (share/applications, the icon theme).
set -euo pipefail
. "$(dirname "$0")/common.sh"

what=${1:-}
prefix=${2:-/usr/local}
destdir=${3:-}
case "$prefix" in
  /*) ;;
  *) echo "$what: PREFIX must be an absolute path, not $prefix" >&2; exit 1 ;;
esac
dest="$destdir$prefix"
manifests="$BUILD_DIR/install-manifests"
manifest="$manifests/$(printf '%s' "$dest" | tr '/' '%').txt"

case "$what" in
  install)
    "$ROOT/scripts/setup.sh"
    configure_release
    build "$BUILD_DIR" vierfall
    DESTDIR="$destdir" quietly cmake --install "$BUILD_DIR" --prefix "$prefix"
    mkdir -p "$manifests"
    cp "$BUILD_DIR/install_manifest.txt" "$manifest"
    echo "install: $(grep -c '' "$manifest") files in $dest (make uninstall with the same PREFIX and DESTDIR removes them)"
    ;;
  uninstall)
    if [ ! -f "$manifest" ]; then
      echo "uninstall: nothing installed into $dest from this checkout (no list in $manifests)" >&2
      exit 1
    fi
    n=0
    while IFS= read -r f || [ -n "$f" ]; do
      if [ -e "$destdir$f" ] || [ -L "$destdir$f" ]; then
        rm -f "$destdir$f"
        n=$((n + 1))
      fi
    done <"$manifest"
    rm -f "$manifest"
    echo "uninstall: removed $n files from $dest"
    ;;
  *)
    echo "usage: scripts/install.sh install|uninstall PREFIX [DESTDIR]" >&2
    exit 2
    ;;
esac

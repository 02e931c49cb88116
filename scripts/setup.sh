#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vierfall need;
# `setup.sh web` also those of the page (make web, the web stage of make test).
# Idempotent and quiet: when everything is present it prints nothing and exits 0.
# Runs apt-get as root directly, or through sudo; without either it prints the one
# command to run and exits 1.
set -euo pipefail

PACKAGES=(
  # compilers and build tools; clang with its runtime for the sanitizer and fuzzing build,
  # llvm for readable sanitizer stack traces
  g++ clang libclang-rt-14-dev llvm cmake make
  # the game: GLUT and Mesa's OpenGL, with the software renderer
  freeglut3-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libx11-dev libxi-dev libxxf86vm-dev
  # sound under -PLAY: OpenAL Soft (its wave output is what the sound's tests listen to)
  libopenal-dev
  # a virtual X server and tools to drive it, look at it and trace GL calls
  xvfb xdotool x11-utils imagemagick apitrace libxtst-dev libxdamage-dev
  # test and benchmark libraries and tools; strace shows which files a game opens
  libgtest-dev libgmock-dev libbenchmark-dev valgrind strace
  # a clock that stands still for a game, so that two games meet on one replay name
  libfaketime
  # the benchmark script splits callgrind's counts with a small Python script
  python3-minimal
  # vierfall-server: HTTP, SQLite and PostgreSQL's client library, and PostgreSQL itself
  # for its tests
  libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev postgresql
  # make deb and the package tests: the Debian build tools, lintian, and the validators
  # of the menu entry, the AppStream file and the manual page
  build-essential dpkg-dev debhelper lintian desktop-file-utils appstream man-db
)
# The page: emscripten (its system libraries come built, so the page builds offline)
# and Chromium to play it headless in the tests. npm, for the tests' browser driver,
# comes with the machine's Node.js; Debian's is the fallback.
WEB_PACKAGES=(emscripten chromium)
if [ "${1:-}" = web ]; then
  PACKAGES+=("${WEB_PACKAGES[@]}")
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  echo "setup: installing ${missing[*]} with sudo" >&2
  as_root=(sudo)
else
  echo "setup: missing Debian packages and no root or sudo to install them; run as root:" >&2
  echo "apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi

log=$(mktemp "${TMPDIR:-/tmp}/vierfall-setup.XXXXXX")
trap 'rm -f "$log"' EXIT
apt() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" >>"$log" 2>&1
}
if ! apt update || ! apt install --no-install-recommends "${missing[@]}"; then
  tail -n 30 "$log" >&2
  echo "setup: apt-get failed installing: ${missing[*]}" >&2
  exit 1
fi

still=()
for p in "${missing[@]}"; do
  installed "$p" || still+=("$p")
done
if [ ${#still[@]} -ne 0 ]; then
  echo "setup: still missing after apt-get: ${still[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# The web stage of make test: builds the page (scripts/web.sh) afresh, without a
# network where a network namespace of its own can be had (unshare -n: the proof that
# emscripten downloads nothing), serves it on 127.0.0.1 and plays it in headless
# Chromium (web/test/web_test.js), next to the native game of build/ in a virtual X
# server for the scripts played by both.
# puppeteer-core is installed into build-web/npm/ (install_web_driver).
# Ends with "N passed, N failed".
set -euo pipefail
. "$(dirname "$0")/common.sh"

WEB_DIR=${WEB_DIR:-$ROOT/build-web}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-web.XXXXXX")
remove_at_exit "$tmp"
OUT_DIR=$tmp/page
offline=()
if unshare -n true 2>/dev/null; then
  offline=(unshare -n)
  echo "web: building the page without a network"
else
  echo "web: no network namespace to be had; building the page with the network there"
fi
# The benchmarks' page beside it, in bench/, for the test over the full pile.
"${offline[@]}" env WEB_DIR="$tmp/build" OUT_DIR="$OUT_DIR" WEB_BENCH_DIR="$OUT_DIR/bench" "$ROOT/scripts/web.sh" >/dev/null
build "$BUILD_DIR" vierfall

npm_dir="$WEB_DIR/npm"
install_web_driver "$npm_dir"

start_xvfb 1600x1200 "$tmp" web
NODE_PATH="$npm_dir/node_modules" node "$ROOT/web/test/web_test.js" "$OUT_DIR" "$BUILD_DIR/vierfall"

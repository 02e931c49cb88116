#!/usr/bin/env bash
# The README's picture of the page, docs/web-screenshot.png (or the file named): the
# page built (scripts/web.sh) and played for a moment in headless Chromium
# (web/test/screenshot.js).
set -euo pipefail
. "$(dirname "$0")/common.sh"

WEB_DIR=${WEB_DIR:-$ROOT/build-web}
OUT_DIR=${OUT_DIR:-$ROOT/out/web}
file=${1:-$ROOT/docs/web-screenshot.png}

"$ROOT/scripts/web.sh" >/dev/null
install_web_driver "$WEB_DIR/npm"
NODE_PATH="$WEB_DIR/npm/node_modules" node "$ROOT/web/test/screenshot.js" "$OUT_DIR" "$file"
echo "$file"

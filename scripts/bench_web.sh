#!/usr/bin/env bash
# The page's part of make bench: builds the page (scripts/web.sh) and measures it in
# headless Chromium (web/test/bench.js): frames per second of -AUTOPLAY 0 -HUD at
# 985 x 985 after 20 landings, batched against every primitive drawn on its own, and
# whether the two draw the same frames. Prints a Markdown table.
#   scripts/bench_web.sh          (WEB_SECONDS=3 per measurement)
set -euo pipefail
. "$(dirname "$0")/common.sh"

WEB_DIR=${WEB_DIR:-$ROOT/build-web}
OUT_DIR=${OUT_DIR:-$ROOT/out/web}
WEB_SECONDS=${WEB_SECONDS:-3}

"$ROOT/scripts/web.sh" >/dev/null
install_web_driver "$WEB_DIR/npm"
echo "bench: the page in headless Chromium (about $((WEB_SECONDS * 2 + 60)) s) ..." >&2
rows=$(NODE_PATH="$WEB_DIR/npm/node_modules" node "$ROOT/web/test/bench.js" "$OUT_DIR" "$WEB_SECONDS")
echo "The page (make web), $(chromium --version 2>/dev/null | head -n 1)"
echo
echo "| Measurement | Batched | Floor | Batched / floor |"
echo "|---|---|---|---|"
echo "$rows"

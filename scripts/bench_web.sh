#!/usr/bin/env bash
# The page's part of make bench: builds the page (scripts/web.sh) and measures it in
# headless Chromium (web/test/bench.js): frames per second of -AUTOPLAY 0 -HUD at
# 985 x 985 after 20 landings, batched against every primitive drawn on its own, and
# whether the two draw the same frames; then -PLAY's frame while a view is dragged
# over the full pile of bench_frame (630 cells) against over an empty board, frames
# per second and the browser's CPU ms per frame. Prints two Markdown tables.
#   scripts/bench_web.sh          (WEB_SECONDS=3 per measurement)
set -euo pipefail
. "$(dirname "$0")/common.sh"

WEB_DIR=${WEB_DIR:-$ROOT/build-web}
OUT_DIR=${OUT_DIR:-$ROOT/out/web}
WEB_SECONDS=${WEB_SECONDS:-3}
# The benchmarks' page: the page with the full pile's call (scripts/web.sh).
BENCH_PAGE=${BENCH_PAGE:-$ROOT/out/web-bench}

WEB_BENCH_DIR="$BENCH_PAGE" "$ROOT/scripts/web.sh" >/dev/null
install_web_driver "$WEB_DIR/npm"
echo "bench: the page in headless Chromium (about $((WEB_SECONDS * 6 + 75)) s) ..." >&2
rows=$(NODE_PATH="$WEB_DIR/npm/node_modules" node "$ROOT/web/test/bench.js" "$BENCH_PAGE" "$WEB_SECONDS")
echo "The page (make web), $(chromium --version 2>/dev/null | head -n 1)"
echo
echo "| Measurement | Batched | Floor | Batched / floor |"
echo "|---|---|---|---|"
grep -v '^drag ' <<<"$rows"
echo
echo "| Measurement | Full pile | Floor: empty board | Full / empty |"
echo "|---|---|---|---|"
sed -n 's/^drag //p' <<<"$rows"

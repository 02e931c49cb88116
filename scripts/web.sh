#!/usr/bin/env bash
# The page that plays the game in a browser:
#   scripts/web.sh          (make web) builds it into out/web/: index.html, page.js,
#                           page.css, vierfall.js, vierfall.wasm, the icon, the web app's
#                           manifest and icons, its service worker; prints their paths
#   WEB_BENCH_DIR=DIR scripts/web.sh
#                           also builds the benchmarks' page (the page with the full
#                           pile's call, which the public page lacks) into DIR
#   scripts/web.sh --run [PORT]
#                           (make web-run) builds it and serves out/web/ on 127.0.0.1,
#                           printing the address: port 8018, or PORT; 0 takes a free one
# The game's own sources come from the program's build (build/web-sources.cmake,
# written by cmake/WebSources.cmake); web/ holds what the browser's GLUT and GL lack.
# Emscripten's system libraries come built with its Debian package: nothing is
# downloaded.
set -euo pipefail
. "$(dirname "$0")/common.sh"

WEB_DIR=${WEB_DIR:-$ROOT/build-web}
OUT_DIR=${OUT_DIR:-$ROOT/out/web}
run=0
port=${PORT:-8018}
if [ "${1:-}" = --run ]; then
  run=1
  port=${2:-$port}
fi

"$ROOT/scripts/setup.sh" web
configure_release
build "$BUILD_DIR" vierfall-fontdata

# emcc's JavaScript steps need the Debian packages' node modules (acorn), which a
# Node.js not from Debian does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
bench=OFF
if [ -n "${WEB_BENCH_DIR:-}" ]; then bench=ON; fi
quietly emcmake cmake -S "$ROOT/web" -B "$WEB_DIR" -DVIERFALL_NATIVE_BUILD="$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVIERFALL_WEB_BENCH=$bench
quietly cmake --build "$WEB_DIR" -j "$JOBS"

# Every GL call of the game must be one the web layer knows: taken first by
# web/Batch.cpp (WRAPPED in web/CMakeLists.txt), defined in web/, or one that only
# reads state. A new one would be drawn out of order with what Batch.cpp gathers.
# The web layer's objects lie at the top of the target's folder (and in generated/),
# the game's below it, under their sources' paths.
objects=$(find "$WEB_DIR/CMakeFiles/vierfall-objects.dir" -mindepth 2 -name '*.o' -not -path '*/generated/*')
web_objects=$(find "$WEB_DIR/CMakeFiles/vierfall-objects.dir" -maxdepth 1 -name '*.o'; find "$WEB_DIR/CMakeFiles/vierfall-objects.dir/generated" -name '*.o')
known=" $(cat "$WEB_DIR/wrapped.txt") glGetFloatv glGetIntegerv $(llvm-nm-14 --defined-only --format=just-symbols $web_objects 2>/dev/null | tr '\n' ' ') "
unknown=()
for name in $(llvm-nm-14 --undefined-only --format=just-symbols $objects 2>/dev/null | grep -E '^gl[A-Z]' | sort -u); do
  case "$known" in *" $name "*) ;; *) unknown+=("$name") ;; esac
done
if [ ${#unknown[@]} -ne 0 ]; then
  echo "web: the game calls ${unknown[*]}, which web/Batch.cpp does not take first;" >&2
  echo "web: add it to WRAPPED in web/CMakeLists.txt and a __wrap_ function to web/Batch.cpp" >&2
  exit 1
fi

mkdir -p "$OUT_DIR"
for f in "$ROOT/web/index.html" "$ROOT/web/page.css" "$WEB_DIR/vierfall.js" "$WEB_DIR/vierfall.wasm"; do
  cp "$f" "$OUT_DIR/"
done
# The page's script with the board's largest side written in from its one definition,
# the game's own (front/Main.h), so that the form checks what the command line takes.
max_dim=$(sed -n 's/^#define VIERFALL_MAX_DIM \([0-9][0-9]*\)$/\1/p' "$ROOT/front/Main.h")
if [ -z "$max_dim" ]; then
  echo "web: front/Main.h defines no VIERFALL_MAX_DIM" >&2
  exit 1
fi
sed "s/^\( *var MAX_DIM = \)VIERFALL_MAX_DIM;/\1$max_dim;/" "$ROOT/web/page.js" >"$OUT_DIR/page.js"
grep -q "^ *var MAX_DIM = $max_dim;" "$OUT_DIR/page.js" || { echo "web: web/page.js has no MAX_DIM to write in" >&2; exit 1; }
# The page's icon in the browser's tab: the game's own.
cp "$ROOT/data/icons/64x64/vierfall.png" "$OUT_DIR/vierfall.png"
# The web app's manifest and its icons, the game's own.
cp "$ROOT/web/manifest.webmanifest" "$OUT_DIR/"
mkdir -p "$OUT_DIR/icons"
for n in 48 64 128 256; do
  cp "$ROOT/data/icons/${n}x${n}/vierfall.png" "$OUT_DIR/icons/$n.png"
done
# The service worker, named for this build: a digest of the files it keeps.
build_id=$(cd "$OUT_DIR" && cat index.html page.js page.css vierfall.js vierfall.wasm vierfall.png manifest.webmanifest icons/*.png | sha256sum | cut -c1-16)
sed "s/BUILD_ID/$build_id/" "$ROOT/web/sw.js" >"$OUT_DIR/sw.js"

# The benchmarks' page: the same page, its game with the full pile's call.
if [ -n "${WEB_BENCH_DIR:-}" ]; then
  mkdir -p "$WEB_BENCH_DIR"
  cp "$ROOT/web/index.html" "$OUT_DIR/page.js" "$ROOT/web/page.css" "$WEB_DIR/vierfall-bench.wasm" "$WEB_BENCH_DIR/"
  cp "$WEB_DIR/vierfall-bench.js" "$WEB_BENCH_DIR/vierfall.js"
  # With the page's icon, manifest and service worker, whose list of files it keeps
  # names the wasm as the page's own.
  cp "$WEB_DIR/vierfall-bench.wasm" "$WEB_BENCH_DIR/vierfall.wasm"
  cp -r "$OUT_DIR/vierfall.png" "$OUT_DIR/manifest.webmanifest" "$OUT_DIR/icons" "$OUT_DIR/sw.js" "$WEB_BENCH_DIR/"
fi

if [ $run -eq 0 ]; then
  for f in index.html page.js page.css vierfall.js vierfall.wasm vierfall.png manifest.webmanifest sw.js icons; do
    echo "$OUT_DIR/$f"
  done
  exit 0
fi
echo "web: serving $OUT_DIR (Ctrl-C stops)" >&2
exec node "$ROOT/web/tools/serve.js" "$OUT_DIR" "$port"

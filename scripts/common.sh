# Shared by the scripts (sourced, not run): where things are and how to build them.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}          # RelWithDebInfo with gcc, tests on
ASAN_DIR=${ASAN_DIR:-$ROOT/build-asan}       # clang with AddressSanitizer + UBSan (+ fuzz target)
BENCH_DIR=${BENCH_DIR:-$ROOT/build-bench}    # Release, benchmarks on, tests off
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Runs a command with its output in a log file; prints the log only when the
# command fails, and the compiler's warnings when there are any.
quietly() {
  local log rc=0
  log=$(mktemp "${TMPDIR:-/tmp}/vierfall-log.XXXXXX")
  "$@" >"$log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    cat "$log"
    echo "failed ($rc): $*" >&2
  elif grep -q 'warning:' "$log"; then
    grep -A4 'warning:' "$log"
  fi
  rm -f "$log"
  return "$rc"
}

# configure DIR [cmake options...]
configure() {
  local dir=$1
  shift
  quietly cmake -S "$ROOT" -B "$dir" "$@"
}

# build DIR [targets...]
build() {
  local dir=$1
  shift
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  quietly cmake --build "$dir" -j "$JOBS" "${targets[@]}"
}

configure_release() {
  configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIERFALL_TESTS=ON "$@"
}

configure_asan() {
  local fuzz=OFF
  # The fuzz target joins the sanitizer build once its directory has a build file.
  [ -f "$ROOT/tests/fuzz/CMakeLists.txt" ] && fuzz=ON
  CC=clang CXX=clang++ configure "$ASAN_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVIERFALL_TESTS=ON -DVIERFALL_SANITIZE=ON -DVIERFALL_FUZZ=$fuzz "$@"
}

configure_bench() {
  configure "$BENCH_DIR" -DCMAKE_BUILD_TYPE=Release -DVIERFALL_TESTS=OFF -DVIERFALL_BENCH=ON "$@"
}

# True when an X display is set and answers.
display_usable() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

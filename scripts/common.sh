# Shared by the scripts (sourced, not run): where things are and how to build them.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}          # RelWithDebInfo with gcc, tests on
ASAN_DIR=${ASAN_DIR:-$ROOT/build-asan}       # clang with AddressSanitizer + UBSan (+ fuzz target)
BENCH_DIR=${BENCH_DIR:-$ROOT/build-bench}    # Release, benchmarks on, tests off
TSAN_DIR=${TSAN_DIR:-$ROOT/build-tsan}       # clang with ThreadSanitizer: the tests of the search's thread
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

# configure PRESET DIR [cmake options...]: the build of CMakePresets.json named
# PRESET, in DIR (its preset's folder unless the environment names another).
configure() {
  local preset=$1 dir=$2
  shift 2
  quietly cmake -S "$ROOT" -B "$dir" --preset "$preset" "$@"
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
  configure default "$BUILD_DIR" "$@"
}

configure_asan() {
  CXX=clang++ configure asan "$ASAN_DIR" "$@"
}

configure_tsan() {
  CXX=clang++ configure tsan "$TSAN_DIR" "$@"
}

configure_bench() {
  configure bench "$BENCH_DIR" "$@"
}

# True when an X display is set and answers.
display_usable() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# ---- clean-up at exit
# Processes to kill and paths to remove when the script ends, however it ends. Each
# entry names the shell that made it, so that a subshell, e.g. a $(...) that starts
# a game, cleans up only after itself and leaves the X server of its parent alone.
EXIT_PIDS=()
EXIT_PATHS=()
run_exit_cleanup() {
  local e
  for e in "${EXIT_PIDS[@]}"; do
    [ "${e%%:*}" = "$BASHPID" ] && { kill "${e#*:}" 2>/dev/null || true; }
  done
  for e in "${EXIT_PATHS[@]}"; do
    [ "${e%%:*}" = "$BASHPID" ] && rm -rf "${e#*:}"
  done
  return 0
}
kill_at_exit() {
  EXIT_PIDS+=("$BASHPID:$1")
  trap run_exit_cleanup EXIT
}
remove_at_exit() {
  EXIT_PATHS+=("$BASHPID:$1")
  trap run_exit_cleanup EXIT
}
# The process has been waited for: its number may be reused, so leave it alone.
forget_pid() {
  local keep=() e
  for e in "${EXIT_PIDS[@]}"; do [ "${e#*:}" = "$1" ] || keep+=("$e"); done
  EXIT_PIDS=("${keep[@]}")
}

# ---- a virtual X server and the game's window
# start_xvfb WxH DIR WHO: starts Xvfb with one screen of that size on a display
# number it picks itself, killed at exit, and exports DISPLAY. DIR keeps its log
# (xvfb.log); WHO names the script in the message when the server does not start.
# The games played there are scripted, not a person's: their table of the best games
# is kept in DIR/data (XDG_DATA_HOME), and their settings in DIR/config
# (XDG_CONFIG_HOME; under make test the tests' own), away from the player's own.
start_xvfb() {
  local size=$1 dir=$2 who=$3 n=""
  export XDG_DATA_HOME="$dir/data"
  case "${XDG_CONFIG_HOME:-}" in
    */vierfall-test-config.*) ;;
    *) export XDG_CONFIG_HOME="$dir/config" ;;
  esac
  # The file is there before the server is started in the background, which may be
  # later than the first look at it on a busy machine.
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  kill_at_exit $!
  for _ in $(seq 100); do
    n=$(tr -dc 0-9 <"$dir/display")
    [ -n "$n" ] && break
    sleep 0.1
  done
  if [ -z "$n" ]; then
    echo "$who: the virtual X server did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=:$n
}

# picture_setup WHO TOOL...: what a script that takes pictures of the game needs
# first: the packages, the tools named, the game built in BUILD_DIR, and a virtual X
# server whose directory, removed at exit, is left in tmp.
picture_setup() {
  local who=$1 tool
  shift
  "$ROOT/scripts/setup.sh"
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$who: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  done
  configure_release
  build "$BUILD_DIR" vierfall
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-$who.XXXXXX")
  remove_at_exit "$tmp"
  start_xvfb 1600x1200 "$tmp" "$who"
}

# wait_for_window SECONDS: prints the id of the game's window once it is visible;
# fails when it has not appeared by then.
wait_for_window() {
  local win
  # The plain game's title, or -PLAY's.
  win=$(timeout "$1" xdotool search --sync --onlyvisible --name '^(4-D Kubofall|Vierfall)$' | head -n 1) || true
  [ -n "$win" ] || return 1
  echo "$win"
}

# launch_game DIR WHO [game options]: starts the game of BUILD_DIR in the background,
# its output in DIR/stdout and DIR/stderr, killed at exit, and waits up to 20 s for
# its window. Sets GAME_PID and GAME_WIN; when no window appears, shows what the game
# printed (WHO names the script) and fails. GAME_PROGRAM names another program to start.
launch_game() {
  local dir=$1 who=$2
  shift 2
  "${GAME_PROGRAM:-$BUILD_DIR/vierfall}" "$@" >"$dir/stdout" 2>"$dir/stderr" &
  GAME_PID=$!
  kill_at_exit "$GAME_PID"
  # shellcheck disable=SC2034  # read by the scripts that source this file
  if ! GAME_WIN=$(wait_for_window 20); then
    echo "$who: the game's window did not appear; it printed:" >&2
    cat "$dir/stdout" "$dir/stderr" >&2
    return 1
  fi
}

# wait_for_line FILE PATTERN SECONDS: waits until a line of FILE (a game's output)
# matches the extended regular expression PATTERN; fails when none has by then.
wait_for_line() {
  local file=$1 pattern=$2 tenths=$(($3 * 10)) waited=0
  until grep -Eq -- "$pattern" "$file" 2>/dev/null; do
    [ $waited -lt $tenths ] || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

# wait_exit PID SECONDS: gives a game started in the background SECONDS to end (it is
# killed after that) and returns its exit status.
wait_exit() {
  local pid=$1 tenths=$(($2 * 10)) waited=0 status=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt $tenths ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the game (process $pid) did not end within $2 s; killed" >&2
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" || status=$?
  forget_pid "$pid"
  return $status
}

# ---- the page's browser driver
# install_web_driver DIR: puppeteer-core, at the version web/test/package-lock.json
# pins, in DIR/node_modules (npm ci), unless that lock file is installed there already.
install_web_driver() {
  local dir=$1
  if ! cmp -s "$ROOT/web/test/package-lock.json" "$dir/package-lock.json" ||
     [ ! -d "$dir/node_modules/puppeteer-core" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$ROOT/web/test/package.json" "$ROOT/web/test/package-lock.json" "$dir/"
    quietly npm ci --prefix "$dir" --no-audit --no-fund
  fi
}

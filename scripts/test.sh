#!/usr/bin/env bash
# Builds and runs every test, in stages:
#   setup          the Debian packages, the page's included (scripts/setup.sh web)
#   build          build/: gcc, RelWithDebInfo, the game and all tests
#   tests          every CTest test in build/: unit tests and end-to-end tests
#                  (the real game in a virtual X server)
#   asan-build     build-asan/: clang with AddressSanitizer and UndefinedBehaviorSanitizer,
#                  and the libFuzzer target when there is one
#   asan-unit      the unit tests in build-asan/; any sanitizer report fails them
#   fuzz           each fuzz target for FUZZ_SECONDS (30) seconds, side by side
#   asan-endings   the end-to-end tests of the endings nobody chooses (a failed check,
#                  a lost display) against the sanitizer build of the game
#   tsan           build-tsan/: clang with ThreadSanitizer; the unit tests and the
#                  end-to-end tests of the computer player's thread (its answers, its
#                  endings, -AUTOPLAY and -HINT); any report fails them
#   monkey         the sanitizer build of the game under random X input for
#                  MONKEY_SECONDS (60) seconds (scripts/monkey.sh)
#   valgrind       scripted games of build/ under memcheck (scripts/valgrind.sh)
#   install        make install into a staging directory, its files, validators, the
#                  installed game in a virtual X server, make uninstall (tests/package/)
#   deb            make deb, lintian, the package's files, dpkg -i and -r (tests/package/)
#   web            make web, the page served on 127.0.0.1 in headless Chromium: loads
#                  without a console error, -PLAY by default, -LEARN, the table of
#                  the page's games, the scripted game as natively, the end,
#                  -SEED's deal, -AUTOPLAY (scripts/web_test.sh)
# Ends with one line per stage and a total "N passed, N failed" over the tests of
# all stages (a stage that is not a test runner counts as one test); exits non-zero
# on any failure. A later stage is added as a function and one `stage` line below.
set -uo pipefail
. "$(dirname "$0")/common.sh"

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
MONKEY_SECONDS=${MONKEY_SECONDS:-60}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:halt_on_error=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# No game a test plays enters its result in the table of the person running them.
XDG_DATA_HOME=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-test-data.XXXXXX")
export XDG_DATA_HOME
remove_at_exit "$XDG_DATA_HOME"
# Nor reads or writes their settings: the tests' own, with -PLAY's flat start views
# and no pause when the focus goes, as the tests of the pictures expect.
XDG_CONFIG_HOME=$(mktemp -d "${TMPDIR:-/tmp}/vierfall-test-config.XXXXXX")
export XDG_CONFIG_HOME
remove_at_exit "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME/vierfall"
printf 'views = flat\npause-when-away = no\n' >"$XDG_CONFIG_HOME/vierfall/vierfall.conf"

passed=0
failed=0
summary=()
declare -A outcome

# stage NAME [--needs OTHER]... FUNCTION: runs FUNCTION unless a stage it needs failed.
# FUNCTION sets stage_passed/stage_failed when it runs tests of its own; otherwise
# the stage counts as one test.
stage() {
  local name=$1
  shift
  while [ "$1" = --needs ]; do
    if [ "${outcome[$2]:-}" != ok ]; then
      outcome[$name]=skipped
      summary+=("skipped  $name (needs $2)")
      failed=$((failed + 1))
      shift 2
      return
    fi
    shift 2
  done
  echo "=== $name"
  local start=$SECONDS rc=0
  stage_passed=-1
  stage_failed=-1
  "$@" || rc=$?
  local secs=$((SECONDS - start))
  if [ "$stage_passed" -lt 0 ]; then
    if [ $rc -eq 0 ]; then stage_passed=1 stage_failed=0; else stage_passed=0 stage_failed=1; fi
  elif [ $rc -ne 0 ] && [ "$stage_failed" -eq 0 ]; then
    stage_failed=1  # the runner failed without a failed test (a crash, no tests found)
  fi
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  if [ $rc -eq 0 ]; then
    outcome[$name]=ok
    summary+=("ok       $name (${secs}s, $stage_passed passed)")
  else
    outcome[$name]=failed
    summary+=("FAILED   $name (${secs}s, $stage_passed passed, $stage_failed failed)")
  fi
}

# Runs ctest with the arguments, reads its own summary line into the counts.
run_ctest() {
  local dir=$1
  shift
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/vierfall-ctest.XXXXXX")
  local rc=0
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 600 "$@" 2>&1 | tee "$log" || rc=$?
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  rm -f "$log"
  if [ -n "$line" ]; then
    local bad total
    bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    stage_failed=$bad
    stage_passed=$((total - bad))
    [ "$total" -eq 0 ] && rc=1  # a stage that ran no test has not shown anything
  fi
  return $rc
}

do_setup() {
  "$ROOT/scripts/setup.sh" web
}

do_build() {
  configure_release && build "$BUILD_DIR"
}

do_tests() {
  run_ctest "$BUILD_DIR"
}

do_asan_build() {
  configure_asan && build "$ASAN_DIR"
}

# The sanitizers write their reports to files, not to the tests' standard error,
# so that a test that reads standard error sees only the program's own text and a
# report from any process, a death test's child included, is found and fails the stage.
do_asan_unit() {
  local logs="$ASAN_DIR/sanitizer-logs" rc=0
  rm -rf "$logs"
  mkdir -p "$logs"
  ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$logs/report" UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$logs/report" \
    run_ctest "$ASAN_DIR" -L unit || rc=$?
  local reports
  reports=$(grep -l -E 'ERROR: [A-Za-z]+Sanitizer|runtime error:' "$logs"/* 2>/dev/null)
  if [ -n "$reports" ]; then
    echo "sanitizer reports:"
    for f in $reports; do
      echo "--- $f"
      cat "$f"
    done
    [ "$stage_failed" -le 0 ] && stage_failed=1
    rc=1
  fi
  return $rc
}

# Each fuzz target starts from its seeds (tests/fuzz/corpus/<target>/ or
# tests/fuzz/corpus/, when present) and keeps what it finds in build-asan/. The
# targets run side by side, each for FUZZ_SECONDS.
do_fuzz() {
  local targets=() f
  while IFS= read -r f; do targets+=("$f"); done < <(
    find "$ASAN_DIR/tests/fuzz" -maxdepth 1 -type f -perm -u+x -name '*fuzz*' 2>/dev/null | sort)
  if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz target was built"
    return 1
  fi
  local pids=()
  for f in "${targets[@]}"; do
    local name corpus seeds=()
    name=$(basename "$f")
    corpus="$ASAN_DIR/fuzz-corpus/$name"
    mkdir -p "$corpus"
    if [ -d "$ROOT/tests/fuzz/corpus/$name" ]; then
      seeds+=("$ROOT/tests/fuzz/corpus/$name")
    elif [ -d "$ROOT/tests/fuzz/corpus" ]; then
      seeds+=("$ROOT/tests/fuzz/corpus")
    fi
    "$f" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      "$corpus" "${seeds[@]}" >"$ASAN_DIR/fuzz-$name.log" 2>&1 &
    pids+=($!)
  done
  local ok=0 bad=0 i
  for i in "${!targets[@]}"; do
    local name log
    name=$(basename "${targets[$i]}")
    log="$ASAN_DIR/fuzz-$name.log"
    if wait "${pids[$i]}"; then
      echo "$name: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs, no failure"
      ok=$((ok + 1))
    else
      tail -n 60 "$log"
      echo "$name: FAILED (full log: $log)"
      bad=$((bad + 1))
    fi
  done
  stage_passed=$ok
  stage_failed=$bad
  [ $bad -eq 0 ]
}

# A sanitizer's report lands on the game's standard error, which these tests compare
# byte for byte. Mesa's driver is loaded up front, as in the monkey, so that what it
# keeps until exit is still its own when the leak check runs.
do_asan_endings() {
  local driver
  driver=$(ls /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib*/dri/swrast_dri.so 2>/dev/null | head -n 1)
  LSAN_OPTIONS="suppressions=$ROOT/tests/stress/lsan.supp:print_suppressions=0" LD_PRELOAD="$driver" \
    "$ASAN_DIR/tests/e2e/e2e_tests" --gtest_filter='EndingTest.*:LostDisplayTest.*'
}

# The tests that run the search's thread, against the ThreadSanitizer build (the
# game too). Reports go to files, as in asan-unit, so that standard error stays the
# program's own.
TSAN_UNIT='*Worker*:*SearchBounds*:*Hint*:*Autoplay*'
TSAN_E2E='*WorkerEnding*'
do_tsan() {
  configure_tsan && build "$TSAN_DIR" vierfall player_unit_tests e2e_worker_tests || return 1
  local logs="$TSAN_DIR/sanitizer-logs" rc=0 ok=0 bad=0
  rm -rf "$logs"
  mkdir -p "$logs"
  # Mesa's plain software renderer (no render threads of its own) for the game, and
  # Mesa left out of the reports in any case: it is not built with the sanitizer.
  local opts="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tests/stress/tsan.supp:log_path=$logs/report"
  if TSAN_OPTIONS="$opts" "$TSAN_DIR/tests/player_unit_tests" --gtest_filter="$TSAN_UNIT"; then ok=$((ok + 1)); else bad=$((bad + 1)); fi
  if TSAN_OPTIONS="$opts" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=softpipe \
    "$TSAN_DIR/tests/e2e/e2e_worker_tests" --gtest_filter="$TSAN_E2E"; then ok=$((ok + 1)); else bad=$((bad + 1)); fi
  local reports
  reports=$(grep -l -E 'WARNING: ThreadSanitizer|ERROR: ThreadSanitizer' "$logs"/* 2>/dev/null)
  if [ -n "$reports" ]; then
    echo "ThreadSanitizer reports:"
    for f in $reports; do
      echo "--- $f"
      cat "$f"
    done
    bad=$((bad + 1))
  fi
  stage_passed=$ok
  stage_failed=$bad
  [ $bad -eq 0 ]
}

do_monkey() {
  "$ROOT/scripts/monkey.sh" "$MONKEY_SECONDS"
}

do_valgrind() {
  "$ROOT/scripts/valgrind.sh"
}

# Runs a script of checks for at most 10 minutes, reads its closing "N passed, N failed"
# into the counts.
run_checks() {
  local log rc=0 line
  log=$(mktemp "${TMPDIR:-/tmp}/vierfall-checks.XXXXXX")
  timeout 600 "$@" 2>&1 | tee "$log" || rc=$?
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1)
  rm -f "$log"
  if [ -n "$line" ]; then
    stage_passed=${line%% passed*}
    stage_failed=$(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$line")
  fi
  return $rc
}

do_install() {
  run_checks "$ROOT/tests/package/install_test.sh"
}

do_deb() {
  run_checks "$ROOT/tests/package/deb_test.sh"
}

do_web() {
  run_checks "$ROOT/scripts/web_test.sh"
}

stage setup do_setup
stage build --needs setup do_build
stage tests --needs build do_tests
stage asan-build --needs setup do_asan_build
stage asan-unit --needs asan-build do_asan_unit
if [ -f "$ROOT/tests/fuzz/CMakeLists.txt" ]; then
  stage fuzz --needs asan-build do_fuzz
fi
stage asan-endings --needs asan-build do_asan_endings
stage tsan --needs setup do_tsan
stage monkey --needs asan-build do_monkey
stage valgrind --needs build do_valgrind
stage install --needs build do_install
stage deb --needs setup do_deb
stage web --needs build do_web

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

# Shared by the package tests (sourced): named checks, counted, and a few comparisons.
# shellcheck shell=bash

checks_passed=0
checks_failed=0

# check NAME COMMAND...: runs the command, its output indented under the check's line.
check() {
  local name=$1 out rc=0
  shift
  out=$("$@" 2>&1) || rc=$?
  if [ $rc -eq 0 ]; then
    echo "ok      $name"
    checks_passed=$((checks_passed + 1))
  else
    echo "FAILED  $name"
    checks_failed=$((checks_failed + 1))
  fi
  [ -n "$out" ] && sed 's/^/        /' <<<"$out"
  return 0
}

# same_lines EXPECTED ACTUAL: true when the two texts are equal; shows the difference.
same_lines() {
  [ "$1" = "$2" ] && return 0
  diff <(printf '%s\n' "$1") <(printf '%s\n' "$2") | sed -n 's/^</expected:/p; s/^>/found:   /p'
  return 1
}

# validator_quiet COMMAND...: true when the command succeeds and prints nothing.
validator_quiet() {
  local out rc=0
  out=$("$@" 2>&1) || rc=$?
  [ -n "$out" ] && echo "$out"
  [ $rc -eq 0 ] && [ -z "$out" ]
}

# man_warnings FILE: formats the manual page as lintian does, printing only groff's warnings.
man_warnings() {
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" >/dev/null
}

# finish: the closing count; fails when a check did.
finish() {
  echo "$checks_passed passed, $checks_failed failed"
  [ "$checks_failed" -eq 0 ]
}

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds what changed and runs the project's checks, one stage after another; fails at the first that fails.
#   suite       every test (warnings are errors)                                   build/
#   sanitizers  every test again under ASan + UBSan, leaks checked                 build-asan/
#   fuzz        each fuzz target of fuzz/ for a bounded time from its seed corpus  build-fuzz/
#   monkey      the monkey test with tens of thousands of events                   build/
#   web         the browser build played in headless Chromium (scripts/web-test.sh)  build-web/
# Usage: scripts/test.sh [stage ...]      every stage, in this order, when none is named
#        scripts/test.sh -R NAME ...      ctest arguments: the suite stage only, with them
# A new stage is a function stage_NAME and its name in the default list.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Batched sources build in about half the time from scratch, which is how CI builds.
project_options="-DVALENCE_WARNINGS_AS_ERRORS=ON -DCMAKE_UNITY_BUILD=ON -DVALENCE_TESTS=ON"

stage_suite() {
  "$root/scripts/setup.sh" "$root/build" $project_options
  (cd "$root/build" && ctest --output-on-failure --parallel "$jobs" "$@")
}

# GCC, so its warnings are checked under the sanitizers as well; fonts and D-Bus keep a few allocations for
# the life of the process, which tests/lsan.supp names (the build runs instrumented tools too). At -O1 with
# assertions on, and line tables only (all the sanitizers' stack traces use): it builds in half the time of
# -O2 -g, and its tests run as fast.
stage_sanitizers() (
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  VALENCE_BUILD_TARGETS="valence valence_tests" \
    "$root/scripts/setup.sh" --checks "$root/build-asan" $project_options -DVALENCE_SANITIZE=ON -DVALENCE_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
  # Not here: the real-window tests (SDL loads and unloads the display's drivers, whose allocations LSan
  # cannot name) and the staged install (it hides the source folder, and the suppressions with it).
  cd "$root/build-asan" && ctest --output-on-failure --parallel "$jobs" -E '^((SdlWindow|WindowScenario|Install)\..*|RealWindowScenarios)$'
)

# About a minute in all; scripts/fuzz.sh runs them longer.
stage_fuzz() {
  "$root/scripts/fuzz.sh" "${VALENCE_FUZZ_SECONDS:-15}"
}

stage_monkey() {
  mkdir -p "$root/build/monkey-logs"
  VALENCE_MONKEY_EVENTS=${VALENCE_MONKEY_EVENTS:-30000} VALENCE_MONKEY_LOG_DIR="$root/build/monkey-logs" \
    "$root/build/valence_tests" --gtest_filter='Monkey.*'
}

# Needs the suite's build/ for the desktop screenshots it compares with.
stage_web() {
  [ -x "$root/build/valence_tests" ] || "$root/scripts/setup.sh" "$root/build" $project_options
  "$root/scripts/web-test.sh"
}

if [ $# -eq 0 ]; then
  set -- suite sanitizers fuzz monkey web
elif [ "${1#-}" != "$1" ]; then
  stage_suite "$@"
  exit
fi
for stage in "$@"; do
  echo "valence: stage $stage" >&2
  started=$(date +%s)
  "stage_$stage"
  echo "valence: stage $stage passed in $(($(date +%s) - started)) s" >&2
done

#!/bin/sh
# Builds what changed and runs every test; fails when any test fails. The browser build's test runs
# after the desktop suite (scripts/web-test.sh).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
status=0
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" "$@") || status=1
"$root/scripts/web-test.sh" || status=1
exit $status

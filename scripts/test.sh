#!/bin/sh
# Builds what changed and runs every test; fails when any test fails.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
cd "$root/build"
exec ctest --output-on-failure --parallel "$(nproc)" "$@"

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building the game needs, builds the game alone (not its tests or tools) and starts it;
# extra arguments go to valence (try --help). The build's output is kept in build/play-build.log.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
log="$build/play-build.log"
echo "valence: installing what is missing and building the game in $build (the first time takes a minute or so)" >&2
mkdir -p "$build"
# A folder the tests already use keeps its configuration; a new one is set up for the game alone, in
# batches (half the time from scratch).
options=""
[ -f "$build/CMakeCache.txt" ] || options="-DVALENCE_TESTS=OFF -DVALENCE_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON"
if ! VALENCE_BUILD_TARGETS=valence "$root/scripts/setup.sh" --play "$build" $options >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "valence: the build failed; all of its output is in $log" >&2
  exit 1
fi
echo "valence: starting the game" >&2
exec "$build/valence" "$@"

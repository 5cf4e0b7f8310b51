#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (Clang, with ASan and UBSan) and runs each for SECONDS from its seed corpus in
# fuzz/corpus/<target>/; new inputs go to build-fuzz/corpus/, crashes to build-fuzz/crashes/.
# Usage: scripts/fuzz.sh [SECONDS [target ...]]   (default 15 s, every target)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${1:-15}
[ $# -gt 0 ] && shift
targets=${*:-$(cd "$root/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')}

CXX=clang++ VALENCE_BUILD_TARGETS="$targets" "$root/scripts/setup.sh" --checks "$build" \
  -DCMAKE_CXX_COMPILER=clang++ -DVALENCE_FUZZ=ON -DVALENCE_SANITIZE=ON -DVALENCE_WARNINGS_AS_ERRORS=ON -DCMAKE_UNITY_BUILD=ON -DVALENCE_BENCHMARKS=OFF
mkdir -p "$build/crashes"
for target in $targets; do
  name=${target%_fuzz}
  mkdir -p "$build/corpus/$name"
  echo "valence: fuzzing $name for $seconds s" >&2
  # The dictionary-free run starts from the kept seeds and the inputs found by earlier runs.
  SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$build/corpus/$name" "$root/fuzz/corpus/$name" 2>"$build/$name.log" ||
    { tail -50 "$build/$name.log" >&2; exit 1; }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$name.log" | sed "s/^/valence: $name /" >&2
done

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [--checks | --play] [build-dir [cmake options...] | --packages-only]
#   --checks  also the tools of the project's checks (Clang, its sanitizer and fuzzer runtimes, the symbolizer)
#   --play    only what building and playing the game needs: no test, benchmark or packaging tools
# Options given are applied on every call; without any, an existing build folder keeps its configuration.
# VALENCE_BUILD_TARGETS, when set, names the targets to build (default all).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
mode=all
case "${1:-}" in
  --checks) mode=checks; shift ;;
  --play) mode=play; shift ;;
esac
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift

play_packages="build-essential cmake ninja-build pkg-config
  libsdl2-dev libasound2-dev libcairo2-dev libpixman-1-dev libpango1.0-dev libfontconfig-dev libpng-dev
  fonts-noto-core fonts-noto-cjk libicu-dev libsqlite3-dev libpugixml-dev nlohmann-json3-dev"
dev_packages="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils
  desktop-file-utils appstream"
check_packages="clang libclang-rt-dev llvm"
packages=$play_packages
[ "$mode" = play ] || packages="$packages $dev_packages"
[ "$mode" = checks ] && packages="$packages $check_packages"

"$root/scripts/install_packages.sh" $packages
[ "$build" = "--packages-only" ] && exit 0

if [ ! -f "$build/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" ${VALENCE_BUILD_TARGETS:+--target $VALENCE_BUILD_TARGETS}

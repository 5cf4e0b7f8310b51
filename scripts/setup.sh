#!/bin/sh
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [build-dir | --packages-only]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

packages="build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev libfontconfig-dev
  fonts-noto-core fonts-noto-cjk libicu-dev libsqlite3-dev libpugixml-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool
  desktop-file-utils appstream"

"$root/scripts/install_packages.sh" $packages
[ "$build" = "--packages-only" ] && exit 0

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"

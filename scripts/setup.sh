#!/bin/sh
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [--checks] [build-dir [cmake options...]]
#   --checks  also the tools of the project's checks (Clang, its sanitizer and fuzzer runtimes, the symbolizer)
# Options given are applied on every call; without any, an existing build folder keeps its configuration.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
checks=no
if [ "${1:-}" = "--checks" ]; then
  checks=yes
  shift
fi
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift

packages="build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev libfontconfig-dev
  fonts-noto-core fonts-noto-cjk libicu-dev libsqlite3-dev libpugixml-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool"
check_packages="clang libclang-rt-dev llvm"
[ "$checks" = yes ] && packages="$packages $check_packages"

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "valence: installing Debian packages:$missing" >&2
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  else
    echo "valence: cannot install$missing: run this as root or with sudo rights" >&2
    exit 1
  fi
fi

if [ ! -f "$build/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" ${VALENCE_BUILD_TARGETS:+--target $VALENCE_BUILD_TARGETS}

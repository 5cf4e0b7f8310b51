#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the browser version into build-web/ (index.html, the WebAssembly module, its host, manifest,
# service worker, and the brotli and gzip copies a host serves). The page's icons and pictures are drawn by
# the desktop build (build/, or VALENCE_DESKTOP_BUILD), which it builds first when needed. Installs the
# Debian packages it needs and fetches the library sources it compiles (pugixml, ICU) as Debian source
# packages, checked by apt against the signed archive.
# Usage: scripts/web.sh [build-dir [cmake options...]]   (options such as -DVALENCE_WARNINGS_AS_ERRORS=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-web"}
[ $# -gt 0 ] && shift
# apt reads relative paths in its options from /etc/apt, so the folder is made absolute first.
mkdir -p "$build" && build=$(cd "$build" && pwd)

"$root/scripts/install_packages.sh" --no-recommends emscripten node-acorn cmake ninja-build nlohmann-json3-dev \
  fonttools woff2 fonts-noto-core fonts-noto-cjk brotli icu-devtools

# Library sources, once per build folder, through a private source list (the system's is left alone).
third="$build/third_party"
if [ ! -f "$third/.complete" ]; then
  mkdir -p "$third/apt/lists/partial" "$third/download"
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  printf 'deb-src http://deb.debian.org/debian %s main\n' "$suite" > "$third/apt/sources.list"
  apt_opts="-o Dir::Etc::SourceList=$third/apt/sources.list -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State::Lists=$third/apt/lists -o Debug::NoLocking=1 -o APT::Sandbox::User=root -qq"
  # shellcheck disable=SC2086
  apt-get $apt_opts update
  (cd "$third/download" && apt-get $apt_opts source --download-only pugixml icu)
  tar -xzf "$third"/download/pugixml_*.orig.tar.gz -C "$third"
  tar -xzf "$third"/download/icu_*.orig.tar.gz -C "$third" icu/source/common icu/source/stubdata icu/LICENSE
  touch "$third/.complete"
fi
# ICU's prebuilt data, from which the build takes the line-breaking rules (folders fetched before it was
# needed lack it).
icu_data=$(ls "$third"/icu/source/data/in/icudt*l.dat 2>/dev/null || true)
if [ -z "$icu_data" ]; then
  tar -xzf "$third"/download/icu_*.orig.tar.gz -C "$third" --wildcards 'icu/source/data/in/icudt*l.dat'
fi

# The desktop build's tools draw the page's icons and the manifest's pictures.
desktop=${VALENCE_DESKTOP_BUILD:-"$root/build"}
VALENCE_BUILD_TARGETS="valence valence_package_files" "$root/scripts/setup.sh" --play "$desktop"

# nlohmann-json alone on the include path (all of /usr/include would break the cross build).
mkdir -p "$build/json"
ln -sfn /usr/include/nlohmann "$build/json/nlohmann"

export NODE_PATH=/usr/share/nodejs
if [ ! -f "$build/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  launcher=""
  command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
  # shellcheck disable=SC2086
  emcmake cmake -S "$root/web" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVALENCE_THIRD_PARTY="$third" -DVALENCE_JSON_INCLUDE="$build/json" -DVALENCE_DESKTOP_BUILD="$desktop" $launcher "$@" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"

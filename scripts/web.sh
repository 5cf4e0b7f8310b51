#!/bin/sh
# Builds the browser version into build-web/ (index.html, the WebAssembly module, its host, manifest,
# service worker). Installs the Debian packages it needs and fetches the library sources it compiles
# (pugixml, ICU) as Debian source packages, checked by apt against the signed archive.
# Usage: scripts/web.sh [build-dir [cmake options...]]   (options such as -DVALENCE_WARNINGS_AS_ERRORS=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-web"}
[ $# -gt 0 ] && shift

packages="emscripten node-acorn cmake ninja-build nlohmann-json3-dev"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "valence: installing Debian packages:$missing" >&2
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
  else
    echo "valence: cannot install$missing: run this as root or with sudo rights" >&2
    exit 1
  fi
fi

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

# nlohmann-json alone on the include path (all of /usr/include would break the cross build).
mkdir -p "$build/json"
ln -sfn /usr/include/nlohmann "$build/json/nlohmann"

export NODE_PATH=/usr/share/nodejs
if [ ! -f "$build/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  launcher=""
  command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
  # shellcheck disable=SC2086
  emcmake cmake -S "$root/web" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVALENCE_THIRD_PARTY="$third" -DVALENCE_JSON_INCLUDE="$build/json" $launcher "$@" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"

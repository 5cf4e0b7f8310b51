#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package build/valence_<version>_<arch>.deb in its own build folder (build/package,
# with Debian's hardening flags) and checks what it holds with the desktop, AppStream and Debian validators,
# which must find nothing to say, pedantic notes included.
# Usage: scripts/package.sh [--reproducible]
#   --reproducible  also builds the package a second time from scratch in build/package-again and fails
#                   unless the two are byte for byte the same
# The package is reproducible: every time in it is SOURCE_DATE_EPOCH (the last commit's, unless set),
# the archives list their files sorted, and the build's folders leave no trace in the executable.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
again=no
[ "${1:-}" = "--reproducible" ] && again=yes

"$root/scripts/setup.sh" --packages-only
"$root/scripts/install_packages.sh" dpkg-dev file lintian git

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$root/CMakeLists.txt")
fi
export SOURCE_DATE_EPOCH

# Builds the package in the folder $1 and prints its path.
build_package() {
  build=$1
  if [ ! -f "$build/CMakeCache.txt" ]; then
    # Debian's own compiler and linker flags (fortify, stack protector, relro, bindnow); the source and
    # build folders written as "." in the debugging data, which the linker's build id covers.
    map="-ffile-prefix-map=$root=. -ffile-prefix-map=$build=."
    CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) $map" \
    LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" \
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
        -DVALENCE_TESTS=OFF -DCMAKE_UNITY_BUILD=ON \
        -DVALENCE_BENCHMARKS=OFF >/dev/null
  fi
  cmake --build "$build" --parallel "$(nproc)" --target valence valence_package_data >&2
  (cd "$build" && cpack -G DEB >/dev/null)
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  echo "$build/valence_${version}_$(dpkg --print-architecture).deb"
}

made=$(build_package "$root/build/package")
deb="$root/build/$(basename "$made")"
mv "$made" "$deb"

# The checks look at the files as the package holds them.
check="$root/build/package/check"
rm -rf "$check"
dpkg-deb -x "$deb" "$check"
said=$(desktop-file-validate "$check"/usr/share/applications/*.desktop 2>&1) || { echo "$said" >&2; exit 1; }
[ -z "$said" ] || { echo "valence: desktop-file-validate: $said" >&2; exit 1; }
appstreamcli validate --pedantic --no-net "$check"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  { appstreamcli validate --pedantic --no-net "$check"/usr/share/metainfo/*.metainfo.xml >&2; exit 1; }
said=$(lintian --pedantic --fail-on error,warning,info,pedantic "$deb" 2>&1 | grep -v 'running with root privileges') ||
  true
[ -z "$said" ] || { echo "valence: lintian: $said" >&2; exit 1; }
lintian --pedantic --fail-on error,warning,info,pedantic "$deb" >/dev/null 2>&1
rm -rf "$check"

if [ "$again" = yes ]; then
  rm -rf "$root/build/package-again"
  second=$(build_package "$root/build/package-again")
  if ! cmp -s "$deb" "$second"; then
    echo "valence: two builds of the same commit differ: $deb and $second" >&2
    exit 1
  fi
  rm -rf "$root/build/package-again"
  echo "valence: a second build from scratch made the same package, byte for byte" >&2
fi
echo "valence: built build/$(basename "$deb")"

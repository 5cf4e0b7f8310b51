#!/bin/sh
# Builds the Debian package build/valence_<version>_<arch>.deb in its own build folder (build/package,
# with Debian's hardening flags) and checks what it holds with the desktop, AppStream and Debian validators.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/package"

"$root/scripts/setup.sh" --packages-only
"$root/scripts/install_packages.sh" dpkg-dev file lintian

if [ ! -f "$build/CMakeCache.txt" ]; then
  # Debian's own compiler and linker flags (fortify, stack protector, relro, bindnow).
  CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target valence valence_package_data
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="valence_${version}_$(dpkg --print-architecture).deb"
mv "$build/$deb" "$root/build/$deb"

# The checks look at the files as the package holds them.
check="$build/check"
rm -rf "$check"
dpkg-deb -x "$root/build/$deb" "$check"
desktop-file-validate "$check"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$check"/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error "$root/build/$deb"
rm -rf "$check"
echo "valence: built build/$deb"

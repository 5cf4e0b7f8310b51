#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the given Debian packages that are missing, as root or through sudo.
# Usage: scripts/install_packages.sh [--no-recommends] package...
#   --no-recommends  leaves out what they only recommend (a browser or a compiler brings a great deal)
set -eu
options=""
if [ "${1:-}" = "--no-recommends" ]; then
  options="--no-install-recommends"
  shift
fi
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "valence: installing Debian packages:$missing" >&2
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $options $missing
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $options $missing
else
  echo "valence: cannot install$missing: run this as root or with sudo rights" >&2
  exit 1
fi

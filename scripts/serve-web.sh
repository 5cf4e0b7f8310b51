#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the browser version and serves it on http://127.0.0.1:PORT/ (default 8080) for a person to open,
# as a real host would: the brotli or gzip copies the build made, to a browser that takes them.
# Usage: scripts/serve-web.sh [port]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8080}
"$root/scripts/web.sh"
if ! command -v python3 >/dev/null 2>&1; then
  echo "valence: installing Debian packages: python3" >&2
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3
  else
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3
  fi
fi
echo "valence: open http://127.0.0.1:$port/ (Ctrl+C stops)" >&2
exec python3 "$root/scripts/serve_web.py" "$root/build-web" --port "$port" --bind 127.0.0.1

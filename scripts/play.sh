#!/bin/sh
# Builds what changed and starts the game; extra arguments go to valence (try --help).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/valence" "$@"

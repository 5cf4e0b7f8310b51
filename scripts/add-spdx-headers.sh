#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Gives every source, script, scene and CMake file of the repository the project's licence line, in the
# comment form of its language, where it has none: at the top, after a "#!" line, an XML declaration or
# an HTML doctype. Files that already name a licence (SPDX-License-Identifier) are left as they are.
# Usage: scripts/add-spdx-headers.sh [--check]
#   --check  changes nothing; lists the files that lack the line and fails when there is one
# Only files git tracks are looked at (build folders and installed modules are not).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
check=no
[ "${1:-}" = "--check" ] && check=yes
id="SPDX-License-Identifier: GPL-3.0-or-later"

# The comment that carries the line in `file`, or nothing when the file is none of the kinds above.
comment_for() {
  case "$1" in
    assets/scene/*.xml) echo "<!-- $id -->"; return ;;
  esac
  case "${1##*/}" in
    *.cpp|*.h|*.js|*.mjs) echo "// $id" ;;
    *.css) echo "/* $id */" ;;
    *.sh|*.py|*.cmake|CMakeLists.txt) echo "# $id" ;;
    *.html) echo "<!-- $id -->" ;;
    *.*) ;;
    *)
      # Without an extension: a script by its first line, or a C++ header of the sources.
      if head -c 2 "$root/$1" | grep -q '^#!'; then echo "# $id"
      elif [ "${1#src/}" != "$1" ]; then echo "// $id"
      fi ;;
  esac
}

# The files of those kinds that lack the line.
list_missing() {
  git ls-files | while IFS= read -r file; do
    if [ -f "$file" ] && [ -n "$(comment_for "$file")" ] && ! grep -q "SPDX-License-Identifier" "$file"; then
      echo "$file"
    fi
  done
}

cd "$root"
if [ "$check" = yes ]; then
  missing=$(list_missing)
  [ -z "$missing" ] || { echo "$missing"; exit 1; }
  exit 0
fi
list_missing | while IFS= read -r file; do
  line=$(comment_for "$file")
  first=$(head -n 1 "$file")
  case "$first" in
    '#!'*|'<?xml'*|'<!doctype'*|'<!DOCTYPE'*) { echo "$first"; echo "$line"; tail -n +2 "$file"; } > "$file.spdx" ;;
    *) { echo "$line"; cat "$file"; } > "$file.spdx" ;;
  esac
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
done

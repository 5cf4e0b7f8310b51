#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions spent drawing, counted by callgrind (repeatable on a busy machine): runs the driver
# script SCRIPT.jsonl and counts only inside Compositor::Draw.
# Usage: bench/callgrind_draw.sh VALENCE SCRIPT.jsonl [valence options...]
exe=$1; script=$2; shift 2
out=$(mktemp)
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='valence::platform::Compositor::Draw(*' \
  "$exe" --headless --driver --dt 0.0166667 --seed 7 --prefs "$out.sqlite" "$@" < "$script" 2>&1 >/dev/null |
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
rm -f "$out" "$out.sqlite"

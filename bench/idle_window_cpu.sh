#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU of the game's window on a virtual display, in % of one core over 10 s: on the title, then on a
# multiple-choice question reached by clicks (1920x1080 coordinates), then on the title of a device with
# 1 GB (the squares held still). The display server's own CPU over
# the same 10 s follows: what the game hands it to show costs there, and the game's wake-ups a second
# (context switches of all its threads: a screen that sleeps until its next timer has few).
# Usage: bench/idle_window_cpu.sh VALENCE
exe=$1
prefs=$(mktemp)
# The server picks a display no one else uses and says which: a taken one would leave the game showing
# on someone else's server, measured without its own.
display=$(mktemp)
Xvfb -displayfd 1 -screen 0 1920x1080x24 >"$display" 2>/dev/null & xvfb=$!
for _ in $(seq 50); do [ -s "$display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$display")
rm -f "$display"
sleep 1
"$exe" --screen 1920x1080 --prefs "$prefs" >/dev/null 2>&1 & game=$!
sleep 5
ticks() { awk '{print $14 + $15}' /proc/$1/stat; }
percent() { awk -v a="$1" -v b="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", (b - a) * 100 / (10 * hz) }'; }
switches() { cat /proc/$1/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n}'; }
measure() {
  local g0 x0 w0; g0=$(ticks $game); x0=$(ticks $xvfb); w0=$(switches $game); sleep 10
  echo "$1: $(percent "$g0" "$(ticks $game)") % of a core (display server $(percent "$x0" "$(ticks $xvfb)") %)," \
    "$(( ($(switches $game) - w0) / 10 )) wake-ups a second"
}
measure title
for xy in "960 710" "1570 520" "960 965" "960 965" "1570 520" "960 965"; do xdotool mousemove $xy click 1; sleep 2; done
sleep 4
measure "quiz question"
kill $game; wait $game 2>/dev/null
# A menu with nothing moving: the title of a device with 1 GB, where the squares hold still.
"$exe" --screen 1920x1080 --prefs "$prefs" --memory-mb 1024 >/dev/null 2>&1 & game=$!
sleep 6
measure "still title"
kill $game; wait $game 2>/dev/null
kill $xvfb; wait $xvfb 2>/dev/null
rm -f "$prefs"

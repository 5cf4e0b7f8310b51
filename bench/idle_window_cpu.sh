#!/bin/bash
# CPU of the game's window on a virtual display, in % of one core over 10 s: on the title, then on a
# multiple-choice question reached by clicks (1920x1080 coordinates).
# Usage: bench/idle_window_cpu.sh VALENCE
exe=$1
prefs=$(mktemp)
export DISPLAY=:$((90 + RANDOM % 50))
Xvfb "$DISPLAY" -screen 0 1920x1080x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
"$exe" --screen 1920x1080 --prefs "$prefs" >/dev/null 2>&1 & game=$!
sleep 5
ticks() { awk '{print $14 + $15}' /proc/$game/stat; }
measure() { local t0; t0=$(ticks); sleep 10; echo "$1: $(( ($(ticks) - t0) * 100 / (10 * $(getconf CLK_TCK)) )) % of a core"; }
measure title
for xy in "960 710" "1570 520" "960 965" "960 965" "1570 520" "960 965"; do xdotool mousemove $xy click 1; sleep 2; done
sleep 4
measure "quiz question"
kill $game; wait $game 2>/dev/null
kill $xvfb; wait $xvfb 2>/dev/null
rm -f "$prefs"

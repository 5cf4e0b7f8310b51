# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the page's scripts (FILES, separated by |, in the order they run) one after another into OUT, the
# one script the page loads before the module's. OUT is rewritten only when it changes.
string(REPLACE "|" ";" files "${FILES}")
set(text "")
foreach(f IN LISTS files)
  file(READ "${f}" one)
  string(APPEND text "${one}\n")
endforeach()
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()

# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the page's scripts (FILES, separated by |, in the order they run) one after another into OUT, the
# one script the page loads before the module's. OUT is rewritten only when it changes.
include("${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake")
string(REPLACE "|" ";" files "${FILES}")
set(text "")
foreach(f IN LISTS files)
  file(READ "${f}" one)
  string(APPEND text "${one}\n")
endforeach()
write_if_changed("${OUT}" "${text}")

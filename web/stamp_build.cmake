# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the service worker (TEMPLATE -> OUT) with @VALENCE_BUILD@ replaced by a hash of the build's files
# (FILES, separated by |), so that a new build is a new worker. OUT is rewritten only when it changes.
include("${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake")
string(REPLACE "|" ";" files "${FILES}")
set(all "")
foreach(f IN LISTS files)
  file(SHA256 "${f}" one)
  string(APPEND all "${one}")
endforeach()
file(READ "${TEMPLATE}" text)
string(APPEND all "${text}")
string(SHA256 id "${all}")
string(SUBSTRING "${id}" 0 16 id)
string(REPLACE "@VALENCE_BUILD@" "${id}" text "${text}")
write_if_changed("${OUT}" "${text}")

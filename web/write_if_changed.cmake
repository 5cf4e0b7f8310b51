# SPDX-License-Identifier: GPL-3.0-or-later
# write_if_changed(PATH TEXT): writes TEXT to PATH only when it differs from what PATH holds, so that what
# depends on PATH is not built again for nothing.
function(write_if_changed path text)
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${path}" "${text}")
  endif()
endfunction()

# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# Built for the desktop and the browser alike.
set(ROOM_SOURCES
  gallery.cpp
  layout_check.cpp)
# The desktop's alone: they reach a library the browser build lacks.
set(ROOM_DESKTOP
  contact_sheet.cpp)

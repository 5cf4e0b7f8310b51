# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# Built for the desktop and the browser alike.
set(ROOM_SOURCES
  event_system.cpp
  ui_raycast.cpp
  scroll_motion.cpp
  field_caret.cpp)

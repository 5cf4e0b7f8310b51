# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# Built for the desktop and the browser alike.
set(ROOM_SOURCES
  frame_tasks.cpp
  random.cpp
  decimal.cpp
  heap_tuning.cpp
  wall_clock.cpp
  log.cpp
  log_file.cpp)
# The desktop's alone: the page has no threads, and its frame is a canvas.
set(ROOM_DESKTOP
  page_prefault.cpp)

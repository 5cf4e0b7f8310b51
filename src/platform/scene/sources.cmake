# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# Built for the desktop and the browser alike.
set(ROOM_SOURCES
  ui_node.cpp
  scene_binder.cpp
  scene_loader.cpp
  grid_layout.cpp
  screen_mapping.cpp)

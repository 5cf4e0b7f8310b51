# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# Built for the desktop and the browser alike.
set(ROOM_SOURCES
  compositor.cpp
  sprites.cpp
  sprite_cache.cpp
  text_cache.cpp
  transformed_cache.cpp)
# The desktop's alone: they reach a library the browser build lacks.
set(ROOM_DESKTOP
  png_writer.cpp)
# The browser's alone: the twins of the desktop's.
set(ROOM_WEB
  png_writer_web.cpp)

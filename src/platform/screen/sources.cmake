# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# Built for the desktop and the browser alike.
set(ROOM_SOURCES
  headless_screen.cpp)
# The desktop's alone: they reach a library the browser build lacks.
set(ROOM_DESKTOP
  sdl_window.cpp)
# The browser's alone: the twins of the desktop's.
set(ROOM_WEB
  web_screen.cpp)

# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# Built for the desktop and the browser alike.
set(ROOM_SOURCES
  cue_synthesis.cpp
  device_info.cpp)
# The desktop's alone: they reach a library the browser build lacks.
set(ROOM_DESKTOP
  audio.cpp
  open_url.cpp)
# The browser's alone: the twins of the desktop's.
set(ROOM_WEB
  audio_web.cpp
  open_url_web.cpp)
# JavaScript the browser build puts before the module (--pre-js).
set(ROOM_WEB_SCRIPTS
  audio.js)

# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# The desktop's alone: they reach a library the browser build lacks.
set(ROOM_DESKTOP
  preferences_store.cpp
  preferences_store_update.cpp)
# The browser's alone: the twins of the desktop's.
set(ROOM_WEB
  preferences_store_web.cpp)
# JavaScript of the browser build (web/CMakeLists.txt makes store.js part of the page's scripts, not of the
# module's, so the store opens before the module has arrived).
set(ROOM_WEB_SCRIPTS
  store.js)

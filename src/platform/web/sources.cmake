# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# The browser's alone: the twins of the desktop's.
set(ROOM_WEB
  canvas_cairo.cpp)
# JavaScript the browser build puts before the module (--pre-js).
set(ROOM_WEB_SCRIPTS
  canvas_cairo.js
  browser.js)

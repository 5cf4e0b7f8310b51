# SPDX-License-Identifier: GPL-3.0-or-later
# The sources of this room (README.md says what it holds); src/platform/rooms.cmake reads it for both builds.
# Built for the desktop and the browser alike.
set(ROOM_SOURCES
  inline_icons.cpp
  line_breaks.cpp
  rich_text_markup.cpp
  text_services.cpp
  utf8_edit.cpp)
# The desktop's alone: they reach a library the browser build lacks.
set(ROOM_DESKTOP
  text_renderer.cpp
  pango_line_breaks.cpp
  percent_format.cpp)
# The browser's alone: the twins of the desktop's.
set(ROOM_WEB
  text_renderer_web.cpp
  percent_format_web.cpp)

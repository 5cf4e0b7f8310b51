# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT: a C++ table of the scene files' names and texts.
set(body "// Generated from assets/scene at build time.\n#include \"app/scene_files.h\"\n\nnamespace valence::app {\n\nconst std::vector<SceneFile>& SceneFiles() {\n  static const std::vector<SceneFile> files = {\n")
separate_arguments(FILES)
list(SORT FILES)
foreach(f ${FILES})
  get_filename_component(name ${f} NAME_WE)
  file(READ ${f} text)
  string(APPEND body "    {\"${name}\", R\"VALENCE_SCENE(${text})VALENCE_SCENE\"},\n")
endforeach()
string(APPEND body "  };\n  return files;\n}\n\n}  // namespace valence::app\n")
file(WRITE ${OUT} "${body}")

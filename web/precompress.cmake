# SPDX-License-Identifier: GPL-3.0-or-later
# Beside each text file and the module of the page in DIR: NAME.br and NAME.gz, the copies a host serves to
# a browser that takes them (scripts/serve_web.py). A copy is dated when it was made, and made again only
# when its file is newer.
file(GLOB files "${DIR}/*.html" "${DIR}/*.js" "${DIR}/*.css" "${DIR}/*.svg" "${DIR}/*.webmanifest" "${DIR}/*.wasm")
foreach(f IN LISTS files)
  foreach(pair "br|${BROTLI};-f;-q;11;-o;${f}.br;${f}" "gz|${GZIP};-9;-n;-k;-f;${f}")
    string(REPLACE "|" ";" pair "${pair}")
    list(POP_FRONT pair suffix)
    if(EXISTS "${f}.${suffix}")
      file(TIMESTAMP "${f}" made "%s" UTC)
      file(TIMESTAMP "${f}.${suffix}" copied "%s" UTC)
      if(NOT made GREATER copied)
        continue()
      endif()
    endif()
    execute_process(COMMAND ${pair} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "could not compress ${f} (.${suffix}): ${status}")
    endif()
    # Both tools give the copy its file's time (brotli to the second): the copy's own is the one kept.
    file(TOUCH_NOCREATE "${f}.${suffix}")
  endforeach()
endforeach()

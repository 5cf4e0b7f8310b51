# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the store pictures with the game's own screenshot autoplay (the English 1920x1080 set) and copies
# the expected ones to OUT. Run with -DGAME=<valence> -DWORK=<folder> -DOUT=<folder> -DNAMES=<a.png;b.png>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${OUT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
          ${GAME} --headless --autoplay screenshots --autoplay-languages 1 --screen 1920x1080 --prefs ${WORK}/prefs.sqlite
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  OUTPUT_QUIET ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the screenshot autoplay failed (${status}):\n${log}")
endif()
foreach(name ${NAMES})
  set(shot ${WORK}/Screenshots/1920x1080/English/${name})
  if(NOT EXISTS ${shot})
    message(FATAL_ERROR "the screenshot autoplay made no ${name}")
  endif()
  file(COPY_FILE ${shot} ${OUT}/${name})
endforeach()
file(REMOVE_RECURSE ${WORK})

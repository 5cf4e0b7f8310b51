# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the game for the page's manifest, drawn by the desktop build (GAME) without a window: the
# title and the first multiple-choice question at SIZE (WxH), written as OUT_TITLE and OUT_QUIZ (either may
# be empty). A store of its own in a scratch folder, so that nobody's results show or change.
set(scratch "${OUT_DIR}/screenshot-scratch-${SIZE}")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}")
set(requests "{\"cmd\":\"advance\",\"seconds\":3}\n")
if(OUT_TITLE)
  string(APPEND requests "{\"cmd\":\"screenshot\",\"path\":\"${OUT_TITLE}\"}\n")
endif()
if(OUT_QUIZ)
  foreach(button m1_Start_Button m2_Next_Button m2_Select_Button m3_Select_Button m4_Next_Button m4_Start_Button)
    string(APPEND requests "{\"cmd\":\"tap\",\"name\":\"${button}\"}\n{\"cmd\":\"advance\",\"seconds\":2}\n")
  endforeach()
  string(APPEND requests "{\"cmd\":\"screenshot\",\"path\":\"${OUT_QUIZ}\"}\n")
endif()
file(WRITE "${scratch}/requests.jsonl" "${requests}")
execute_process(COMMAND "${GAME}" --headless --driver --screen ${SIZE} --lang English --seed 5
    --prefs "${scratch}/store.sqlite"
  INPUT_FILE "${scratch}/requests.jsonl" OUTPUT_VARIABLE answers RESULT_VARIABLE status)
file(REMOVE_RECURSE "${scratch}")
if(NOT status EQUAL 0 OR answers MATCHES "\"ok\":false")
  message(FATAL_ERROR "the desktop game did not draw the manifest's pictures (${status}):\n${answers}")
endif()

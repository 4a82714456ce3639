# CTest script: one level played by autoplay with its input recorded, the record's end state
# compared with a pinned hash (of the final board and the saved record), then the record played
# back to that same end. A change to the game's rules shows up here as a changed hash.
#
#     cmake -DHARBOUR=path/to/harbour -DRECORD=file -DPINNED=hash -P AutoplayReplay.cmake
execute_process(COMMAND ${HARBOUR} --headless --autoplay 1 --record ${RECORD}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay of level 1 failed (${rc}):\n${out}${err}")
endif()
file(STRINGS ${RECORD} ends REGEX "^end ")
if(NOT ends STREQUAL "end ${PINNED}")
  message(FATAL_ERROR "level 1 played by autoplay ended at '${ends}', pinned 'end ${PINNED}'; "
                      "if the rules changed on purpose, pin the new hash in tools/CMakeLists.txt")
endif()
execute_process(COMMAND ${HARBOUR} --replay ${RECORD}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "to the recorded end state ${PINNED}")
  message(FATAL_ERROR "the replay of ${RECORD} did not reach the recorded end (${rc}):\n${out}${err}")
endif()
message(STATUS "${out}")

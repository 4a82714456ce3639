# The suites under Node (scripts/web.sh --test, CI): the engine, data, localisation and player
# suites built for WebAssembly, and the web suite (the web platform's own C++: storage, draw
# packing, culture glue). They read the real file system (NODERAWFS), so the fixtures and the
# repository's content are where the native suites find them.
#
# What cannot run here is left out by name in tests/web/native-only.txt, each with its reason
# (threads, fork, death tests); scripts/web.sh --test prints that list before it runs them.
find_program(HARBOUR_NODE_PROGRAM ${HARBOUR_NODE})
set(HARBOUR_WEB_GTEST ${HARBOUR_WEB_GTEST_SOURCES}/googletest)
if(NOT EXISTS ${HARBOUR_WEB_GTEST}/src/gtest-all.cc)
  message(FATAL_ERROR "web build: no GoogleTest sources in ${HARBOUR_WEB_GTEST_SOURCES}; install "
                      "libgtest-dev (scripts/setup.sh installs it)")
endif()
add_library(harbour_web_gtest STATIC ${HARBOUR_WEB_GTEST}/src/gtest-all.cc)
target_include_directories(harbour_web_gtest SYSTEM PUBLIC ${HARBOUR_WEB_GTEST}/include)
target_include_directories(harbour_web_gtest PRIVATE ${HARBOUR_WEB_GTEST})
target_compile_options(harbour_web_gtest PRIVATE -O0 -w)
target_compile_definitions(harbour_web_gtest PUBLIC GTEST_HAS_PTHREAD=0)

# The tests left out, as one --gtest_filter.
file(STRINGS ${CMAKE_SOURCE_DIR}/tests/web/native-only.txt HARBOUR_NATIVE_ONLY_LINES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/tests/web/native-only.txt)
set(HARBOUR_NATIVE_ONLY)
set(HARBOUR_NATIVE_ONLY_FILES)
foreach(line ${HARBOUR_NATIVE_ONLY_LINES})
  if(line MATCHES "^(tests/[A-Za-z0-9_/]+\\.cpp)[ \t]")
    list(APPEND HARBOUR_NATIVE_ONLY_FILES ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1})
  elseif(line MATCHES "^([A-Za-z0-9_*/.]+)[ \t]")
    list(APPEND HARBOUR_NATIVE_ONLY ${CMAKE_MATCH_1})
  endif()
endforeach()
list(JOIN HARBOUR_NATIVE_ONLY ":" HARBOUR_NATIVE_ONLY_FILTER)

# What the suites share (tests/support), at -O0 like the suites themselves: its own files go into
# every suite, tests/support/game/ into the suites that link the game.
file(GLOB HARBOUR_WEB_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
file(GLOB HARBOUR_WEB_GAME_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/game/*.cpp)
add_library(harbour_web_test_support OBJECT ${HARBOUR_WEB_SUPPORT})
target_include_directories(harbour_web_test_support PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(harbour_web_test_support PUBLIC harbour_engine harbour_web_gtest)
target_compile_options(harbour_web_test_support PRIVATE -O0)
add_library(harbour_web_test_game_support OBJECT ${HARBOUR_WEB_GAME_SUPPORT})
target_include_directories(harbour_web_test_game_support PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(harbour_web_test_game_support PUBLIC harbour_game harbour_sdk harbour_engine
                      harbour_web_gtest)
target_compile_options(harbour_web_test_game_support PRIVATE -O0)

set(HARBOUR_NODE_FLAGS --no-experimental-fetch --stack-size=4000)
enable_testing()
foreach(name engine data localization player web)
  # tests/web/culture/ is the native side of the culture comparison, not part of the suite.
  if(name STREQUAL "web")
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/*.cpp)
  else()
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  endif()
  if(HARBOUR_NATIVE_ONLY_FILES)
    list(REMOVE_ITEM test_sources ${HARBOUR_NATIVE_ONLY_FILES})
  endif()
  set(target ${name}_tests)
  add_executable(${target} ${test_sources})
  set_source_files_properties(${test_sources} TARGET_DIRECTORY ${target}
                              PROPERTIES COMPILE_OPTIONS -O0)
  target_link_libraries(${target} PRIVATE harbour_web_test_support)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(name STREQUAL "engine")
    target_link_libraries(${target} PRIVATE harbour_web_seams harbour_engine)
  elseif(name STREQUAL "web")
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/app/web/DrawPacking.cpp
                                     ${CMAKE_SOURCE_DIR}/app/web/WebPlatform.cpp)
    target_link_libraries(${target} PRIVATE harbour_web_seams harbour_game harbour_sdk
                          harbour_engine)
  else()
    target_link_libraries(${target} PRIVATE harbour_web_seams harbour_game harbour_sdk
                          harbour_engine harbour_web_test_game_support)
  endif()
  target_link_libraries(${target} PRIVATE harbour_web_gtest)
  target_link_options(${target} PRIVATE -O0 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=4194304
                      --pre-js=${CMAKE_SOURCE_DIR}/tests/web/node-storage.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_SOURCE_DIR}/tests/web/node-storage.js)
  add_test(NAME ${target} COMMAND ${HARBOUR_NODE_PROGRAM} ${HARBOUR_NODE_FLAGS}
           $<TARGET_FILE:${target}> --gtest_filter=-${HARBOUR_NATIVE_ONLY_FILTER})
  set_tests_properties(${target} PROPERTIES LABELS "web;${name}" TIMEOUT 600)
endforeach()

# The WebAssembly half of the frame benchmark (tests/web/bench.py), at the page's optimisation.
add_executable(level_frames ${CMAKE_SOURCE_DIR}/tests/web/bench/level_frames.cpp
                            ${CMAKE_SOURCE_DIR}/app/web/DrawPacking.cpp
                            ${CMAKE_SOURCE_DIR}/app/GameRun.cpp
                            ${CMAKE_SOURCE_DIR}/app/StateHash.cpp
                            ${CMAKE_SOURCE_DIR}/app/InputRecord.cpp)
target_link_libraries(level_frames PRIVATE harbour_web_seams harbour_game harbour_sdk harbour_engine)
target_link_options(level_frames PRIVATE -O2 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)

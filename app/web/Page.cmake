# The page: build/web/page/index.html (the page, with page.js and the module's loader inlined),
# harbour.wasm (the game) and harbour.data (content/, preloaded into the module's file system at
# /content before the game starts). Nothing else is fetched: no fonts, no scripts, no other site.
file(GLOB_RECURSE HARBOUR_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set(HARBOUR_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

add_executable(harbour_module
  ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp
  ${CMAKE_SOURCE_DIR}/app/web/BoardStatus.cpp
  ${CMAKE_SOURCE_DIR}/app/web/WebPlatform.cpp
  ${CMAKE_SOURCE_DIR}/app/web/DrawPacking.cpp
  ${CMAKE_SOURCE_DIR}/app/GameRun.cpp
  ${CMAKE_SOURCE_DIR}/app/StateHash.cpp
  ${CMAKE_SOURCE_DIR}/app/InputRecord.cpp)
target_link_libraries(harbour_module PRIVATE harbour_web_seams harbour_game harbour_sdk
                      harbour_engine)
set_target_properties(harbour_module PROPERTIES OUTPUT_NAME harbour
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/module)
# EVAL_CTORS=2: the static constructors (the component and record registrations, some 30 ms of
# a page's start) are run at build time and their memory written into the module. They read no
# input the page could have (2: no environment variable, and main's arguments are not read; a
# page has neither), so the snapshot is what they would make at the start.
target_link_options(harbour_module PRIVATE -O2 -sEVAL_CTORS=2 -sENVIRONMENT=web
                    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
                    "--preload-file=${CMAKE_SOURCE_DIR}/content@/content")
set_property(TARGET harbour_module APPEND PROPERTY LINK_DEPENDS ${HARBOUR_CONTENT_FILES})
# For a profile of the page (DevTools' profiler, tests/web/profile.py): the module keeps its
# functions' names, at the same optimisation.
option(HARBOUR_WEB_PROFILE "Keep the function names in harbour.wasm, for profiling" OFF)
if(HARBOUR_WEB_PROFILE)
  target_link_options(harbour_module PRIVATE --profiling-funcs)
endif()

add_custom_command(
  OUTPUT ${HARBOUR_PAGE_DIR}/index.html ${HARBOUR_PAGE_DIR}/harbour.wasm
         ${HARBOUR_PAGE_DIR}/harbour.data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HARBOUR_PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/app/web/index.html
          -DPAGE_JS=${CMAKE_SOURCE_DIR}/app/web/page.js -DMODULE_JS=${CMAKE_BINARY_DIR}/module/harbour.js
          -DOUT=${HARBOUR_PAGE_DIR}/index.html -P ${CMAKE_SOURCE_DIR}/app/web/MakePage.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/module/harbour.wasm
          ${CMAKE_BINARY_DIR}/module/harbour.data ${HARBOUR_PAGE_DIR}
  DEPENDS harbour_module ${CMAKE_SOURCE_DIR}/app/web/index.html ${CMAKE_SOURCE_DIR}/app/web/page.js
          ${CMAKE_SOURCE_DIR}/app/web/MakePage.cmake
  COMMENT "Writing the page in ${HARBOUR_PAGE_DIR}")
add_custom_target(harbour_page ALL DEPENDS ${HARBOUR_PAGE_DIR}/index.html)

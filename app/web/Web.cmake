# The web build (scripts/web.sh): the game compiled to WebAssembly with Debian's emscripten, for a
# page that runs in any browser, and the engine, data, localisation, player and web suites run
# under Node. Included by the top-level CMakeLists.txt when configured with emcmake; nothing of
# the native build (ICU, SDL, Cairo, the system's libraries) is used here.
#
# - No threads (see engine/Threads.h), no emscripten ports: every library is built here from
#   source, the compiled ones vendored under third-party/ (PCRE2, simdjson), the header-only
#   ones (nlohmann/json, {fmt}, fast_float) and GoogleTest from the sources their Debian -dev
#   packages install, copied into the build folder so no system header reaches the compiler.
# - Exceptions are wasm exceptions (-fwasm-exceptions), on every object and every link.
# - The engine, SDK and game objects are compiled once, at -O2, for the page and the suites
#   alike; the suites' own files are compiled at -O0 and linked without optimising, so the test
#   build costs little beyond the page's.

enable_language(C)

set(HARBOUR_WEB_HEADERS "/usr/include" CACHE PATH
    "Where the Debian -dev packages put nlohmann/, fmt/ and fast_float/")
set(HARBOUR_WEB_GTEST_SOURCES "/usr/src/googletest" CACHE PATH
    "GoogleTest's sources, as libgtest-dev installs them")
set(HARBOUR_NODE "node" CACHE STRING "Node.js, for the suites and the links")

# ---------------------------------------------------------------- headers from the -dev packages
set(HARBOUR_WEB_STAGED ${CMAKE_BINARY_DIR}/staged/include)
foreach(pair "nlohmann;nlohmann-json3-dev" "fmt;libfmt-dev" "fast_float;libfast-float-dev")
  list(GET pair 0 dir)
  list(GET pair 1 package)
  if(NOT IS_DIRECTORY ${HARBOUR_WEB_HEADERS}/${dir})
    message(FATAL_ERROR "web build: ${HARBOUR_WEB_HEADERS}/${dir} is missing; install ${package} "
                        "(scripts/setup.sh installs it)")
  endif()
  file(COPY ${HARBOUR_WEB_HEADERS}/${dir} DESTINATION ${HARBOUR_WEB_STAGED})
endforeach()

add_compile_options(-fwasm-exceptions
                    $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fwasm-exceptions)
# Linking at -O1 and above runs emscripten's JavaScript optimiser, which needs Node's acorn.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_FLAGS_RELEASE "-O2")
set(CMAKE_CXX_FLAGS_RELEASE "-O2")

# ---------------------------------------------------------------- third-party libraries
file(GLOB HARBOUR_PCRE2_SOURCES ${CMAKE_SOURCE_DIR}/third-party/pcre2/src/pcre2_*.c)
# pcre2_tables.c includes the Unicode property tables itself.
list(REMOVE_ITEM HARBOUR_PCRE2_SOURCES ${CMAKE_SOURCE_DIR}/third-party/pcre2/src/pcre2_ucptables.c)
add_library(harbour_pcre2 STATIC ${HARBOUR_PCRE2_SOURCES})
target_include_directories(harbour_pcre2 SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/third-party/pcre2/src)
target_compile_definitions(harbour_pcre2 PUBLIC PCRE2_STATIC
                           PRIVATE HAVE_CONFIG_H PCRE2_CODE_UNIT_WIDTH=8 SUPPORT_UNICODE
                                   HAVE_MEMMOVE HAVE_STDINT_H HAVE_INTTYPES_H)
target_compile_options(harbour_pcre2 PRIVATE -w)

add_library(harbour_simdjson STATIC ${CMAKE_SOURCE_DIR}/third-party/simdjson/simdjson.cpp)
target_include_directories(harbour_simdjson SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/third-party/simdjson)
# WebAssembly is a 32-bit target: simdjson takes its portable kernel, as it says; it need not
# say so in every file that includes it.
target_compile_definitions(harbour_simdjson PUBLIC SIMDJSON_NO_PORTABILITY_WARNING)
target_compile_options(harbour_simdjson PRIVATE -w)

# ---------------------------------------------------------------- engine, sdk, game
file(GLOB_RECURSE HARBOUR_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# The culture rules come from the browser (app/web/WebCulture.cpp), not from ICU.
list(REMOVE_ITEM HARBOUR_ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/engine/CultureIcu.cpp)
add_library(harbour_engine OBJECT ${HARBOUR_ENGINE_SOURCES})
target_include_directories(harbour_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(harbour_engine SYSTEM BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/app/web/compat
                           ${HARBOUR_WEB_STAGED})
# The default content root is the repository's, for the suites (which read the real file system
# under Node); the page names its own (/content, the preloaded package).
target_compile_definitions(harbour_engine PUBLIC HARBOUR_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(harbour_engine PUBLIC harbour_simdjson)

file(GLOB_RECURSE HARBOUR_SDK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sdk/*.cpp)
add_library(harbour_sdk OBJECT ${HARBOUR_SDK_SOURCES})
target_link_libraries(harbour_sdk PUBLIC harbour_engine)

set(HARBOUR_GAME_DIRS puzzle framework player data localization sound ads analytics stats gameplay
    flow)
set(HARBOUR_GAME_SOURCES)
foreach(dir ${HARBOUR_GAME_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND HARBOUR_GAME_SOURCES ${dir_sources})
endforeach()
add_library(harbour_game OBJECT ${HARBOUR_GAME_SOURCES})
target_link_libraries(harbour_game PUBLIC harbour_sdk harbour_engine harbour_pcre2)

# The browser's side of the engine's seams (culture rules), for the page and the suites alike.
set(HARBOUR_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/app/web/library.js)
set(HARBOUR_WEB_CULTURE ${CMAKE_SOURCE_DIR}/app/web/culture.js)
add_library(harbour_web_seams OBJECT ${CMAKE_SOURCE_DIR}/app/web/WebCulture.cpp
                                     ${CMAKE_SOURCE_DIR}/app/web/WebStorage.cpp)
target_link_libraries(harbour_web_seams PUBLIC harbour_engine)
target_link_options(harbour_web_seams INTERFACE --js-library=${HARBOUR_WEB_LIBRARY}
                    --pre-js=${HARBOUR_WEB_CULTURE})
set_property(TARGET harbour_web_seams APPEND PROPERTY INTERFACE_LINK_DEPENDS
             ${HARBOUR_WEB_LIBRARY} ${HARBOUR_WEB_CULTURE})

# ---------------------------------------------------------------- the page
include(${CMAKE_SOURCE_DIR}/app/web/Page.cmake)

# ---------------------------------------------------------------- suites under Node
if(HARBOUR_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/web/Suites.cmake)
endif()

# The browser build's dependencies, in place of the desktop's pkg-config and find_package look-ups:
# the SDL family built for emscripten (scripts/build-web-deps.sh, prefix TINTWELL_WEB_DEPS), the
# header-only JSON library and GoogleTest from the host's Debian packages.
set(TINTWELL_WEB_DEPS "" CACHE PATH "Prefix of the SDL family built for emscripten")
set(TINTWELL_WEB_ASSETS "" CACHE PATH "The built asset folder of a desktop build")
if(NOT TINTWELL_WEB_DEPS OR NOT EXISTS ${TINTWELL_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "TINTWELL_WEB_DEPS must name the prefix made by scripts/build-web-deps.sh")
endif()
if(NOT TINTWELL_WEB_ASSETS OR NOT EXISTS ${TINTWELL_WEB_ASSETS})
  message(FATAL_ERROR "TINTWELL_WEB_ASSETS must name a desktop build's asset folder")
endif()
set(TINTWELL_ASSET_DIR ${TINTWELL_WEB_ASSETS})
# The fewest moves of every level, as the desktop build worked them out (its tools are programs
# of the desktop).
set(TINTWELL_WEB_FEWEST_MOVES "" CACHE FILEPATH "FewestMovesData.cpp of a desktop build")
if(NOT TINTWELL_WEB_FEWEST_MOVES OR NOT EXISTS ${TINTWELL_WEB_FEWEST_MOVES})
  message(FATAL_ERROR "TINTWELL_WEB_FEWEST_MOVES must name a desktop build's FewestMovesData.cpp")
endif()
set(TINTWELL_BENCH OFF CACHE BOOL "" FORCE)

# Only the JSON headers: the host's whole /usr/include would shadow emscripten's C library.
set(tw_json_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${tw_json_include})
file(CREATE_LINK /usr/include/nlohmann ${tw_json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${tw_json_include})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TINTWELL_WEB_DEPS}/include/SDL2;${TINTWELL_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES
    "${TINTWELL_WEB_DEPS}/lib/libSDL2_ttf.a;${TINTWELL_WEB_DEPS}/lib/libSDL2_image.a;${TINTWELL_WEB_DEPS}/lib/libSDL2_mixer.a;${TINTWELL_WEB_DEPS}/lib/libharfbuzz.a;${TINTWELL_WEB_DEPS}/lib/libfreetype.a;${TINTWELL_WEB_DEPS}/lib/libSDL2.a")
# SDL's audio resumes its context through helpers listed in web-library-funcs.json (a file, since
# their names start with '$'); without them sound fails at run time.
target_link_options(PkgConfig::SDL2 INTERFACE
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web-library-funcs.json"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s TOTAL_STACK=1048576")

# GoogleTest from Debian's sources, compiled with em++.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its own build defines the GTest:: targets. Warnings as errors are for our own code: a newer
  # compiler's warning in someone else's sources must not stop the build.
  get_property(tw_options DIRECTORY PROPERTY COMPILE_OPTIONS)
  set(tw_third_party_options ${tw_options})
  list(REMOVE_ITEM tw_third_party_options -Werror)
  set_property(DIRECTORY PROPERTY COMPILE_OPTIONS ${tw_third_party_options})
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_property(DIRECTORY PROPERTY COMPILE_OPTIONS ${tw_options})
endif()
# Tests run under node, with the real file system of the machine.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch")

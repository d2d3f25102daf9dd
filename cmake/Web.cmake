# The browser build's own targets: the game for the page (tintwell.js + tintwell.wasm, started
# by the page in src/web/site) and the test suite run under node.
file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/*.cpp)
list(REMOVE_ITEM web_srcs ${CMAKE_SOURCE_DIR}/src/web/WebStubs.cpp)
# The C library's gaps, for every program linking the desktop back end.
add_library(tw_web_stubs STATIC ${CMAKE_SOURCE_DIR}/src/web/WebStubs.cpp)
add_executable(tintwell-web ${web_srcs})
set_target_properties(tintwell-web PROPERTIES OUTPUT_NAME tintwell SUFFIX .js)
target_include_directories(tintwell-web PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tintwell-web PRIVATE tw_game tw_engine_sdl tw_web_stubs)
target_link_options(tintwell-web PRIVATE
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s FORCE_FILESYSTEM=1"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[\"FS\",\"ccall\",\"UTF8ToString\",\"addRunDependency\",\"removeRunDependency\"]"
  "SHELL:-s EXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\",\"_tw_back\",\"_tw_asset_arrived\",\"_tw_dump\",\"_tw_set_frame\"]")

# The suites read the desktop build's assets and write their temporary files on the real disk.
foreach(suite tintwell_tests tintwell_model_tests)
  if(TARGET ${suite})
    target_link_libraries(${suite} PRIVATE tw_web_stubs)
    target_link_options(${suite} PRIVATE "SHELL:-s NODERAWFS=1" "SHELL:-s EXIT_RUNTIME=1"
                        "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s TOTAL_STACK=1048576"
                        "SHELL:-s ENVIRONMENT=node")
  endif()
endforeach()

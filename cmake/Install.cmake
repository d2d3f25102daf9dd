# `cmake --install` puts the game where Linux desktops look for it: the program in bin/, its
# assets in share/tintwell/assets, a desktop entry and the app's icons; `cpack -G DEB` packages it.
if(NOT TARGET tintwell)
  return()
endif()
include(GNUInstallDirs)
install(TARGETS tintwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TINTWELL_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tintwell/assets)
install(FILES ${CMAKE_SOURCE_DIR}/src/app/tintwell.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 192 256 512)
  install(FILES ${CMAKE_BINARY_DIR}/icons/tintwell-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tintwell.png)
endforeach()

set(CPACK_PACKAGE_NAME tintwell)
set(CPACK_PACKAGE_VENDOR "Tintwell")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Portrait ball-sort puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
    "Sort the coloured balls into stands of one colour: five packs of levels, undo, spare stands, "
    "skips, rewards and a theme shop.")
set(CPACK_PACKAGE_CONTACT "Tintwell developers <tintwell@localhost>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A package carries the program without its debugging symbols: they are 28 of its 30 MB in the
# default build.
set(CPACK_STRIP_FILES ON)
# The SDL family and the C++ runtime as the linked libraries say, where dpkg-shlibdeps (dpkg-dev)
# and file(1), which CPack needs for it, are there; otherwise the same packages without versions.
find_program(TINTWELL_SHLIBDEPS dpkg-shlibdeps)
find_program(TINTWELL_FILE file)
if(TINTWELL_SHLIBDEPS AND TINTWELL_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps or file not found: the Debian package gets a fixed Depends list")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  if(TARGET tw_engine_sdl)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
           ", libsdl2-2.0-0, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, libsdl2-mixer-2.0-0")
  endif()
endif()
include(CPack)

# The installed game starts from its installed folder and finds everything it draws.
add_test(NAME Install.GameRunsFromItsInstalledFolder
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install_check.sh ${CMAKE_BINARY_DIR})
set_tests_properties(Install.GameRunsFromItsInstalledFolder PROPERTIES TIMEOUT 300
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
# The Debian package holds the same files, says what it needs, and the game starts from it.
add_test(NAME Install.DebianPackageHoldsTheGame
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package_check.sh ${CMAKE_BINARY_DIR}
                 $<IF:$<TARGET_EXISTS:tw_engine_sdl>,sdl,headless>)
set_tests_properties(Install.DebianPackageHoldsTheGame PROPERTIES TIMEOUT 300
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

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
set(CPACK_PACKAGE_CONTACT "Tintwell developers <tintwell@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The SDL family and the C++ runtime, as the linked libraries say.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# The installed game starts from its installed folder and finds everything it draws.
add_test(NAME Install.GameRunsFromItsInstalledFolder
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install_check.sh ${CMAKE_BINARY_DIR})
set_tests_properties(Install.GameRunsFromItsInstalledFolder PROPERTIES TIMEOUT 300
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

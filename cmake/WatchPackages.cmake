# What ships of the Linux build: morvasket-watch, one static program, in two
# packages made by CPack from the same stripped file:
#  - the Debian package, with the program in /usr/bin and its copyright and
#    guides (README.md, MESSAGES.md and their Russian editions) in its doc
#    folder; it depends on nothing, the program needing no shared library;
#  - morvasket-watch-<version>-linux-<machine>.tar.gz, one folder holding the
#    program, the same guides and LICENSE, for any other Linux
#    (SteamOS's read-only system included), unpacked into a folder of the
#    user's own.
# WatchPackageConfig.cmake.in picks each package's part of the install when
# CPack runs with -G DEB or -G TGZ.
install(TARGETS morvasket-watch RUNTIME DESTINATION bin COMPONENT watch)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/morvasket-watch RENAME copyright COMPONENT watch)
include(${CMAKE_CURRENT_LIST_DIR}/ShippedTexts.cmake)
morvasket_install_guides(.md share/doc/morvasket-watch watch)

install(TARGETS morvasket-watch RUNTIME DESTINATION . COMPONENT tarball)
morvasket_install_guides(.md . tarball)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT tarball)

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME morvasket-watch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(MORVASKET_TARBALL_NAME morvasket-watch-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/WatchPackageConfig.cmake.in ${CMAKE_BINARY_DIR}/WatchPackageConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/WatchPackageConfig.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "The Morvasket developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps every save that Heroes of Might and Magic III writes over one file")
# The summary above is the synopsis; CPack indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The game, run under Wine or Proton, writes its autosave over one file again
and again. morvasket-watch looks at that file every five seconds and stores
each save the game writes beside it, named by its in-game date and player,
with the names and work files of Morvasket for Windows. It can wrap the
game's launch command (Steam's %command%), and --find lists the save files
of the usual Wine, Proton, Lutris and Heroic prefixes.")
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

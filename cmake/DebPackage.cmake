# What ships of the Linux build: the Debian package of morvasket-watch, with
# the program in /usr/bin, stripped, and its copyright and README (with its
# Russian edition) in its doc folder. Its dependencies are worked out by
# dpkg-shlibdeps.
install(TARGETS morvasket-watch RUNTIME DESTINATION bin COMPONENT watch)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/morvasket-watch RENAME copyright COMPONENT watch)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/README.ru.md DESTINATION share/doc/morvasket-watch COMPONENT watch)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvasket-watch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "The Morvasket developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps every save that Heroes of Might and Magic III writes over one file")
# The summary above is the synopsis; CPack indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The game, run under Wine or Proton, writes its autosave over one file again
and again. morvasket-watch looks at that file every five seconds and stores
each save the game writes beside it, named by its in-game date and player,
with the names and work files of Morvasket for Windows. It can wrap the
game's launch command (Steam's %command%), and --find lists the save files
of the usual Wine, Proton, Lutris and Heroic prefixes.")
set(CPACK_COMPONENTS_ALL watch)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

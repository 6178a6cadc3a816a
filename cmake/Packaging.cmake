# What ships with a Windows build: the version resources of the program and its
# gzip companion, and the release zip, which holds the program with its two
# companions beside it, the player's guide and the messages guide with their
# Russian editions as plain text, and the licence. Nothing else.
# A Linux build ships the watcher's packages instead.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND TARGET morvasket-watch)
  include(${CMAKE_CURRENT_LIST_DIR}/WatchPackages.cmake)
  return()
endif()
if(NOT WIN32 OR NOT TARGET morvasket)
  return()
endif()

# Building the program alone builds what it needs beside it to run.
add_dependencies(morvasket morvasket-gzip morvasket_unpack_script)

include(${CMAKE_CURRENT_LIST_DIR}/VersionResource.cmake)
morvasket_version_resource(morvasket "Morvasket save keeper")
morvasket_version_resource(morvasket-gzip "Morvasket gzip companion")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(MORVASKET_PACKAGE_ARCH win64)
else()
  set(MORVASKET_PACKAGE_ARCH win32)
endif()

# The programs go in as targets, so that the package's copies are stripped.
install(TARGETS morvasket morvasket-gzip RUNTIME DESTINATION . COMPONENT release)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/asc2bat.tmp DESTINATION . COMPONENT release)
# The player's guide and the messages guide in English and Russian, and the
# licence, as plain texts that every Notepad shows.
include(${CMAKE_CURRENT_LIST_DIR}/ShippedTexts.cmake)
morvasket_install_guides(.txt . release WINDOWS)
morvasket_install_text(LICENSE LICENSE.txt release WINDOWS)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME morvasket)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME morvasket-${PROJECT_VERSION}-${MORVASKET_PACKAGE_ARCH})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL release)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

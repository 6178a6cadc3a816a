# How texts of the sources go into a package: the licence, and the guides a
# player needs beside the program, the player's guide and the messages guide,
# each in English and Russian. A package names them README and MESSAGES (the
# Russian ones README.ru and MESSAGES.ru) with its own extension, and renames
# their links to one another to match, so that every link of a shipped guide
# names a file that lies beside it.

# Each shipped guide: its name in docs/ and its name in a package, without the
# language and the extension.
set(MORVASKET_SHIPPED_GUIDES "guide>README" "messages>MESSAGES")

# Installs one text: its source (relative to the sources' top folder), its path
# in the package, its install component; WINDOWS for Windows line ends, BOM for
# the UTF-8 byte order mark, RENAMED followed by "source>shipped" file names
# whose links are renamed (see InstallText.cmake).
function(morvasket_install_text source name component)
  cmake_parse_arguments(PARSE_ARGV 3 arg "WINDOWS;BOM" "" "RENAMED")
  install(CODE "set(MORVASKET_TEXT_SOURCE \"${CMAKE_SOURCE_DIR}/${source}\")
set(MORVASKET_TEXT_NAME \"${name}\")
set(MORVASKET_TEXT_RENAMED \"${arg_RENAMED}\")
set(MORVASKET_TEXT_WINDOWS ${arg_WINDOWS})
set(MORVASKET_TEXT_BOM ${arg_BOM})
include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/InstallText.cmake\")" COMPONENT ${component})
endfunction()

# Installs the shipped guides into the folder <destination> of the package
# ("." for its top), with <extension> (".txt", ".md"). WINDOWS: Windows line
# ends, and the byte order mark on the Russian guides, which are not ASCII.
function(morvasket_install_guides extension destination component)
  cmake_parse_arguments(PARSE_ARGV 3 arg "WINDOWS" "" "")
  set(folder "")
  if(NOT destination STREQUAL ".")
    set(folder "${destination}/")
  endif()
  set(renamed "")
  foreach(guide IN LISTS MORVASKET_SHIPPED_GUIDES)
    string(REPLACE ">" ";" guide "${guide}")
    list(GET guide 0 source)
    list(GET guide 1 shipped)
    list(APPEND renamed "${source}.md>${shipped}${extension}" "${source}.ru.md>${shipped}.ru${extension}")
  endforeach()
  foreach(text IN LISTS renamed)
    string(REPLACE ">" ";" text "${text}")
    list(GET text 0 source)
    list(GET text 1 shipped)
    set(options "")
    if(arg_WINDOWS)
      list(APPEND options WINDOWS)
      if(source MATCHES "\\.ru\\.md$")
        list(APPEND options BOM)
      endif()
    endif()
    morvasket_install_text(docs/${source} "${folder}${shipped}" ${component} ${options} RENAMED ${renamed})
  endforeach()
endfunction()

# Installs a text of the sources into a package. Run by the install step with
# MORVASKET_TEXT_SOURCE, MORVASKET_TEXT_NAME (its path under the install
# prefix), MORVASKET_TEXT_RENAMED, MORVASKET_TEXT_WINDOWS and
# MORVASKET_TEXT_BOM set (ShippedTexts.cmake sets them all each time).
# MORVASKET_TEXT_RENAMED lists "source>shipped" file names: each Markdown link
# to a source name, and the text of a link that is that name, is renamed to
# the name the file has in the package, so that a link in one shipped guide
# names the other as it lies beside it. With MORVASKET_TEXT_WINDOWS on, the
# lines end in CR LF, so that every Notepad shows them. With MORVASKET_TEXT_BOM
# on, the text (UTF-8) starts with the UTF-8 byte order mark: without it,
# Notepad before Windows 10 1903 reads the file in the ANSI code page and
# shows a guide in another script as mojibake.
file(READ "${MORVASKET_TEXT_SOURCE}" text)
foreach(renamed IN LISTS MORVASKET_TEXT_RENAMED)
  string(REPLACE ">" ";" renamed "${renamed}")
  list(GET renamed 0 source_name)
  list(GET renamed 1 shipped_name)
  string(REPLACE "](${source_name}" "](${shipped_name}" text "${text}")
  string(REPLACE "[${source_name}]" "[${shipped_name}]" text "${text}")
endforeach()
if(MORVASKET_TEXT_WINDOWS)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
if(MORVASKET_TEXT_BOM)
  string(ASCII 239 187 191 byte_order_mark)
  string(PREPEND text "${byte_order_mark}")
endif()
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${MORVASKET_TEXT_NAME}")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")

# Installs a text file of the sources with Windows line ends, so that every
# Notepad shows its lines. Run by the install step with MORVASKET_TEXT_SOURCE
# and MORVASKET_TEXT_NAME (the installed name) set. With MORVASKET_TEXT_BOM on,
# the text (UTF-8) starts with the UTF-8 byte order mark: without it, Notepad
# before Windows 10 1903 reads the file in the ANSI code page and shows a
# guide in another script as mojibake.
file(READ "${MORVASKET_TEXT_SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(MORVASKET_TEXT_BOM)
  string(ASCII 239 187 191 byte_order_mark)
  string(PREPEND text "${byte_order_mark}")
endif()
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${MORVASKET_TEXT_NAME}")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")

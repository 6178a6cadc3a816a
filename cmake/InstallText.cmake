# Installs a text file of the sources with Windows line ends, so that every
# Notepad shows its lines. Run by the install step with MORVASKET_TEXT_SOURCE
# and MORVASKET_TEXT_NAME (the installed name) set.
file(READ "${MORVASKET_TEXT_SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${MORVASKET_TEXT_NAME}")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")

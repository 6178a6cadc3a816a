// The system's text for a Win32 error code, in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>

namespace morvasket::win32 {

std::string SystemErrorText(DWORD code);

}  // namespace morvasket::win32

// The system's text for a Win32 error code, in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Errors.h"

namespace morvasket::win32 {

std::string SystemErrorText(DWORD code);

// The error for a Win32 call that just failed: "<what>: <the system's text for
// GetLastError()>".
Error LastSystemError(const std::string& what);

}  // namespace morvasket::win32

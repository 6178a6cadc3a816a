// The system's text for a Win32 error code, in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>

#include <initializer_list>
#include <string_view>

#include "platform/Errors.h"
#include "texts/TextId.h"

namespace morvasket::win32 {

std::string SystemErrorText(DWORD code);

// The error for a Win32 call that just failed: the text `what` with `places`
// filled and the system's text for GetLastError() in the place after them.
Error LastSystemError(TextId what, std::initializer_list<std::string_view> places = {});

}  // namespace morvasket::win32

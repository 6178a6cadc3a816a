// The whole text of a window: in the ANSI code page the program works in, and
// in UTF-16 for the edition box's field, whose completion works in it.
#pragma once

#include <windows.h>

#include <string>

namespace morvasket::shell {

std::string WindowText(HWND window);
std::wstring WindowTextW(HWND window);

}  // namespace morvasket::shell

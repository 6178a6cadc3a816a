// Sizes at the window's dots per inch: the tables give pixels at 96, and the
// window scales them for the display it stands on.
#pragma once

#include <windows.h>

namespace morvasket::shell {

inline constexpr UINT kBaseDpi = 96;

// The window's DPI where the system tells it per window (Windows 10 1607 on),
// else the screen's.
UINT WindowDpi(HWND window);

inline int Scaled(int pixelsAt96, UINT dpi) { return ::MulDiv(pixelsAt96, static_cast<int>(dpi), kBaseDpi); }

// The outer size of a window whose client area has the given size, with the
// frame metrics of that DPI where the system has them.
SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace morvasket::shell

// The pixels of a window as the screen shows them, read from the screen itself
// and not asked of the program, so they show what the program really painted;
// and a full repaint of a window and all its children, waited for.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace morvasket::e2e {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;  // rows from the top, 0x00RRGGBB

    bool operator==(const Pixels&) const = default;
};

// The client area of `window`, as the screen shows it now.
Pixels ScreenPixelsOf(HWND window);

// The client area once the screen has stood still for a moment (two readings
// 200 ms apart agree); the last reading when it never does within `limit`.
Pixels SteadyPixelsOf(HWND window, std::chrono::milliseconds limit);

// Has the window and all its children painted anew, from the erased
// background up, and waits until none of them has anything left to paint.
// False when the program did not finish within `limit`.
bool RepaintFully(HWND window, std::chrono::milliseconds limit);

// Where two pictures of one size differ: the number of pixels and the
// rectangle around them, as text; empty when they agree.
std::string Differences(const Pixels& a, const Pixels& b);

// Writes the picture as a 24-bit BMP file, for a look at a failure.
void SaveBitmap(const Pixels& pixels, const std::string& path);

}  // namespace morvasket::e2e

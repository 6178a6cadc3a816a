// The window's font, "MS Sans Serif" at 8 points, or on a system without it
// the face that comes nearest to it in size, in a plain and a bold weight, at
// the window's DPI; smaller where the window's texts would not fit their room.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/UniqueHandle.h"

namespace morvasket::shell {

struct FormFonts {
    win32::UniqueFont plain;
    win32::UniqueFont bold;
    std::string face;  // the face chosen
};

// A text of the window and a width in pixels at the window's DPI: the room
// the text has on one line, or its width in "MS Sans Serif" at 8 points.
struct TextWidth {
    std::string text;
    int width = 0;
    bool bold = false;
};

// The fonts for the window at `dpi`. "MS Sans Serif" where the system has it;
// else the installed face whose widths of `tableWidths` come nearest to those
// given. Its size is 8 points, or the largest below at which every text of
// `rooms` fits its room.
FormFonts CreateFormFonts(UINT dpi, const std::vector<TextWidth>& tableWidths, const std::vector<TextWidth>& rooms);

}  // namespace morvasket::shell

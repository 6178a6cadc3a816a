// The window's font, "MS Sans Serif" at 8 points, or the nearest the system
// has, in a plain and a bold weight, at the window's DPI.
#pragma once

#include <string>

#include "platform/win32/UniqueHandle.h"

namespace morvasket::shell {

struct FormFonts {
    win32::UniqueFont plain;
    win32::UniqueFont bold;
    std::string face;  // the face asked for
};

FormFonts CreateFormFonts(UINT dpi);

}  // namespace morvasket::shell

// Font choice: "MS Sans Serif" where it is installed; else "Microsoft Sans
// Serif", its outline successor; else the face of the system's GUI font
// (Wine has neither of the two unless its own fonts are installed).
#include "shell/Fonts.h"

#include <cstring>
#include <initializer_list>

#include "platform/Errors.h"
#include "platform/win32/SystemText.h"

namespace morvasket::shell {
namespace {

constexpr int kPointSize = 8;

int CALLBACK NoteFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(const char* face) {
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    const HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) {
        return false;
    }
    ::EnumFontFamiliesExA(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

std::string ChooseFace() {
    for (const char* face : {"MS Sans Serif", "Microsoft Sans Serif"}) {
        if (FaceInstalled(face)) {
            return face;
        }
    }
    LOGFONTA gui{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    return gui.lfFaceName;
}

win32::UniqueFont CreateFace(const std::string& face, UINT dpi, LONG weight) {
    LOGFONTA font{};
    // A negative height asks for the character height: 11 pixels at 96 DPI.
    font.lfHeight = -::MulDiv(kPointSize, static_cast<int>(dpi), 72);
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    win32::UniqueFont handle(::CreateFontIndirectA(&font));
    if (!handle) {
        throw win32::LastSystemError("Cannot create the font \"" + face + "\"");
    }
    return handle;
}

}  // namespace

FormFonts CreateFormFonts(UINT dpi) {
    static const std::string face = ChooseFace();
    return FormFonts{CreateFace(face, dpi, FW_NORMAL), CreateFace(face, dpi, FW_BOLD), face};
}

}  // namespace morvasket::shell

// Font choice. The window's layout is measured in "MS Sans Serif" at 8
// points; a system without that face (Wine without its own fonts, or at a DPI
// its bitmaps were not made for) maps the name to some wider face, whose
// labels then run into their fields. So the face actually given is checked,
// and without it the installed face nearest in size is chosen by measuring,
// and made smaller while any text would not fit its room.
#include "shell/Fonts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/Errors.h"
#include "platform/win32/SystemText.h"

namespace morvasket::shell {
namespace {

constexpr char kTableFace[] = "MS Sans Serif";
constexpr int kPointSize = 8;
// Below this share of its height a font is too small to read; the search stops there.
constexpr int kSmallestPercent = 60;

bool SameFace(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The screen's device context, for measuring texts in fonts not yet on the window.
class ScreenDC {
public:
    ScreenDC() : dc_(::GetDC(nullptr)) {
        if (dc_ == nullptr) {
            throw win32::LastSystemError(TextId::MeasureFontFailed);
        }
        original_ = ::GetCurrentObject(dc_, OBJ_FONT);
    }
    ~ScreenDC() {
        ::SelectObject(dc_, original_);
        ::ReleaseDC(nullptr, dc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;

    // Selects the font, or with none the context's own again: a font is
    // deselected before its owner deletes it.
    void Use(HFONT font) { ::SelectObject(dc_, font != nullptr ? font : original_); }
    int Width(const std::string& text) const {
        SIZE size{};
        ::GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    std::string Face() const {
        char face[LF_FACESIZE] = {};
        ::GetTextFaceA(dc_, LF_FACESIZE, face);
        return face;
    }

private:
    HDC dc_;
    HGDIOBJ original_ = nullptr;
};

win32::UniqueFont CreateFace(const std::string& face, int height, LONG weight) {
    LOGFONTA font{};
    // A negative height asks for the character height: 11 pixels for 8 points at 96 DPI.
    font.lfHeight = -height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    win32::UniqueFont handle(::CreateFontIndirectA(&font));
    if (!handle) {
        throw win32::LastSystemError(TextId::CreateFontFailed, {face});
    }
    return handle;
}

// The face the system really gives for `face` at that height.
std::string GivenFace(ScreenDC& dc, const std::string& face, int height) {
    const auto font = CreateFace(face, height, FW_NORMAL);
    dc.Use(font.get());
    std::string given = dc.Face();
    dc.Use(nullptr);
    return given;
}

// The character set of the system's ANSI code page.
BYTE AnsiCharset() {
    CHARSETINFO info{};
    if (!::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(::GetACP())), &info, TCI_SRCCODEPAGE)) {
        return ANSI_CHARSET;
    }
    return static_cast<BYTE>(info.ciCharset);
}

int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM faces) {
    auto& list = *reinterpret_cast<std::vector<std::string>*>(faces);
    // Upright faces of a plain weight, as the table's face is, with the
    // letters of the texts shown (those of the ANSI code page: Western, or
    // Cyrillic on a Russian system); "@" marks a face turned for vertical writing.
    const bool plain = font->lfWeight >= FW_NORMAL && font->lfWeight <= FW_MEDIUM && !font->lfItalic;
    if (plain && font->lfCharSet == AnsiCharset() && font->lfFaceName[0] != '@' &&
        std::find(list.begin(), list.end(), font->lfFaceName) == list.end()) {
        list.emplace_back(font->lfFaceName);
    }
    return 1;
}

std::vector<std::string> InstalledFaces() {
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    std::vector<std::string> faces;
    const HDC screen = ::GetDC(nullptr);
    if (screen != nullptr) {
        ::EnumFontFamiliesExA(screen, &all, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
        ::ReleaseDC(nullptr, screen);
    }
    return faces;
}

// Measured in each face at that height, the texts whose widths in the table's
// face are known: the face whose widths differ least from those, in sum.
std::string NearestFace(ScreenDC& dc, int height, const std::vector<TextWidth>& tableWidths) {
    std::string nearest;
    long least = std::numeric_limits<long>::max();
    for (const std::string& face : InstalledFaces()) {
        const auto plain = CreateFace(face, height, FW_NORMAL);
        const auto bold = CreateFace(face, height, FW_BOLD);
        long distance = 0;
        dc.Use(plain.get());
        // A face that the system maps to another is not there itself.
        const bool given = SameFace(dc.Face(), face);
        for (const auto& text : tableWidths) {
            dc.Use(text.bold ? bold.get() : plain.get());
            distance += std::labs(static_cast<long>(dc.Width(text.text)) - text.width);
        }
        dc.Use(nullptr);
        if (given && distance < least) {
            least = distance;
            nearest = face;
        }
    }
    return nearest;
}

bool EveryTextFits(ScreenDC& dc, const std::string& face, int height, const std::vector<TextWidth>& rooms) {
    const auto plain = CreateFace(face, height, FW_NORMAL);
    const auto bold = CreateFace(face, height, FW_BOLD);
    bool fits = true;
    for (const auto& text : rooms) {
        dc.Use(text.bold ? bold.get() : plain.get());
        fits = fits && dc.Width(text.text) <= text.width;
    }
    dc.Use(nullptr);
    return fits;
}

}  // namespace

FormFonts CreateFormFonts(UINT dpi, const std::vector<TextWidth>& tableWidths, const std::vector<TextWidth>& rooms) {
    const int height = ::MulDiv(kPointSize, static_cast<int>(dpi), 72);
    ScreenDC dc;
    std::string face = kTableFace;
    if (!SameFace(GivenFace(dc, face, height), face)) {
        face = NearestFace(dc, height, tableWidths);
        if (face.empty()) {
            // No face to measure: the system's own choice for the name.
            face = GivenFace(dc, kTableFace, height);
        }
    }
    const int smallest = std::max(1, height * kSmallestPercent / 100);
    int size = height;
    while (size > smallest && !EveryTextFits(dc, face, size, rooms)) {
        --size;
    }
    return FormFonts{CreateFace(face, size, FW_NORMAL), CreateFace(face, size, FW_BOLD), face};
}

}  // namespace morvasket::shell

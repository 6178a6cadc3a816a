// The language question put to the system, and the one conversion of the
// texts into the ANSI code page: all the program's windows, titles and
// messages are "A" calls, so the texts are held in that code page.
#include "platform/win32/Win32Language.h"

#include <windows.h>

#include <vector>

namespace morvasket::win32 {
namespace {

constexpr UINT kCyrillicCodePage = 1251;

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    }
    return wide;
}

}  // namespace

Language SystemLanguage() {
    const bool russianInterface = PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_RUSSIAN;
    return russianInterface && ::GetACP() == kCyrillicCodePage ? Language::Russian : Language::English;
}

std::string AnsiFromUtf8(std::string_view utf8) {
    const std::wstring wide = WideFromUtf8(utf8);
    if (wide.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), length, nullptr, nullptr);
    }
    return ansi;
}

void UseSystemLanguage() { UseLanguage(SystemLanguage(), AnsiFromUtf8); }

}  // namespace morvasket::win32

// FormatMessageA for one error code; a code the system has no text for gets a
// plain description with its number, so no message is ever empty.
#include "platform/win32/SystemText.h"

#include <vector>

#include "texts/Texts.h"

namespace morvasket::win32 {

std::string SystemErrorText(DWORD code) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        return FormatText(TextId::SystemErrorCode, {std::to_string(code)});
    }
    std::string result(text, length);
    ::LocalFree(text);
    return result;
}

Error LastSystemError(TextId what, std::initializer_list<std::string_view> places) {
    const std::string cause = TrimSystemText(SystemErrorText(::GetLastError()));
    std::vector<std::string_view> filled(places);
    filled.push_back(cause);
    return Error(FormatText(what, filled));
}

}  // namespace morvasket::win32

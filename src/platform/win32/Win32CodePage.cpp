// Lead-byte test and upper case of the system's ANSI code page.
#include "platform/win32/Win32CodePage.h"

#include <windows.h>

namespace morvasket::win32 {

bool Win32CodePage::IsLeadByte(unsigned char byte) const { return ::IsDBCSLeadByte(byte) != FALSE; }

// In place, by the system's rules for the ANSI code page: its own letters
// beyond the Latin ones too, and a double-byte character never split.
std::string Win32CodePage::UpperCase(std::string_view text) const {
    std::string upper(text);
    if (!upper.empty()) {
        ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    }
    return upper;
}

}  // namespace morvasket::win32

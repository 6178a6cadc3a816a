// Lead-byte test of the system's ANSI code page.
#include "platform/win32/Win32CodePage.h"

#include <windows.h>

namespace morvasket::win32 {

bool Win32CodePage::IsLeadByte(unsigned char byte) const { return ::IsDBCSLeadByte(byte) != FALSE; }

}  // namespace morvasket::win32

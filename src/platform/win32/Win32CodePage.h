// The system's ANSI code page, asked through IsDBCSLeadByte.
#pragma once

#include "platform/CodePage.h"

namespace morvasket::win32 {

class Win32CodePage final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override;
};

}  // namespace morvasket::win32

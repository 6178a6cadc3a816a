// The system's ANSI code page, asked through IsDBCSLeadByte and CharUpperBuffA.
#pragma once

#include "platform/CodePage.h"

namespace morvasket::win32 {

class Win32CodePage final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override;
    std::string UpperCase(std::string_view text) const override;
};

}  // namespace morvasket::win32

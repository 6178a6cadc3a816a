// Path text on Linux: "/" alone ends a folder. Names are bytes (UTF-8 in
// practice), whose multi-byte characters never hold a byte as low as "/" or
// ".", so no byte needs to be taken as the start of a double-byte character.
#pragma once

#include "platform/CodePage.h"

namespace morvasket::posix {

class PosixPathText final : public CodePage {
public:
    bool IsLeadByte(unsigned char) const override { return false; }
    std::string_view FolderSeparators() const override { return "/"; }
    NameEncoding Encoding() const override { return NameEncoding::Utf8; }
};

}  // namespace morvasket::posix

// The system's path text, as far as path parsing needs it: which characters
// end a folder ("\" and ":" on Windows, "/" on Linux), how names are spelt
// (in the system's ANSI code page on Windows, in UTF-8 on Linux), and, in a
// multi-byte code page, which bytes start a double-byte character, whose
// second byte must never be taken for ".", "\" or ":". The Win32 layer asks
// the system; the POSIX layer gives "/" and UTF-8; elsewhere the single-byte
// Windows default serves.
#pragma once

#include <string_view>

namespace morvasket {

// How the bytes of a name spell its characters.
enum class NameEncoding {
    AnsiCodePage,  // one or two bytes a character, in the system's ANSI code page
    Utf8,
};

class CodePage {
public:
    virtual ~CodePage() = default;
    // True when the byte starts a double-byte character.
    virtual bool IsLeadByte(unsigned char byte) const = 0;
    // The characters after which a path's file name begins.
    virtual std::string_view FolderSeparators() const { return "\\:"; }
    virtual NameEncoding Encoding() const { return NameEncoding::AnsiCodePage; }
};

// A code page with one byte for every character.
class SingleByteCodePage final : public CodePage {
public:
    bool IsLeadByte(unsigned char) const override { return false; }
};

// The single-byte code page, for callers that have no platform at hand.
const CodePage& DefaultCodePage();

}  // namespace morvasket

// The system's path text, as far as path parsing needs it: which characters
// end a folder ("\" and ":" on Windows, "/" on Linux), how names are spelt
// (in the system's ANSI code page on Windows, in UTF-8 on Linux), and, in a
// multi-byte code page, which bytes start a double-byte character, whose
// second byte must never be taken for ".", "\" or ":"; and the upper case of
// a name, for comparing names as the system does. The Win32 layer asks the
// system; the POSIX layer gives "/" and UTF-8; elsewhere the single-byte
// Windows default serves.
#pragma once

#include <string>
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
    // The text with its letters in upper case, as the system compares file
    // names regardless of case. Here the Latin letters only, a double-byte
    // character left whole; the Win32 layer asks the system, which knows the
    // code page's other letters too.
    virtual std::string UpperCase(std::string_view text) const;
};

// A code page with one byte for every character.
class SingleByteCodePage final : public CodePage {
public:
    bool IsLeadByte(unsigned char) const override { return false; }
};

// The single-byte code page, for callers that have no platform at hand.
const CodePage& DefaultCodePage();

}  // namespace morvasket

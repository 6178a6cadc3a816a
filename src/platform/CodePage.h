// The system's ANSI code page, as far as path parsing needs it: in a
// multi-byte code page the second byte of a double-byte character must never be
// taken for ".", "\" or ":". The Win32 layer asks the system; elsewhere the
// single-byte default serves.
#pragma once

namespace morvasket {

class CodePage {
public:
    virtual ~CodePage() = default;
    // True when the byte starts a double-byte character.
    virtual bool IsLeadByte(unsigned char byte) const = 0;
};

// A code page with one byte for every character.
class SingleByteCodePage final : public CodePage {
public:
    bool IsLeadByte(unsigned char) const override { return false; }
};

// The single-byte code page, for callers that have no platform at hand.
const CodePage& DefaultCodePage();

}  // namespace morvasket

// Message texts of the program's errors.
#include "platform/Errors.h"

#include "texts/Texts.h"

namespace morvasket {

FileOpenError::FileOpenError(const std::string& path, const std::string& systemText, bool inUse)
    : Error(FormatText(TextId::FileOpenFailed, {path, TrimSystemText(systemText)})), path_(path), inUse_(inUse) {}

std::string TrimSystemText(const std::string& text) {
    auto end = text.size();
    while (end > 0) {
        // Unsigned, because where char is signed a byte above 0x7F would be negative, count as
        // below the blank and be cut off.
        const auto c = static_cast<unsigned char>(text[end - 1]);
        if (c <= ' ' || c == '.') {
            --end;
        } else {
            break;
        }
    }
    // "Access is denied.\r\n" loses three characters; a text of only blanks and full stops becomes
    // empty.
    return text.substr(0, end);
}

std::string ErrorReportText(const std::string& message) {
    // The empty test comes first because back() needs a character. A final ")" (0x29) lies below
    // "." (0x2E) and adds nothing.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        return message + ".";
    }
    return message;
}

}  // namespace morvasket

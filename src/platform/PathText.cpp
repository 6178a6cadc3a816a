// Folder part and source extension, walking the path character by character so
// that a trail byte of a double-byte character is never read as a separator;
// the refusal of a path that lost characters in the code page.
#include "platform/PathText.h"

#include "texts/Texts.h"

namespace morvasket {
namespace {

// Index of the last of `delimiters` that stands as a character of its own, or npos.
std::string::size_type LastDelimiter(const std::string& path, std::string_view delimiters, const CodePage& codePage) {
    std::string::size_type last = std::string::npos;
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (codePage.IsLeadByte(byte)) {
            ++i;  // the trail byte belongs to this character
            continue;
        }
        if (delimiters.find(path[i]) != std::string_view::npos) {
            last = i;
        }
    }
    return last;
}

}  // namespace

std::string CodePage::UpperCase(std::string_view text) const {
    std::string upper(text);
    for (std::string::size_type i = 0; i < upper.size(); ++i) {
        const auto byte = static_cast<unsigned char>(upper[i]);
        if (IsLeadByte(byte)) {
            ++i;  // its trail byte is no letter of its own
        } else if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return upper;
}

const CodePage& DefaultCodePage() {
    static const SingleByteCodePage singleByte;
    return singleByte;
}

std::string FolderPart(const std::string& path, const CodePage& codePage) {
    const auto last = LastDelimiter(path, codePage.FolderSeparators(), codePage);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string SourceExtension(const std::string& path, const CodePage& codePage) {
    std::string delimiters(codePage.FolderSeparators());
    delimiters += '.';
    const auto last = LastDelimiter(path, delimiters, codePage);
    if (last == std::string::npos || path[last] != '.') {
        return std::string();
    }
    return path.substr(last);
}

std::size_t CharacterCount(const std::string& text, const CodePage& codePage) {
    std::size_t count = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i, ++count) {
        if (codePage.IsLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;  // the trail byte belongs to this character
        }
    }
    return count;
}

// Windows takes "/" for a separator too.
bool IsNetworkPath(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

bool LostInCodePage(const std::string& path) {
    // "?" is a byte of its own in every ANSI code page, never a trail byte:
    // the double-byte code pages' trail bytes start at 0x40.
    return path.find('?') != std::string::npos;
}

namespace {

TextId LostInCodePageText(PathOrigin origin) {
    switch (origin) {
    case PathOrigin::ChosenFile:
        return TextId::LostChosenFile;
    case PathOrigin::RememberedFile:
        return TextId::LostRememberedFile;
    case PathOrigin::ProgramFile:
        break;
    }
    return TextId::LostProgramFile;
}

}  // namespace

LostInCodePageError::LostInCodePageError(PathOrigin origin, const std::string& path)
    : Error(FormatText(LostInCodePageText(origin), {path})) {}

void RefuseLostInCodePage(PathOrigin origin, const std::string& path) {
    if (LostInCodePage(path)) {
        throw LostInCodePageError(origin, path);
    }
}

}  // namespace morvasket

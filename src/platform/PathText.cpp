// Folder part and source extension, walking the path character by character so
// that a trail byte of a double-byte character is never read as a separator.
#include "platform/PathText.h"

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

const CodePage& DefaultCodePage() {
    static const SingleByteCodePage singleByte;
    return singleByte;
}

std::string FolderPart(const std::string& path, const CodePage& codePage) {
    const auto last = LastDelimiter(path, codePage.FolderSeparators(), codePage);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string SourceExtension(const std::string& path, const CodePage& codePage) {
    const auto last = LastDelimiter(path, "." + std::string(codePage.FolderSeparators()), codePage);
    if (last == std::string::npos || path[last] != '.') {
        return std::string();
    }
    return path.substr(last);
}

}  // namespace morvasket

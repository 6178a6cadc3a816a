// Folder part and source extension, walking the path character by character so
// that a trail byte of a double-byte character is never read as a separator;
// the refusal of a path that lost characters in the code page.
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

// What is wrong, the same wherever the path came from.
constexpr const char* kCause =
    "its path holds characters that the code page of Windows' \"Language for non-Unicode programs\" cannot "
    "hold, and Windows gives each of them as \"?\"";
// The other way out, the same wherever the path came from.
constexpr const char* kOrSetLanguage =
    ", or set the \"Language for non-Unicode programs\" (Control Panel, Region, Administrative) to the language "
    "of those names.";

std::string LostInCodePageMessage(PathOrigin origin, const std::string& path) {
    const std::string quoted = "\"" + path + "\"";
    switch (origin) {
    case PathOrigin::ChosenFile:
        return "Cannot use the chosen file " + quoted + ": " + kCause +
               ". Choose a save file whose folders and name have only Latin letters, digits and other characters "
               "of that language" + kOrSetLanguage;
    case PathOrigin::RememberedFile:
        return "Cannot use the remembered file " + quoted + ": " + kCause +
               ". Browse to the save file again, in a folder whose path has only Latin letters, digits and other "
               "characters of that language" + kOrSetLanguage;
    case PathOrigin::ProgramFile:
        break;
    }
    return "Morvasket cannot reach its companions beside " + quoted + ": " + kCause +
           ". Move Morvasket's folder to a place whose path has only Latin letters, digits and other characters of "
           "that language" + kOrSetLanguage;
}

}  // namespace

LostInCodePageError::LostInCodePageError(PathOrigin origin, const std::string& path)
    : Error(LostInCodePageMessage(origin, path)) {}

void RefuseLostInCodePage(PathOrigin origin, const std::string& path) {
    if (LostInCodePage(path)) {
        throw LostInCodePageError(origin, path);
    }
}

}  // namespace morvasket

// Work file names and the names of set-aside saves.
#include "platform/WorkFiles.h"

#include <algorithm>

namespace morvasket {

bool IsWorkFileName(const std::string& fileName) {
    // Windows takes "/" for a separator too, so "x/../temp.gz" is "temp.gz"; no
    // trail byte of a double-byte character is as low as "/".
    std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    // Windows drops trailing dots and blanks from a name, so "temp.gz." is "temp.gz".
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.pop_back();
    }
    // Only ASCII letters are folded: the work names are ASCII, and no byte of a
    // double-byte character can then match one of them.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (const char* work : {kPackedWorkName, kScratchWorkName, kUnpackedWorkName, kGzipWorkName, kScriptWorkName}) {
        if (name == work) {
            return true;
        }
    }
    return false;
}

std::string UnstoredSaveName(unsigned number, const std::string& extension, bool unpacked) {
    return "Morvasket unstored save " + std::to_string(number) + (unpacked ? " (unpacked)" : "") + extension;
}

}  // namespace morvasket

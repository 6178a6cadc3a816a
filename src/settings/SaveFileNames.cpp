// The game's save file extensions; only ASCII letters are folded, as the
// extensions are ASCII and no byte of another character may match one.
#include "settings/SaveFileNames.h"

#include <string>

namespace morvasket {

bool IsSaveFileName(std::string_view name) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string extension(name.substr(dot));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension == ".cgm" ||
           (extension.size() == 4 && extension.starts_with(".gm") && extension[3] >= '1' && extension[3] <= '8');
}

}  // namespace morvasket

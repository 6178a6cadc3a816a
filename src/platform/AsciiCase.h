// Letter case of ASCII names: the game's extensions, its "Games" folder, the
// keys of the launchers' files. Only "A" to "Z" and "a" to "z" are folded, so
// that no byte of another character, in any code page or in UTF-8, may match.
#pragma once

#include <string_view>

namespace morvasket {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace morvasket

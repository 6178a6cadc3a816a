// The game's save file extensions and its autosave's name. The extensions and
// "AUTOSAVE" are ASCII: only ASCII letters are folded for them, and no byte of
// another character may match one. The Russian name is compared as the bytes
// of code page 1251, to which a UTF-8 name is first brought back.
#include "settings/SaveFileNames.h"

#include <optional>
#include <string>

#include "platform/AsciiCase.h"

namespace morvasket {
namespace {

// "АВТОСОХРАНЕНИЕ" in code page 1251.
constexpr std::string_view kRussianAutosave = "\xC0\xC2\xD2\xCE\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5";
constexpr std::string_view kAutosave = "AUTOSAVE";

// A byte of code page 1251 in capitals: "a" to "z" and "а" to "я" (0xE0 to
// 0xFF) folded to "A" to "Z" and "А" to "Я" (0xC0 to 0xDF).
char Capital1251(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || byte >= 0xE0) {
        return static_cast<char>(byte - 0x20);
    }
    return c;
}

bool EqualInCapitals1251(std::string_view text, std::string_view capitals) {
    if (text.size() != capitals.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Capital1251(text[i]) != capitals[i]) {
            return false;
        }
    }
    return true;
}

// The bytes of code page 1251 that a UTF-8 name spells, as far as the
// autosave's names need them: ASCII as it is, "А" to "я" (U+0410 to U+044F),
// and U+00C0 to U+00FF, the Latin letters that code page 1252 makes of the
// same bytes. Nothing for any other character, or for a byte that is no UTF-8.
std::optional<std::string> Utf8As1251(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes += text[i];
            continue;
        }
        // Every character of those is of two bytes.
        if ((lead & 0xE0) != 0xC0 || i + 1 == text.size()) {
            return std::nullopt;
        }
        const auto trail = static_cast<unsigned char>(text[++i]);
        if ((trail & 0xC0) != 0x80) {
            return std::nullopt;
        }
        const unsigned codePoint = (lead & 0x1Fu) << 6 | (trail & 0x3Fu);
        if (codePoint >= 0x410 && codePoint <= 0x44F) {
            bytes += static_cast<char>(0xC0 + (codePoint - 0x410));
        } else if (codePoint >= 0xC0 && codePoint <= 0xFF) {
            bytes += static_cast<char>(codePoint);
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// Whether a name without its extension, in the system's ANSI code page, is
// the autosave's. The Russian name's letters are single bytes in code page
// 1251: a stem holding a double-byte character is neither name.
bool IsAutosaveStem(std::string_view stem, const CodePage& codePage) {
    for (const char c : stem) {
        if (codePage.IsLeadByte(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return EqualInCapitals1251(stem, kAutosave) || EqualInCapitals1251(stem, kRussianAutosave);
}

}  // namespace

bool IsSaveFileName(std::string_view name) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string_view extension = name.substr(dot);
    return EqualIgnoringAsciiCase(extension, ".cgm") || EqualIgnoringAsciiCase(extension, ".tgm") ||
           (extension.size() == 4 && EqualIgnoringAsciiCase(extension.substr(0, 3), ".gm") && extension[3] >= '1' &&
            extension[3] <= '8');
}

bool IsAutosaveName(std::string_view fileName, const CodePage& codePage) {
    if (!IsSaveFileName(fileName)) {
        return false;
    }
    const std::string_view stem = fileName.substr(0, fileName.find_last_of('.'));
    if (codePage.Encoding() == NameEncoding::Utf8) {
        const auto bytes = Utf8As1251(stem);
        return bytes && IsAutosaveStem(*bytes, DefaultCodePage());
    }
    return IsAutosaveStem(stem, codePage);
}

}  // namespace morvasket

// The texts the program shows, one table per language, and the one table in
// use, picked once at start. Each text is one whole entry; where it takes
// paths, numbers or causes, its places are marked {1}, {2}... and filled by
// FormatText, so no message is glued from translated pieces.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "texts/TextId.h"

namespace morvasket {

enum class Language { English, Russian };

// The entry of `id` in a language's own table, as written (UTF-8).
std::string_view TableText(Language language, TextId id);

// Makes `language` the one the program shows, each entry converted once by
// `toShown` into the encoding the front end shows (the system's ANSI code
// page on Windows; unchanged where the terminal takes UTF-8). Until it is
// called, the English table is in use.
void UseLanguage(Language language, std::string (*toShown)(std::string_view utf8) = nullptr);

Language LanguageInUse();

// The language of a POSIX locale's messages: that of the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; Russian where it starts
// with "ru", English otherwise.
Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The entry of `id` in the table in use. Never throws: the error report uses
// it while it handles an error.
const std::string& Text(TextId id) noexcept;

// The entry of `id` in the table in use with {n} replaced by the n-th of
// `places`. What a place brings in is not read again for marks, so a path
// holding "{1}" stays as it is.
std::string FormatText(TextId id, std::initializer_list<std::string_view> places);
std::string FormatText(TextId id, std::span<const std::string_view> places);

// Fills the marks of any entry; the checks of the tables use it too. A mark
// with no place to fill it is a fault of the program, a std::logic_error.
std::string FillPlaces(std::string_view entry, std::span<const std::string_view> places);

// The numbers of the marks an entry holds, each once, in ascending order.
std::string MarkedPlaces(std::string_view entry);

}  // namespace morvasket

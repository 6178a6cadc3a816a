// The table in use and the filling of marked places.
#include "texts/Texts.h"

#include <array>
#include <cstddef>
#include <set>
#include <stdexcept>

#include "texts/TextTables.h"

namespace morvasket {
namespace {

using ShownTable = std::array<std::string, kTextCount>;

// Keeps one shared table of converted texts and looks entries up in it by index. TableFor copies a
// language's table entry by entry through TableText, passing each through toShown when one is
// given; UseLanguage then puts the result in place of the English table that the first use builds.
// FormatText takes its entry from that shared table and hands it to FillPlaces, which, like
// MarkedPlaces, leaves the reading of marks to MarkAt.
ShownTable TableFor(Language language, std::string (*toShown)(std::string_view)) {
    ShownTable shown;
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const std::string_view entry = TableText(language, static_cast<TextId>(i));
        shown[i] = toShown != nullptr ? toShown(entry) : std::string(entry);
    }
    return shown;
}

struct InUse {
    Language language = Language::English;
    ShownTable table = TableFor(Language::English, nullptr);
};

InUse& TextsInUse() {
    static InUse inUse;
    return inUse;
}

// The place number of a mark "{n}" starting at `at`, or 0 where none starts there.
std::size_t MarkAt(std::string_view text, std::size_t at, std::size_t& length) {
    if (text[at] != '{') {
        return 0;
    }
    std::size_t number = 0;
    std::size_t i = at + 1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        number = number * 10 + static_cast<std::size_t>(text[i] - '0');
        ++i;
    }
    // At least one digit and a closing brace are needed, so "{}" and "{1" are plain text. For
    // "{12}" at 0, i stops at 3, giving length 4 and number 12. "{0}" ends up as plain text too,
    // since 0 means no mark.
    if (i == at + 1 || i >= text.size() || text[i] != '}') {
        return 0;
    }
    length = i + 1 - at;
    return number;
}

}  // namespace

std::string_view TableText(Language language, TextId id) {
    const auto index = static_cast<std::size_t>(id);
    if (index >= kTextCount) {
        throw std::out_of_range("no such text");
    }
    return language == Language::Russian ? RussianTexts()[index] : EnglishTexts()[index];
}

void UseLanguage(Language language, std::string (*toShown)(std::string_view utf8)) {
    InUse& inUse = TextsInUse();
    // Built in full before either member changes, so a conversion that throws leaves the former
    // table and language in place together.
    inUse.table = TableFor(language, toShown);
    inUse.language = language;
}

Language LanguageInUse() { return TextsInUse().language; }

Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* setting : {lcAll, lcMessages, lang}) {
        if (setting != nullptr && *setting != '\0') {
            // The first setting with content decides alone: LC_ALL "C" gives English even where
            // LANG is "ru_RU.UTF-8".
            return std::string_view(setting).starts_with("ru") ? Language::Russian : Language::English;
        }
    }
    return Language::English;
}

const std::string& Text(TextId id) noexcept {
    const auto index = static_cast<std::size_t>(id);
    // An id outside the table falls back to entry 0 instead of throwing as TableText does, since
    // callers rely on noexcept.
    return TextsInUse().table[index < kTextCount ? index : 0];
}

std::string FillPlaces(std::string_view entry, std::span<const std::string_view> places) {
    std::string filled;
    filled.reserve(entry.size());
    for (std::size_t i = 0; i < entry.size();) {
        std::size_t length = 0;
        const std::size_t number = MarkAt(entry, i, length);
        if (number == 0) {
            filled += entry[i];
            ++i;
            continue;
        }
        if (number > places.size()) {
            throw std::logic_error("a text's place {" + std::to_string(number) + "} has nothing to fill it");
        }
        // Marks count from 1 and places from 0, so "{1}" takes places[0].
        filled += places[number - 1];
        i += length;
    }
    return filled;
}

std::string FormatText(TextId id, std::initializer_list<std::string_view> places) {
    return FillPlaces(Text(id), std::span<const std::string_view>(places.begin(), places.size()));
}

std::string FormatText(TextId id, std::span<const std::string_view> places) { return FillPlaces(Text(id), places); }

std::string MarkedPlaces(std::string_view entry) {
    std::set<std::size_t> numbers;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        std::size_t length = 0;
        if (const std::size_t number = MarkAt(entry, i, length); number != 0) {
            // The set drops repeats and sorts by number: "{2} {1} {2}" yields "{1} {2}".
            numbers.insert(number);
        }
    }
    std::string list;
    for (const std::size_t number : numbers) {
        list += (list.empty() ? "{" : " {") + std::to_string(number) + "}";
    }
    return list;
}

}  // namespace morvasket

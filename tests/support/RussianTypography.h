// The Russian typography the tests hold the program's texts and the guides
// to: the code points of a UTF-8 text, and the places where a line could
// break between a number and its unit.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvasket::testing {

// The code points of a UTF-8 text; a malformed sequence is a failure.
inline std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            ADD_FAILURE() << "not UTF-8 at byte " << i << " of: " << text;
            return points;
        }
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

namespace typography {

// The units a Russian text writes after a number: of time and of size, in
// the forms a count gives them, and the per cent sign.
inline constexpr std::string_view kUnits[] = {
    "мс", "с", "мин", "ч", "дн", "КиБ", "МиБ", "ГиБ", "КБ", "МБ", "ГБ", "%",
    "байт", "байта", "байтов", "секунда", "секунды", "секунду", "секунд",
    "минута", "минуты", "минуту", "минут", "час", "часа", "часов", "день", "дня", "дней",
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A byte that begins a letter: a Latin one, or a Cyrillic one, whose UTF-8
// starts with D0 or D1.
inline bool BeginsLetter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == 0xD0 || byte == 0xD1;
}

inline constexpr std::string_view kNoBreakSpace = "\u00A0";

// A word that is a number: digits, with a decimal comma or point and its
// groups joined by no-break spaces ("0,005", "634 165"), or a marked place
// "{2}" that the program fills with one; an opening bracket or quote may come
// first. "UTF-8" or "1-го" is no number.
inline bool IsNumber(std::string_view word) {
    while (!word.empty() && (word.front() == '(' || word.front() == '[')) {
        word.remove_prefix(1);
    }
    if (word.starts_with("«")) {
        word.remove_prefix(std::string_view("«").size());
    }
    if (word.size() >= 3 && word.front() == '{' && word.back() == '}') {
        word = word.substr(1, word.size() - 2);
        return word.find_first_not_of("0123456789") == std::string_view::npos;
    }
    if (word.empty() || !IsDigit(word.front()) || !IsDigit(word.back())) {
        return false;
    }
    for (std::size_t i = 0; i < word.size();) {
        if (word.substr(i).starts_with(kNoBreakSpace)) {
            i += kNoBreakSpace.size();
        } else if (IsDigit(word[i]) || word[i] == ',' || word[i] == '.') {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// A unit as a word of its own: "с" of "с назад", not the "с" of "сохранение".
inline bool StartsWithUnit(std::string_view after) {
    for (const std::string_view unit : kUnits) {
        if (after.starts_with(unit) && (after.size() == unit.size() || !BeginsLetter(after[unit.size()]))) {
            return true;
        }
    }
    return false;
}

// The next group of three digits of a large number, as "165" of "634 165".
inline bool StartsWithDigitGroup(std::string_view after) {
    return after.size() >= 3 && IsDigit(after[0]) && IsDigit(after[1]) && IsDigit(after[2]) &&
           (after.size() == 3 || !IsDigit(after[3]));
}

}  // namespace typography

// Where a line may break between a number and its unit, as "60 с" or "{2} МиБ"
// written with a plain space or a line end between them, or between the digit
// groups of a large number, as "634 165": each such place, with the words
// around it. A no-break space (U+00A0) joins them where none of these is wanted.
inline std::vector<std::string> NumbersApartFromUnits(std::string_view text) {
    using namespace typography;
    std::vector<std::string> slips;
    for (std::size_t at = 1; at + 1 < text.size(); ++at) {
        if (text[at] != ' ' && text[at] != '\n') {
            continue;
        }
        const std::string_view before = text.substr(0, at);
        const std::size_t begin = before.find_last_of(" \n");
        const std::string_view number = before.substr(begin == std::string_view::npos ? 0 : begin + 1);
        const std::string_view after = text.substr(at + 1);
        const bool unitApart = IsNumber(number) && StartsWithUnit(after);
        const bool groupApart = IsNumber(number) && IsDigit(number.back()) && StartsWithDigitGroup(after);
        if (!unitApart && !groupApart) {
            continue;
        }
        slips.push_back(std::string(number) + text[at] + std::string(after.substr(0, after.find_first_of(" \n"))));
    }
    return slips;
}

}  // namespace morvasket::testing

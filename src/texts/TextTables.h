// The languages' tables, indexed by TextId. Each language's file defines its
// table as a list of {id, text} pairs; a table is complete when every id has
// exactly one entry, which the tables' checks test.
#pragma once

#include <array>
#include <string_view>

#include "texts/TextId.h"

namespace morvasket {

struct TextEntry {
    TextId id;
    std::string_view text;
};

// Each table by id; an id without an entry gives an empty text.
const std::array<std::string_view, kTextCount>& EnglishTexts();
const std::array<std::string_view, kTextCount>& RussianTexts();

// The entries as written, for the check that each id has exactly one.
const TextEntry* EnglishEntries(std::size_t& count);
const TextEntry* RussianEntries(std::size_t& count);

// Puts a list of entries in the order of their ids.
template <std::size_t N>
constexpr std::array<std::string_view, kTextCount> ById(const std::array<TextEntry, N>& entries) {
    std::array<std::string_view, kTextCount> table{};
    for (const TextEntry& entry : entries) {
        table[static_cast<std::size_t>(entry.id)] = entry.text;
    }
    return table;
}

}  // namespace morvasket

// The application titles and the tray tip.
#include "titles/Titles.h"

#include <algorithm>

#include "texts/Texts.h"

namespace morvasket {

// Builds the application titles from the texts in use, and cuts a title down to the fixed 64-byte
// field of the tray tip.
const std::string& EntryTitle() noexcept { return Text(TextId::EntryTitle); }

std::string SetUpTrayTitle(const std::string& lastSave) { return FormatText(TextId::SetUpTrayTitle, {lastSave}); }

std::string StoredSaveTitle(const std::string& lastSave) { return FormatText(TextId::StoredSaveTitle, {lastSave}); }

std::string HaltedTitle() { return Text(TextId::HaltedTitle); }

std::array<char, 64> TrayTip(const std::string& title) {
    std::array<char, 64> tip{};
    // One byte stays back for the zero: a 70-byte title gives 63 bytes, and tip[63] keeps the zero
    // from its initialization.
    const auto length = std::min(title.size(), tip.size() - 1);
    std::copy_n(title.begin(), length, tip.begin());
    return tip;
}

}  // namespace morvasket

// The application titles and the tray tip.
#include "titles/Titles.h"

#include <algorithm>

namespace morvasket {

std::string SetUpTrayTitle(const std::string& lastSave) { return "morvasket 2.04:    " + lastSave; }

std::string StoredSaveTitle(const std::string& lastSave) { return "morvasket 2.04 [eng]:    " + lastSave; }

std::string HaltedTitle() { return "morvasket 2.04 [eng]:    CAPTURE STOPPED - saves are not kept"; }

std::array<char, 64> TrayTip(const std::string& title) {
    std::array<char, 64> tip{};
    const auto length = std::min(title.size(), tip.size() - 1);
    std::copy_n(title.begin(), length, tip.begin());
    return tip;
}

}  // namespace morvasket

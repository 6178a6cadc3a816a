// The Russian guides keep a number on one line with its unit, as the
// program's Russian texts do: "5 секунд", "60 с", "634 165 байт" are joined
// by no-break spaces, so that no reader's window breaks a line between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RussianTypography.h"

namespace morvasket {
namespace {

namespace fs = std::filesystem;

// The front page and every guide of docs/ in Russian.
std::vector<fs::path> RussianGuides() {
    const fs::path sources = MORVASKET_SOURCE_DIR;
    std::vector<fs::path> guides;
    for (const auto& entry : fs::directory_iterator(sources / "docs")) {
        if (entry.path().filename().string().ends_with(".ru.md")) {
            guides.push_back(entry.path());
        }
    }
    std::sort(guides.begin(), guides.end());
    guides.insert(guides.begin(), sources / "README.ru.md");
    return guides;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

TEST(RussianGuides, KeepANumberOnOneLineWithItsUnit) {
    const std::vector<fs::path> guides = RussianGuides();
    ASSERT_GT(guides.size(), 1u) << "no Russian guide in docs/";
    for (const fs::path& guide : guides) {
        const std::string text = Contents(guide);
        ASSERT_FALSE(text.empty()) << guide;
        for (const std::string& slip : testing::NumbersApartFromUnits(text)) {
            ADD_FAILURE() << guide.filename().string() << ": \"" << slip
                          << "\": join them with a no-break space (U+00A0)";
        }
    }
}

}  // namespace
}  // namespace morvasket

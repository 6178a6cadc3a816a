// The application titles and the tray tip's cut at 63 characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "titles/Titles.h"

namespace morvasket {
namespace {

// Pins the wording of the titles and the way TrayTip fits one into its fixed field of 64 bytes: at
// most 63 bytes of text, then zeros to the end. Titles themselves are not shortened. The expected
// texts carry the English tag, so these tests rely on English being the language in use.
TEST(TitlesText, EntryTitle) { EXPECT_EQ(EntryTitle(), "morvasket 2.05 [eng]"); }

TEST(TitlesText, SetUpTitleNamesLastSaveAfterFourBlanks) {
    EXPECT_EQ(SetUpTrayTitle("No info"), "morvasket 2.04:    No info");
}

TEST(TitlesText, StoredSaveTitleNamesTheStoredSaveAfterFourBlanks) {
    EXPECT_EQ(StoredSaveTitle("Game 321 [3].GM1"), "morvasket 2.04 [eng]:    Game 321 [3].GM1");
    // The name's own leading blank is kept, which makes five in a row.
    EXPECT_EQ(StoredSaveTitle(" .sav"), "morvasket 2.04 [eng]:     .sav");
}

TEST(TitlesText, HaltedTitleSaysCaptureStoppedAndFitsTheTipWhole) {
    const std::string title = HaltedTitle();
    EXPECT_EQ(title.rfind("morvasket 2.04 [eng]:    ", 0), 0u);
    EXPECT_NE(title.find("STOPPED"), std::string::npos);
    ASSERT_LE(title.size(), 63u);
    EXPECT_EQ(std::string(TrayTip(title).data()), title);
}

struct TipCase {
    const char* name;
    std::size_t titleLength;
    std::size_t tipLength;
};

class TrayTipCut : public ::testing::TestWithParam<TipCase> {};

TEST_P(TrayTipCut, KeepsTheFirst63CharactersAndEndsInsideTheField) {
    std::string title;
    for (std::size_t i = 0; i < GetParam().titleLength; ++i) {
        // Letters run on by position, so a shifted cut would show: a title of 64 ends in "l" (63 %
        // 26 = 11), and its tip in "k".
        title += static_cast<char>('a' + i % 26);
    }
    const auto tip = TrayTip(title);
    ASSERT_EQ(tip.size(), 64u);
    // strnlen stops at the field's end even if no zero were there.
    const std::string text(tip.data(), strnlen(tip.data(), tip.size()));
    EXPECT_EQ(text, title.substr(0, GetParam().tipLength));
    for (std::size_t i = GetParam().tipLength; i < tip.size(); ++i) {
        EXPECT_EQ(tip[i], '\0') << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, TrayTipCut,
                         ::testing::Values(TipCase{"Empty", 0, 0}, TipCase{"Short", 26, 26},
                                           TipCase{"Exactly63", 63, 63}, TipCase{"Exactly64", 64, 63},
                                           TipCase{"Long", 300, 63}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TitlesText, TipOfAStoredSaveTitleKeepsItsStart) {
    const std::string title = StoredSaveTitle("A rather long prefix for the saves of this campaign 31112 [3].GM1");
    ASSERT_GT(title.size(), 63u);
    const auto tip = TrayTip(title);
    EXPECT_EQ(std::string(tip.data()), title.substr(0, 63));
}

// The tip takes bytes as they are: characters of the ANSI code page above 127
// are not changed or dropped.
TEST(TitlesText, TipKeepsEightBitCharacters) {
    // Each hex escape ends at the next character because "r", "t" and "." are no hex digits.
    const std::string title = SetUpTrayTitle("\xC4rger \xE9t\xE9.GM1");
    EXPECT_EQ(std::string(TrayTip(title).data()), title);
}

}  // namespace
}  // namespace morvasket

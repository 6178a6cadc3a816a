// The editions' item-index rule, the exact bytes of their keys, and what the
// store's string read gives for fetched data.
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/RegistryStore.h"
#include "settings/Editions.h"

namespace morvasket {
namespace {

TEST(Editions, ItemZeroIs35AndEveryOtherIndexIsSoD) {
    // Index 0 alone means 3.5, and the cases on either side of it, -1 and 1, both mean SoD. A test
    // for "greater than zero" would pass for 1 and 2 but turn the unselected box (-1) into 3.5.
    EXPECT_EQ(EditionOfItemIndex(0), Edition::Edition35);
    EXPECT_EQ(EditionOfItemIndex(1), Edition::EditionSoD);
    EXPECT_EQ(EditionOfItemIndex(-1), Edition::EditionSoD);  // no item selected, the state at start
    EXPECT_EQ(EditionOfItemIndex(2), Edition::EditionSoD);
}

TEST(Editions, KeysAreTheGamesOwnPathsByteForByte) {
    EXPECT_EQ(std::string(EditionKey35), "\\SOFTWARE\\New Life of Heroes\\Heroes of Might and Magic III\\3.5");
    std::string sod = "\\SOFTWARE\\New World Computing\\Heroes of Might and Magic";
    // The byte is appended on its own so that the expected key holds exactly one byte here,
    // whatever encoding the source is compiled in.
    sod += static_cast<char>(0xAE);
    sod += " III\\1.0";
    EXPECT_EQ(std::string(EditionKeySoD), sod);
    // The comparison above stops at the first zero, so this one catches bytes after it. It needs
    // EditionKeySoD to stay an array: sizeof a pointer would not give the key's length plus its
    // zero.
    EXPECT_EQ(sizeof EditionKeySoD, sod.size() + 1);
    EXPECT_STREQ(EditionKey(Edition::Edition35), EditionKey35);
    EXPECT_STREQ(EditionKey(Edition::EditionSoD), EditionKeySoD);
}

TEST(Editions, ValueNames) {
    EXPECT_STREQ(AppPathValue, "AppPath");
    EXPECT_STREQ(LastNameValue, "MorvasketLastName");
    EXPECT_STREQ(GamesSubfolder, "Games\\");
}

TEST(RegistryStringRead, StopsAtTheFirstZeroAndNeverPassesTheData) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the embedded zero in the view: seven bytes go in, six come out. As a
    // plain literal it would be cut at the zero before the call, and this case would equal the
    // next one.
    EXPECT_EQ(StringFromRegistryData("v", RegistryDataKind::String, "C:\\H3\\\0"sv), "C:\\H3\\");
    EXPECT_EQ(StringFromRegistryData("v", RegistryDataKind::String, "C:\\H3"sv), "C:\\H3");
    EXPECT_EQ(StringFromRegistryData("v", RegistryDataKind::String, "ab\0cd\0"sv), "ab");
    EXPECT_EQ(StringFromRegistryData("v", RegistryDataKind::String, "\0"sv), "");
    // A view that ends before the bytes behind it: nothing past its end is read.
    const char bytes[] = "abcdef";
    EXPECT_EQ(StringFromRegistryData("v", RegistryDataKind::String, std::string_view(bytes, 3)), "abc");
}

TEST(RegistryStringRead, DataOfAnotherTypeNamesTheValue) {
    try {
        // The length of 4 is given because the data holds zeros.
        StringFromRegistryData("AppPath", RegistryDataKind::Other, std::string_view("\x01\0\0\0", 4));
        FAIL() << "no error";
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'AppPath'");
    }
}

TEST(RegistryStringRead, ErrorTexts) {
    EXPECT_EQ(FailedToGetDataText("MorvasketLastName"), "Failed to get data for 'MorvasketLastName'");
    EXPECT_EQ(FailedToSetDataText("MorvasketLastName"), "Failed to set data for 'MorvasketLastName'");
}

}  // namespace
}  // namespace morvasket

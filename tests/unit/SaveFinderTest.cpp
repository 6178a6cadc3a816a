// The pieces of --find's printout that need no file system: how ages read,
// and which saves get launch options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watch/SaveFinder.h"

namespace morvasket::watch {
namespace {

// Checks on plain values that an age is cut down to one whole unit and that the file's own name
// alone decides on launch options.
TEST(SaveFinder, AgesReadInTheLargestWholeUnit) {
    using std::chrono::seconds;
    // Hours run up to two days: 47 * 3600 + 3599 = 172799 s still reads 47 h, one second more 2
    // days. An age below zero reads as 0 s.
    const std::pair<long long, const char*> cases[] = {
        {-5, "0 s ago"},         {0, "0 s ago"},         {59, "59 s ago"},          {60, "1 min ago"},
        {3599, "59 min ago"},    {3600, "1 h ago"},      {47 * 3600 + 3599, "47 h ago"}, {48 * 3600, "2 days ago"},
        {400 * 86400, "400 days ago"}};
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(AgeText(seconds(age)), text) << age;
    }
}

TEST(SaveFinder, LaunchOptionsOnlyForTheAutosave) {
    for (const char* autosave : {"/g/Games/AUTOSAVE.GM1", "/g/games/autosave.gm4", "/x/Autosave.CGM",
                                 "/g/Games/AUTOSAVE.TGM", "/g/Игры/АВТОСОХРАНЕНИЕ.GM2", "/g/games/автосохранение.cgm"}) {
        EXPECT_TRUE(IsAutosave(autosave)) << autosave;
    }
    // A folder named like the autosave does not make the save inside it one.
    for (const char* other : {"/g/Games/hotseat.GM2", "/g/Games/AUTOSAVE 321 [3].GM1", "/g/AUTOSAVE/x.GM1",
                              "/g/АВТОСОХРАНЕНИЕ/x.GM1", "/g/Games/AUTOSAVE.txt"}) {
        EXPECT_FALSE(IsAutosave(other)) << other;
    }
}

}  // namespace
}  // namespace morvasket::watch

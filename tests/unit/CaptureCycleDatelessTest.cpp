// Saves whose date cannot be read: their name says only the player, so a
// later save of that player would take the same name. Such a save never
// replaces a file; it takes the first free name of "<name>", "<name> (2)"...
// A save whose date was read keeps its name and replaces an older save of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaptureCycleFixture.h"
#include "platform/Errors.h"

namespace morvasket::testing {
namespace {

using ::testing::ElementsAre;

// Save data with a player marker (player byte 0, so " [1]") and no date.
std::string DatelessSave(const std::string& filler) {
    std::string data(600, '\0');
    data.replace(0, filler.size(), filler);
    data.replace(100, 3, "CK@");
    data[100 + 54] = 0;
    return data;
}

// A dated save of the same player: " [1]", date "321".
std::string DatedSave(const std::string& filler) { return SaveData(filler, 0); }

// The same player, and date bytes that hold no possible date (day, week and
// month 0, or 255 each, as damaged data gives them): the digits go into the
// name, but the save counts as one without a date.
std::string ImpossibleDateSave(const std::string& filler, char dateByte) {
    std::string data = SaveData(filler, 0);
    for (const std::size_t offset : {168, 170, 172}) {
        data[300 + offset] = dateByte;
    }
    return data;
}

struct DatelessCase {
    const char* name;
    std::vector<std::string> gameSaves;  // written by the game one after another, each captured
    std::vector<std::string> storedNames;   // every file of the folder afterwards, besides gzip.exe
    std::vector<std::string> storedSaves;   // the save each of those names holds, in their order
};

const DatelessCase kDatelessCases[] = {
    {"TwoDatelessSavesInARowAreBothKept",
     {DatelessSave("first day"), DatelessSave("second day")},
     {"Game  [1] (2).GM1", "Game  [1].GM1"},
     {DatelessSave("second day"), DatelessSave("first day")}},
    {"ThreeInARowSortInCaptureOrder",
     {DatelessSave("day 1"), DatelessSave("day 2"), DatelessSave("day 3")},
     {"Game  [1] (2).GM1", "Game  [1] (3).GM1", "Game  [1].GM1"},
     {DatelessSave("day 2"), DatelessSave("day 3"), DatelessSave("day 1")}},
    {"ADatelessSaveBesideADatedOneKeepsBoth",
     {DatedSave("dated"), DatelessSave("dateless")},
     {"Game  [1].GM1", "Game 321 [1].GM1"},
     {DatelessSave("dateless"), DatedSave("dated")}},
    {"ADatedSaveBesideADatelessOneKeepsBoth",
     {DatelessSave("dateless"), DatedSave("dated")},
     {"Game  [1].GM1", "Game 321 [1].GM1"},
     {DatelessSave("dateless"), DatedSave("dated")}},
    {"TwoSavesWithNoPossibleDateAreBothKept",
     {ImpossibleDateSave("first", 0), ImpossibleDateSave("second", 0)},
     {"Game 000 [1] (2).GM1", "Game 000 [1].GM1"},
     {ImpossibleDateSave("second", 0), ImpossibleDateSave("first", 0)}},
    {"DateBytesAllSetReplaceNothing",
     {ImpossibleDateSave("first", '\xFF'), ImpossibleDateSave("second", '\xFF')},
     {"Game 255255255 [1] (2).GM1", "Game 255255255 [1].GM1"},
     {ImpossibleDateSave("second", '\xFF'), ImpossibleDateSave("first", '\xFF')}},
    // The rule for dated saves is as it was: the later save of a date replaces the earlier one.
    {"ADatedSaveStillReplacesItsNamesake",
     {DatedSave("dated, first"), DatedSave("dated, again")},
     {"Game 321 [1].GM1"},
     {DatedSave("dated, again")}},
};

class CaptureCycleDatelessTest : public CaptureCycleFixture, public ::testing::WithParamInterface<DatelessCase> {};

TEST_P(CaptureCycleDatelessTest, NoSaveIsLost) {
    cycle.StartClick();
    std::vector<std::string> shown;
    for (const std::string& gameSave : GetParam().gameSaves) {
        system.PutFile(kSource, gameSave);
        Tick();
        ASSERT_EQ(cycle.State(), CaptureState::Settling);
        Tick();
        ASSERT_EQ(cycle.State(), CaptureState::Watching);
        shown.push_back(window.lastSave);
    }

    std::vector<std::string> names = system.FileNamesIn(kFolder);
    names.erase(std::remove(names.begin(), names.end(), "gzip.exe"), names.end());
    EXPECT_EQ(names, GetParam().storedNames);
    for (std::size_t i = 0; i < names.size() && i < GetParam().storedSaves.size(); ++i) {
        EXPECT_EQ(system.ContentOf(InFolder(names[i])), GetParam().storedSaves[i]) << names[i];
    }
    // `LastSave` names the file each save was stored under.
    for (const std::string& name : shown) {
        EXPECT_TRUE(system.HasFile(InFolder(name))) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, CaptureCycleDatelessTest, ::testing::ValuesIn(kDatelessCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CaptureCycleDatelessStoreTest : public CaptureCycleFixture {};

// Unpacked too, the numbered name keeps the save's own extension at its end.
TEST_F(CaptureCycleDatelessStoreTest, ADatelessUnpackedSaveKeepsItsExtensionLast) {
    window.unpackSaves = true;
    system.PutFile(InFolder("Game  [1].GM1"), "an earlier save");
    system.PutFile(kSource, DatelessSave("dateless"));
    StartAndSee();
    Tick();

    EXPECT_EQ(window.lastSave, "Game  [1] (2).GM1");
    EXPECT_EQ(system.ContentOf(InFolder("Game  [1] (2).GM1")), "unpacked:" + DatelessSave("dateless"));
    EXPECT_EQ(system.ContentOf(InFolder("Game  [1].GM1")), "an earlier save");
}

// Every numbered name taken: a clear error, nothing replaced, and the save
// stays in its work file, which the next capture keeps as an unstored save.
TEST_F(CaptureCycleDatelessStoreTest, ADatelessSaveWithEveryNameTakenHaltsWithTheSaveInItsWorkFile) {
    system.PutFile(InFolder("Game  [1].GM1"), "save 1");
    for (int number = 2; number <= 9999; ++number) {
        system.PutFile(InFolder("Game  [1] (" + std::to_string(number) + ").GM1"), "save " + std::to_string(number));
    }
    system.PutFile(kSource, DatelessSave("dateless"));
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot store the save: its date cannot be read, so it is stored under the first free name of "
                       "\"Game  [1].GM1\", \"Game  [1] (2).GM1\" and so on, and every name up to "
                       "\"Game  [1] (9999).GM1\" is taken. The save stays in \"" +
                           InFolder("temp.gz") + "\".");
    ExpectHalted("result saving...  ");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), DatelessSave("dateless"));
    EXPECT_EQ(system.ContentOf(InFolder("Game  [1].GM1")), "save 1");
    EXPECT_EQ(system.ContentOf(InFolder("Game  [1] (9999).GM1")), "save 9999");
    EXPECT_THAT(window.LogOf("replace: "), ElementsAre());
}

// A name that another program takes while the save is processed is not
// replaced: the save moves on to the next number.
TEST_F(CaptureCycleDatelessStoreTest, ADatelessNameTakenInTheMeantimeIsPassedOver) {
    system.PutFile(kSource, DatelessSave("dateless"));
    StartAndSee();
    window.onPump = [&](int) {
        if (window.status == "result saving...  " && !system.HasFile(InFolder("Game  [1].GM1"))) {
            system.PutFile(InFolder("Game  [1].GM1"), "another program's file");
        }
    };
    Tick();

    EXPECT_EQ(window.lastSave, "Game  [1] (2).GM1");
    EXPECT_EQ(system.ContentOf(InFolder("Game  [1].GM1")), "another program's file");
    EXPECT_EQ(system.ContentOf(InFolder("Game  [1] (2).GM1")), DatelessSave("dateless"));
}

}  // namespace
}  // namespace morvasket::testing

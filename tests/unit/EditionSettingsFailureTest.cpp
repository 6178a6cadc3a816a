// How the settings' handlers end on a store error: the start-up read stops
// where it failed, a change event leaves `filename` as it was, and a Browse whose
// write fails keeps the chosen file and folder for the run only.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>

#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystem.h"
#include "fakes/RecordingWindow.h"
#include "platform/Errors.h"
#include "settings/EditionSettings.h"

namespace morvasket {
namespace {

using testing::FakeRegistry;
using testing::FakeValue;
using testing::RecordingWindow;
using Log = std::vector<std::string>;

const std::string kSoDFile = "D:\\SoD\\Games\\AUTOSAVE.GM1";
const std::string k35File = "C:\\WoG\\Games\\autosave.gm2";

class EditionSettingsFailureTest : public ::testing::Test {
protected:
    // This body runs after `settings` is built, so the four values count only from the first read
    // on. Every test starts with both editions complete and then breaks just the part it is about.
    EditionSettingsFailureTest() {
        registry.SetString(EditionKeySoD, AppPathValue, "D:\\SoD\\");
        registry.SetString(EditionKey35, AppPathValue, "C:\\WoG\\");
        registry.SetString(EditionKeySoD, LastNameValue, kSoDFile);
        registry.SetString(EditionKey35, LastNameValue, k35File);
    }

    // The window's creation handler: an error ends it and is reported.
    std::optional<std::string> StartUp() {
        // The order matters for the expectations: when a folder read throws, the remembered file
        // is never asked for. Only RegistryError is turned into a result, so an exception of
        // another type still fails the test.
        try {
            settings.ReadGamesFolders();
            settings.ReadRememberedFile();
        } catch (const RegistryError& e) {
            return e.what();
        }
        return std::nullopt;
    }

    RecordingWindow window;
    FakeRegistry registry;
    // The settings choose files anywhere: every folder is there but those a
    // test takes away.
    testing::FakeSystem system{testing::FakeSystem::EveryFolderThere{}};
    // Declared last because it is built from the three members above: they exist before it and are
    // destroyed after it.
    EditionSettings settings{window, registry, system};
};

// The explicit length keeps the three zero bytes, so the value has real data of a type that is not
// a string. With no data at all the read would give an empty string instead of an error.
FakeValue NumberValue() { return FakeValue{RegistryDataKind::Other, std::string("\x05\0\0\0", 4)}; }
// The type is right here, and the flag set to true makes the fetch itself fail. That leads to the
// "Failed to get data" text, where NumberValue leads to "Invalid data type".
FakeValue UnfetchableString() { return FakeValue{RegistryDataKind::String, std::string("X:\\grown\\\0"), true}; }

// One value of the store, named by key and value, is replaced by what `stored` returns; the other
// fields are the state expected after the start. An empty games folder means that its read never
// finished, since a read that finds nothing gives "Games\\".
struct StartUpFailure {
    const char* name;
    const char* key;
    const char* value;
    std::function<FakeValue()> stored;
    const char* message;  // empty: no error
    const char* gamesDirSoD;
    const char* gamesDir35;
    const char* filename;
};

// Test listings show the case by its name.
void PrintTo(const StartUpFailure& c, std::ostream* os) { *os << c.name; }

class StartUpFailures : public EditionSettingsFailureTest, public ::testing::WithParamInterface<StartUpFailure> {};

TEST_P(StartUpFailures, TheReadStopsWhereItFailed) {
    const auto& c = GetParam();
    registry.SetValue(c.key, c.value, c.stored());

    const auto error = StartUp();

    if (*c.message == '\0') {
        EXPECT_EQ(error, std::nullopt);
    } else {
        EXPECT_EQ(error, std::optional<std::string>(c.message));
    }
    EXPECT_EQ(settings.GamesDirSoD(), c.gamesDirSoD);
    EXPECT_EQ(settings.GamesDir35(), c.gamesDir35);
    EXPECT_EQ(window.sourcePath, c.filename);
    if (*c.filename == '\0') {
        EXPECT_EQ(window.LogOf("filename"), Log{}) << "filename must not even be set to empty";
    }
    // Checked after the failing reads too: an access must be released on the way out of an
    // exception, not just after a successful read.
    EXPECT_EQ(registry.liveAccesses, 0);
}

// The rows follow the order of the reads: SoD folder, 3.5 folder, SoD file. What was read before
// the failure stays and what comes after is untouched. With a bad 3.5 AppPath, for example,
// GamesDirSoD is already "D:\\SoD\\Games\\" while GamesDir35 and the filename are still empty.
INSTANTIATE_TEST_SUITE_P(
    Reads, StartUpFailures,
    ::testing::Values(
        StartUpFailure{"AppPathSoDWrongType", EditionKeySoD, AppPathValue, NumberValue,
                       "Invalid data type for 'AppPath'", "", "", ""},
        StartUpFailure{"AppPathSoDUnfetchable", EditionKeySoD, AppPathValue, UnfetchableString,
                       "Failed to get data for 'AppPath'", "", "", ""},
        StartUpFailure{"AppPath35WrongType", EditionKey35, AppPathValue, NumberValue,
                       "Invalid data type for 'AppPath'", "D:\\SoD\\Games\\", "", ""},
        StartUpFailure{"AppPath35Unfetchable", EditionKey35, AppPathValue, UnfetchableString,
                       "Failed to get data for 'AppPath'", "D:\\SoD\\Games\\", "", ""},
        StartUpFailure{"LastNameSoDWrongType", EditionKeySoD, LastNameValue, NumberValue,
                       "Invalid data type for 'MorvasketLastName'", "D:\\SoD\\Games\\", "C:\\WoG\\Games\\", ""},
        StartUpFailure{"LastNameSoDUnfetchable", EditionKeySoD, LastNameValue, UnfetchableString,
                       "Failed to get data for 'MorvasketLastName'", "D:\\SoD\\Games\\", "C:\\WoG\\Games\\", ""},
        // The 3.5 file is not read at start: no item is selected yet.
        StartUpFailure{"LastName35WrongTypeIsNotRead", EditionKey35, LastNameValue, NumberValue, "",
                       "D:\\SoD\\Games\\", "C:\\WoG\\Games\\", "D:\\SoD\\Games\\AUTOSAVE.GM1"}),
    [](const ::testing::TestParamInfo<StartUpFailure>& info) { return std::string(info.param.name); });

TEST_F(EditionSettingsFailureTest, AWrongTypeFailsEveryChangeToItsEditionAndKeepsTheFilename) {
    registry.SetValue(EditionKey35, LastNameValue, NumberValue());
    // The start succeeds in spite of the bad value, because with no item selected only the SoD
    // file is read.
    ASSERT_EQ(StartUp(), std::nullopt);
    ASSERT_EQ(window.sourcePath, kSoDFile);

    // The second round shows that a failure leaves nothing behind: the SoD edition still reads
    // well in between, and the same change then fails again with the same text.
    for (int attempt = 0; attempt < 2; ++attempt) {
        window.editionIndex = 0;
        try {
            settings.H3_VersionChange();
            FAIL() << "no error";
        } catch (const RegistryError& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 'MorvasketLastName'");
        }
        // The filename can only stay because the handler reads the store before it touches the
        // window.
        EXPECT_EQ(window.sourcePath, kSoDFile);
        EXPECT_EQ(registry.liveAccesses, 0);
        window.editionIndex = 1;
        settings.H3_VersionChange();
        EXPECT_EQ(window.sourcePath, kSoDFile);
    }
}

TEST_F(EditionSettingsFailureTest, AFailedWriteKeepsTheChoiceForTheRunButNotInTheStore) {
    ASSERT_EQ(StartUp(), std::nullopt);
    registry.denyWrites = true;
    window.dialogConfirms = true;
    window.dialogFileName = "E:\\Elsewhere\\autosave.gm1";

    try {
        settings.BitFileClick();
        FAIL() << "no error";
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'MorvasketLastName'");
    }

    // The new file and folder are in place although the write threw, so BitFileClick must set both
    // before it writes. Writing first would lose the user's choice for this run as well.
    EXPECT_EQ(window.sourcePath, "E:\\Elsewhere\\autosave.gm1");
    EXPECT_EQ(settings.GamesDirSoD(), "E:\\Elsewhere\\");
    EXPECT_EQ(settings.GamesDir35(), "C:\\WoG\\Games\\");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kSoDFile);
    EXPECT_EQ(registry.liveAccesses, 0);

    // The next Browse opens in the folder chosen for the run.
    window.dialogConfirms = false;
    // A cancelled dialog still records the folder it was opened in, so this looks at the folder in
    // use without changing it.
    settings.BitFileClick();
    EXPECT_EQ(window.dialogInitialFolder, "E:\\Elsewhere\\");

    // A new start shows the file the store kept.
    RecordingWindow next;
    // The second settings object shares the store but has its own window, so what it shows can
    // only come from the store. Writes are still denied here; a start needs only reads.
    EditionSettings restarted(next, registry, system);
    restarted.ReadGamesFolders();
    restarted.ReadRememberedFile();
    EXPECT_EQ(next.sourcePath, kSoDFile);
}

TEST_F(EditionSettingsFailureTest, AFailedWriteToAMissingKeyCreatesNothing) {
    registry.keys.erase(EditionKey35);
    registry.denyWrites = true;
    // No start is run, so the 3.5 folder is still unset; the "C:\\" expected below comes from the
    // chosen file alone.
    window.editionIndex = 0;
    window.dialogConfirms = true;
    window.dialogFileName = "C:\\new.gm1";

    EXPECT_THROW(settings.BitFileClick(), RegistryError);
    EXPECT_EQ(registry.keys.count(EditionKey35), 0u);
    EXPECT_EQ(window.sourcePath, "C:\\new.gm1");
    EXPECT_EQ(settings.GamesDir35(), "C:\\");
}

}  // namespace
}  // namespace morvasket

// The companions' unpack over the fakes: where the script runs when Windows
// virtualizes the program's files (the twin's path, the decision, and a whole
// capture in a protected folder), a script past its bound ended with all it
// started, and the script's exit status for a save refused for its size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "CaptureCycleFixture.h"
#include "platform/Errors.h"
#include "platform/VirtualStore.h"

namespace morvasket::testing {
namespace {

using ::testing::ElementsAre;

struct TwinCase {
    const char* name;
    const char* folder;
    const char* store;
    const char* twin;  // "" for none
};

void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.name; }

class VirtualStoreTwinTest : public ::testing::TestWithParam<TwinCase> {};

TEST_P(VirtualStoreTwinTest, IsTheFolderWithoutItsDriveUnderTheStore) {
    EXPECT_EQ(VirtualStoreTwin(GetParam().folder, GetParam().store), GetParam().twin);
}

constexpr char kStore[] = "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\";

INSTANTIATE_TEST_SUITE_P(
    Paths, VirtualStoreTwinTest,
    ::testing::Values(
        TwinCase{"ProgramFiles", "C:\\Program Files (x86)\\3DO\\Heroes 3\\Games\\", kStore,
                 "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\Program Files (x86)\\3DO\\Heroes 3\\Games\\"},
        TwinCase{"OtherDriveLowerCase", "d:\\Games\\", kStore,
                 "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\Games\\"},
        TwinCase{"DriveRoot", "E:\\", kStore, "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\"},
        TwinCase{"NetworkFolder", "\\\\server\\share\\Games\\", kStore, ""},
        TwinCase{"DriveRelative", "C:Games\\", kStore, ""},
        TwinCase{"NoDrive", "Games\\", kStore, ""},
        TwinCase{"NoFolder", "", kStore, ""},
        TwinCase{"DigitForDrive", "1:\\Games\\", kStore, ""},
        TwinCase{"NoStoreFolder", "C:\\Program Files\\Heroes 3\\Games\\", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A game installed under Program Files, run by a standard user: Windows
// writes the game's saves and the program's work files into the twin.
class VirtualizedCaptureTest : public CaptureCycleFixture {
protected:
    static constexpr const char* kStoreFolder = "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\";
    static constexpr const char* kTwin = "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\Games\\Heroes3\\games\\";

    VirtualizedCaptureTest() {
        system.virtualStoreFolder = kStoreFolder;
        system.protectedFolder = kFolder;
        // The real folder stays there even when the game's save lives in the twin.
        system.everyFolderExists = true;
    }

    // The game, virtualized too, wrote its save into the twin.
    void GameWritesIntoTheTwin() {
        system.EraseFile(kSource);
        system.PutFile(std::string(kTwin) + "AUTOSAVE.GM1", save);
    }

    std::string RunLine() const {
        for (const auto& line : window.log) {
            if (line.rfind("run: ", 0) == 0) {
                return line;
            }
        }
        return "no run";
    }
};

TEST_F(VirtualizedCaptureTest, ScriptRunsInTheTwinWhereTheWorkFilesAre) {
    system.virtualized = true;
    GameWritesIntoTheTwin();
    StartAndSee();

    Tick();

    EXPECT_EQ(RunLine(), std::string("run: ") + kTwin + "unpack.bat in " + kTwin);
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(std::string(kTwin) + kArchiveName), save);
    EXPECT_THAT(system.FileNamesIn(kTwin), ElementsAre(kArchiveName, "gzip.exe"));
    EXPECT_THAT(system.FileNamesIn(kFolder), ::testing::IsEmpty());
}

// Windows virtualizes only what the user may not write: in a folder the user
// may write to, everything lands in the folder itself.
TEST_F(VirtualizedCaptureTest, ScriptRunsInTheFolderWhenTheTwinLacksTheWorkFiles) {
    system.virtualized = true;
    system.protectedFolder.clear();
    // An old twin with a gzip.exe of its own, but not this tick's files.
    system.PutFile(std::string(kTwin) + "gzip.exe", "older gzip program");
    StartAndSee();

    Tick();

    EXPECT_EQ(RunLine(), std::string("run: ") + InFolder("unpack.bat") + " in " + kFolder);
    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
}

struct ScriptFolderCase {
    const char* name;
    bool virtualized;
    bool storeKnown;
    std::vector<const char*> inTwin;
    bool expectTwin;
};

void PrintTo(const ScriptFolderCase& c, std::ostream* os) { *os << c.name; }

class ScriptFolderTest : public CaptureCycleFixture, public ::testing::WithParamInterface<ScriptFolderCase> {};

TEST_P(ScriptFolderTest, IsTheTwinOnlyWhenVirtualizedAndTheTwinHoldsAllThree) {
    const std::string store = "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\";
    const std::string twin = store + "Games\\Heroes3\\games\\";
    system.virtualized = GetParam().virtualized;
    system.virtualStoreFolder = GetParam().storeKnown ? store : "";
    for (const char* name : GetParam().inTwin) {
        system.PutFile(twin + name, "made this tick");
    }
    EXPECT_EQ(unpacker.ScriptFolder(kFolder), GetParam().expectTwin ? twin : std::string(kFolder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFolderTest,
    ::testing::Values(
        ScriptFolderCase{"VirtualizedTwinHoldsAll", true, true, {"temp.gz", "unpack.bat", "gzip.exe"}, true},
        ScriptFolderCase{"NotVirtualized", false, true, {"temp.gz", "unpack.bat", "gzip.exe"}, false},
        ScriptFolderCase{"TwinLacksTheSave", true, true, {"unpack.bat", "gzip.exe"}, false},
        ScriptFolderCase{"TwinLacksTheScript", true, true, {"temp.gz", "gzip.exe"}, false},
        ScriptFolderCase{"TwinLacksGzip", true, true, {"temp.gz", "unpack.bat"}, false},
        ScriptFolderCase{"StoreFolderUnknown", true, false, {"temp.gz", "unpack.bat", "gzip.exe"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class CompanionScriptEndTest : public CaptureCycleFixture {};

// Ended with all it started, before the error is raised: a process of it left
// running would hold its files against the next capture.
TEST_F(CompanionScriptEndTest, ScriptPastItsBoundIsEndedBeforeTheHalt) {
    system.scriptEnding = FakeSystem::ScriptEnding::NeverEnds;
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(system.scriptsEnded, 1);
    const auto end = std::find(window.log.begin(), window.log.end(), "end script");
    ASSERT_NE(end, window.log.end());
    // Nothing of the cycle runs after it but the way back to choosing a
    // source: the error follows at once.
    EXPECT_THAT(std::vector<std::string>(end + 1, window.log.end()),
                ElementsAre("exists: " + InFolder("temp.gz"), "source choice: enabled"));
    EXPECT_EQ(message, "The unpack script \"" + InFolder("unpack.bat") + "\" did not end within 60 seconds. " +
                           "The save stays in \"" + InFolder("temp.gz") + "\".");
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
}

TEST_F(CompanionScriptEndTest, ScriptThatEndsInTimeIsNotEnded) {
    StartAndSee();
    Tick();
    EXPECT_EQ(system.scriptsEnded, 0);
    EXPECT_EQ(window.lastSave, kArchiveName);
}

// The script's exit status tells why it made no "temp.gm": the companion's
// own cause, or the script's, and that the save stays in "temp.gz". Where the
// status cannot be told, the scan's open of the missing "temp.gm" says it.
struct ExitStatusCase {
    const char* name;
    std::uint32_t status;
    bool systemTells;
    std::string (*message)(const std::string& folder);  // null: the scan's open error
};

void PrintTo(const ExitStatusCase& c, std::ostream* os) { *os << c.name; }

class CompanionExitStatusTest : public CaptureCycleFixture, public ::testing::WithParamInterface<ExitStatusCase> {};

TEST_P(CompanionExitStatusTest, TellsWhyTheUnpackFailedAndWhereTheSaveStays) {
    system.scriptEnding = FakeSystem::ScriptEnding::FailsToUnpack;
    system.scriptExitStatus = GetParam().status;
    system.tellsScriptEnd = GetParam().systemTells;
    StartAndSee();

    if (GetParam().message != nullptr) {
        EXPECT_EQ(ProcessingError<CaptureError>(), GetParam().message(kFolder));
        // Told before the scan: it never looks for "temp.gm".
        EXPECT_THAT(window.log, ::testing::Not(::testing::Contains("open: " + InFolder("temp.gm"))));
    } else {
        const std::string message = ProcessingError<FileOpenError>();
        EXPECT_EQ(message.rfind("Cannot open file \"" + InFolder("temp.gm") + "\". ", 0), 0u) << message;
    }
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
}

std::string CannotUnpack(const std::string& folder, const std::string& why) {
    return "Cannot unpack the save \"" + folder + "temp.gz\": " + why + ". The save stays in \"" + folder +
           "temp.gz\".";
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CompanionExitStatusTest,
    ::testing::Values(
        ExitStatusCase{"Refused", 3, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "it would unpack to more than 256 MiB, far more than any save of the "
                                                  "game, so it is damaged or is no save at all");
                       }},
        ExitStatusCase{"DataDamaged", 1, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "its data is damaged or cut short (gzip.exe ended with status 1)");
                       }},
        ExitStatusCase{"CannotRead", 4, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "it cannot be read (gzip.exe ended with status 4)");
                       }},
        ExitStatusCase{"DiskFull", 5, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "the unpacked data cannot be written to \"" + f +
                                                      "temp.gzp\" (gzip.exe ended with status 5); the disk may be full");
                       }},
        ExitStatusCase{"CompanionMissing", 10, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "the gzip companion \"" + f +
                                                      "gzip.exe\" is missing; a security program may have removed it");
                       }},
        ExitStatusCase{"ScratchHeld", 11, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "the work file \"" + f +
                                                      "temp.gzp\" cannot be made (another program holds it, or the "
                                                      "folder is read-only or the disk full)");
                       }},
        ExitStatusCase{"UnpackedHeld", 12, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "the unpacked data in \"" + f + "temp.gzp\" cannot be renamed to \"" +
                                                      f + "temp.gm\" (another program held it for 5 seconds)");
                       }},
        ExitStatusCase{"Crashed", 0xC0000005u, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "the unpack script \"" + f + "unpack.bat\" ended with status 0xC0000005");
                       }},
        ExitStatusCase{"CommandNotFound", 9009, true,
                       [](const std::string& f) {
                           return CannotUnpack(f, "the unpack script \"" + f + "unpack.bat\" ended with status 9009");
                       }},
        ExitStatusCase{"RefusedButUntold", 3, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvasket::testing

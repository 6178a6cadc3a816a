// The capture cycle where the system misbehaves: bounded waits, no busy
// spinning, saves stranded by earlier cycles kept aside, a checked store, and
// source files that bear a work name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CaptureCycleFixture.h"
#include "platform/Errors.h"

namespace morvasket::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A test name from a file name: its dots and slashes become underscores.
std::string FileNameParam(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '.' || c == '/'; }, '_');
    return name;
}

class CaptureCycleFaultsTest : public CaptureCycleFixture {};

// Fault 1: a script that never ends.
TEST_F(CaptureCycleFaultsTest, ScriptThatNeverEndsHaltsAfterItsLimit) {
    system.scriptEnding = FakeSystem::ScriptEnding::NeverEnds;
    // Time passes with every test too, so a wait that forgot to sleep still ends.
    system.msPerExistenceTest = 1;
    StartAndSee();
    const auto start = system.now;

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "The unpack script \"" + InFolder("unpack.bat") + "\" did not end within 60 seconds. " +
                           "The save stays in \"" + InFolder("temp.gz") + "\".");
    const auto waited = system.now - start;
    EXPECT_GE(waited, CaptureLimits::kScriptMs);
    EXPECT_LT(waited, CaptureLimits::kScriptMs + CaptureLimits::kWaitSliceMs + 2);
    // Each pass slept: about one pass per slice, not a spin of tests.
    EXPECT_LE(window.waits, static_cast<int>(CaptureLimits::kScriptMs / CaptureLimits::kWaitSliceMs) + 1);
    EXPECT_EQ(window.pumps, window.waits + 1);
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
}

// Fault 2: each pass of the script wait lets events run, then sleeps.
TEST_F(CaptureCycleFaultsTest, ScriptWaitPumpsThenSleepsEachPass) {
    system.scriptPolls = 4;
    StartAndSee();
    Tick();

    const std::string test = "exists: " + InFolder("unpack.bat");
    std::vector<std::string> expected;
    for (int pass = 0; pass < 4; ++pass) {
        expected.insert(expected.end(), {test, "script ended?", "pump", "wait: 25"});
    }
    expected.push_back(test);
    EXPECT_EQ(LogBetween("run: " + InFolder("unpack.bat") + " in " + kFolder, "record: "), expected);
}

// Fault 3: a save that an earlier cycle moved aside and did not store.
TEST_F(CaptureCycleFaultsTest, StaleTempGzIsKeptUnderAFreeName) {
    system.PutFile(InFolder("temp.gz"), "stranded save");
    system.PutFile(InFolder("Morvasket unstored save 1.GM1"), "kept earlier");
    system.PutFolder(InFolder("Morvasket unstored save 2.GM1"));
    StartAndSee();
    Tick();

    EXPECT_EQ(system.ContentOf(InFolder("Morvasket unstored save 1.GM1")), "kept earlier");
    EXPECT_EQ(system.ContentOf(InFolder("Morvasket unstored save 3.GM1")), "stranded save");
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    EXPECT_THAT(LogWithoutTests(), Not(Contains("delete: " + InFolder("temp.gz"))));
    // The front end hears of it: the watcher tells it and keeps it in its log.
    EXPECT_THAT(window.setAside, ElementsAre(InFolder("temp.gz") + " -> " + InFolder("Morvasket unstored save 3.GM1")));
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
}

TEST_F(CaptureCycleFaultsTest, UnpackedFormBesideAStaleTempGzGoesWithIt) {
    system.PutFile(InFolder("temp.gz"), "stranded save");
    system.PutFile(InFolder("temp.gm"), "unpacked:stranded save");
    system.PutFile(InFolder("temp.gzp"), "scratch");
    StartAndSee();
    Tick();

    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre(kArchiveName, "Morvasket unstored save 1.GM1", "gzip.exe"));
    EXPECT_EQ(system.ContentOf(InFolder("Morvasket unstored save 1.GM1")), "stranded save");
    // The scratch and the unpacked copy go first, then the save is set aside:
    // ended in between, the program leaves the save once, not twice.
    EXPECT_THAT(LogBetween("pump", "rename: " + std::string(kSource)),
                ElementsAre("exists: " + InFolder("temp.gz"), "exists: " + InFolder("temp.gzp"),
                            "delete: " + InFolder("temp.gzp"), "exists: " + InFolder("temp.gzp"),
                            "exists: " + InFolder("temp.gm"), "delete: " + InFolder("temp.gm"),
                            "exists: " + InFolder("temp.gm"), "record: " + InFolder("temp.gz"),
                            "exists: " + InFolder("Morvasket unstored save 1.GM1"),
                            "rename: " + InFolder("temp.gz") + " -> " + InFolder("Morvasket unstored save 1.GM1")));
}

TEST_F(CaptureCycleFaultsTest, StaleTempGmAloneIsKeptAsUnpacked) {
    system.PutFile(InFolder("temp.gm"), "only copy");
    StartAndSee();
    Tick();

    EXPECT_EQ(system.ContentOf(InFolder("Morvasket unstored save 1 (unpacked).GM1")), "only copy");
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    EXPECT_THAT(window.setAside,
                ElementsAre(InFolder("temp.gm") + " -> " + InFolder("Morvasket unstored save 1 (unpacked).GM1")));
}

TEST_F(CaptureCycleFaultsTest, StaleTempGmNeverStandsInForAFailedUnpack) {
    system.PutFile(InFolder("temp.gm"), SaveData("stale"));
    system.scriptEnding = FakeSystem::ScriptEnding::FailsToUnpack;
    StartAndSee();

    const std::string message = ProcessingError<FileOpenError>();

    EXPECT_THAT(message, HasSubstr("\"" + InFolder("temp.gm") + "\""));
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
    EXPECT_EQ(system.ContentOf(InFolder("Morvasket unstored save 1 (unpacked).GM1")), SaveData("stale"));
}

TEST_F(CaptureCycleFaultsTest, StrandedSaveThatCannotBeSetAsideHaltsWithoutLoss) {
    system.PutFile(InFolder("temp.gz"), "stranded save");
    system.HoldOpen(InFolder("temp.gz"));
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot set aside the unstored save \"" + InFolder("temp.gz") + "\" as \"" +
                           InFolder("Morvasket unstored save 1.GM1") +
                           "\". The process cannot access the file because it is being used by another process");
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), "stranded save");
    EXPECT_EQ(system.ContentOf(kSource), save);
    EXPECT_EQ(system.scriptRuns, 0);
    // No event runs in this step, however long it tries.
    EXPECT_EQ(window.pumps, 1);
    EXPECT_GE(SinceProcessingDue(), CaptureLimits::kBusyFileMs);
}

// Fault 1 for the clearing of the work files: a delete that keeps failing.
TEST_F(CaptureCycleFaultsTest, WorkFileThatCannotBeDeletedHaltsAfterItsLimit) {
    system.PutFile(InFolder("temp.gzp"), "scratch");
    system.HoldOpen(InFolder("temp.gzp"));
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot delete \"" + InFolder("temp.gzp") +
                           "\". The process cannot access the file because it is being used by another process");
    ExpectHalted("unpacking...  ");
    EXPECT_GE(SinceProcessingDue(), CaptureLimits::kBusyFileMs);
    EXPECT_LT(SinceProcessingDue(), CaptureLimits::kBusyFileMs + 2 * CaptureLimits::kWaitSliceMs);
    EXPECT_EQ(window.pumps, 1);
    EXPECT_EQ(system.ContentOf(kSource), save);
}

TEST_F(CaptureCycleFaultsTest, WorkFileHeldOpenForAWhileIsDeletedOnceFree) {
    system.PutFile(InFolder("temp.gzp"), "scratch");
    system.HoldOpen(InFolder("temp.gzp"), 3);
    StartAndSee();
    Tick();

    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_FALSE(system.HasFile(InFolder("temp.gzp")));
    EXPECT_THAT(window.LogOf("pause: "), ElementsAre("pause: 25", "pause: 25", "pause: 25"));
}

// Fault 4: a store that fails is reported and loses nothing.
struct StoreChoice {
    const char* name;
    bool unpackSaves;
    const char* storedWorkFile;
};

class CaptureCycleStoreFailureTest : public CaptureCycleFaultsTest,
                                     public ::testing::WithParamInterface<StoreChoice> {};

TEST_P(CaptureCycleStoreFailureTest, NameFileNamesCannotHoldLeavesTheSaveInItsWorkFile) {
    window.unpackSaves = GetParam().unpackSaves;
    window.lastSave = "Game 111 [1].GM1";
    // Typed while capture is on; Start refuses such a prefix.
    StartAndSee([&] { window.prefix = "Game?"; });

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot store the save as \"" + InFolder("Game? 321 [3].GM1") +
                           "\". The filename, directory name, or volume label syntax is incorrect. "
                           "The save stays in \"" +
                           InFolder(GetParam().storedWorkFile) + "\".");
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
    EXPECT_EQ(window.status, "result saving...  ");
    EXPECT_EQ(window.lastSave, "Game 111 [1].GM1");
    EXPECT_EQ(titleRefreshes, 0);
    EXPECT_FALSE(window.startEnabled);
    EXPECT_FALSE(window.captureTimerOn);
    // The save in the form chosen stays; its other form went before the store.
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre("gzip.exe", GetParam().storedWorkFile));
    EXPECT_EQ(system.ContentOf(InFolder(GetParam().storedWorkFile)),
              GetParam().unpackSaves ? "unpacked:" + save : save);
}

INSTANTIATE_TEST_SUITE_P(Store, CaptureCycleStoreFailureTest,
                         ::testing::Values(StoreChoice{"Packed", false, "temp.gz"},
                                           StoreChoice{"Unpacked", true, "temp.gm"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureCycleFaultsTest, TargetHeldOpenForAWhileIsReplacedOnceFree) {
    system.PutFile(InFolder(kArchiveName), "older save");
    system.HoldOpen(InFolder(kArchiveName), 2);
    StartAndSee();
    Tick();

    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    const std::string replace = "replace: " + InFolder("temp.gz") + " -> " + InFolder(kArchiveName);
    const std::string unpacked = InFolder("temp.gm");
    EXPECT_EQ(LogBetween("status: result saving...  ", "lastsave: "),
              (std::vector<std::string>{"pump", "exists: " + InFolder(kArchiveName), "pump",
                                        "flush: " + InFolder("temp.gz"), "exists: " + unpacked,
                                        "delete: " + unpacked, replace, "pump", "wait: 25",
                                        replace, "pump", "wait: 25", replace}));
    EXPECT_EQ(window.lastSave, kArchiveName);
}

TEST_F(CaptureCycleFaultsTest, TargetHeldOpenForGoodKeepsTheOlderSaveAndHalts) {
    system.PutFile(InFolder(kArchiveName), "older save");
    system.HoldOpen(InFolder(kArchiveName));
    StartAndSee();
    const auto start = system.now;

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot store the save as \"" + InFolder(kArchiveName) +
                           "\". The process cannot access the file because it is being used by another process. "
                           "The save stays in \"" +
                           InFolder("temp.gz") + "\".");
    EXPECT_GE(system.now - start, CaptureLimits::kBusyFileMs);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), "older save");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
    EXPECT_FALSE(system.HasFile(InFolder("temp.gm")));
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
    EXPECT_EQ(window.lastSave, "No info");
}

// A prefix that makes the name a work name once Windows drops the trailing
// blank: the store would otherwise rename the save onto its own work file.
TEST_F(CaptureCycleFaultsTest, NameThatIsAWorkNameIsNotStored) {
    const std::string source = InFolder("AUTOSAVE");
    system.PutFile(source, "no markers");
    window.sourcePath = source;
    // Typed while capture is on; Start refuses such a prefix.
    StartAndSee([&] { window.prefix = "temp.gz"; });

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot store the save as \"" + InFolder("temp.gz ") +
                           "\". That is the name of a work file of the capture. The save stays in \"" +
                           InFolder("temp.gz") + "\".");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), "no markers");
    EXPECT_TRUE(system.HasFile(InFolder("temp.gm")));
    EXPECT_THAT(window.LogOf("replace: "), ElementsAre());
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
}

// Windows also takes "/" for a separator and resolves "..": with the unpacked
// form chosen, this name would put the unpacked data over "temp.gz" and then
// delete it as the other work file, and the save would be gone.
TEST_F(CaptureCycleFaultsTest, NameThatLeadsBackToAWorkFileIsNotStored) {
    const std::string source = InFolder("AUTOSAVE");
    system.PutFile(source, "no markers");
    window.sourcePath = source;
    window.unpackSaves = true;
    // Typed while capture is on; Start refuses a prefix with "/".
    StartAndSee([&] { window.prefix = "x/../temp.gz"; });

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot store the save as \"" + InFolder("x/../temp.gz ") +
                           "\". That is the name of a work file of the capture. The save stays in \"" +
                           InFolder("temp.gm") + "\".");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), "no markers");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gm")), "unpacked:no markers");
    EXPECT_THAT(window.LogOf("replace: "), ElementsAre());
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
}

// Fault 5: a source file that bears a work name.
class CaptureCycleWorkNameSourceTest : public CaptureCycleFaultsTest,
                                       public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptureCycleWorkNameSourceTest, IsNeverTouched) {
    const std::string source = InFolder(GetParam());
    system.PutFile(source, save);
    window.sourcePath = source;
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "The source file \"" + source +
                           "\" has the name of a work file of the capture and is left untouched. "
                           "Choose a save file of another name");
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(source), save);
    // Only its record and its writers asked for, as for any seen save, before the tick refuses it.
    EXPECT_THAT(window.log, ElementsAre("record: " + source, "writers: " + source, "timer: off",
                                        "source choice: disabled", "status: unpacking...  ", "pump",
                                        "source choice: enabled"));
    // Browse is back after the halt: a file chosen now is remembered for the next start.
    EXPECT_TRUE(window.sourceChoiceEnabled);
}

INSTANTIATE_TEST_SUITE_P(Source, CaptureCycleWorkNameSourceTest,
                         ::testing::Values("temp.gz", "TEMP.GZP", "Temp.gm", "gzip.EXE", "Unpack.Bat", "temp.gz.",
                                           "x/../temp.gz"),
                         FileNameParam);

// A source that became a symbolic link after Start: said, and not followed.
TEST_F(CaptureCycleFaultsTest, ASourceThatBecameALinkIsNeverTouched) {
    StartAndSee([&] { system.symbolicLinks.insert(kSource); });

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "The source file \"" + std::string(kSource) +
                           "\" has become a symbolic link and is left untouched: the capture never takes the file a "
                           "link points to. Put the save file itself in the link's place, then start the capture again");
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(kSource), save);
    // The looks that found it settled did not open it either.
    EXPECT_THAT(window.log, ElementsAre("record: " + std::string(kSource), "writers: " + std::string(kSource),
                                        "timer: off", "source choice: disabled",
                                        "status: unpacking...  ", "pump", "source choice: enabled"));
}

// Names that only resemble a work name are ordinary saves.
class CaptureCycleNearWorkNameSourceTest : public CaptureCycleFaultsTest,
                                           public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptureCycleNearWorkNameSourceTest, IsCaptured) {
    const std::string source = InFolder(GetParam());
    system.PutFile(source, save);
    window.sourcePath = source;
    StartAndSee();
    Tick();

    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_FALSE(system.HasFile(source));
    EXPECT_TRUE(system.HasFile(InFolder(window.lastSave)));
}

INSTANTIATE_TEST_SUITE_P(Source, CaptureCycleNearWorkNameSourceTest,
                         ::testing::Values("temp.gm1", "mytemp.gz", "temp.gz.GM1", "unpack.bat.sav"),
                         FileNameParam);

}  // namespace
}  // namespace morvasket::testing

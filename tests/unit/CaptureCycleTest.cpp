// The capture cycle's states, the order of a processing tick, its texts and
// event pumps, the stored save, and the errors that halt the capture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CaptureCycleFixture.h"
#include "platform/Errors.h"

namespace morvasket::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class CaptureCycleTest : public CaptureCycleFixture {};

TEST_F(CaptureCycleTest, StartClickSwitchesCaptureOnAndOff) {
    EXPECT_EQ(cycle.State(), CaptureState::Stopped);

    cycle.StartClick();
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_TRUE(window.captureTimerOn);
    EXPECT_EQ(window.startCaption, "Stop");
    EXPECT_FALSE(cycle.SavePending());

    cycle.StartClick();
    EXPECT_EQ(cycle.State(), CaptureState::Stopped);
    EXPECT_FALSE(window.captureTimerOn);
    EXPECT_EQ(window.startCaption, "Start");

    cycle.StartClick();
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    // Switching on asks first whether a capture could store its saves, and
    // asks for the first look at once; switching off asks nothing.
    const std::string p = kProgramFolder;
    const std::vector<std::string> checks{std::string("folder exists: ") + kFolder, "exists: " + p + "asc2exe.tmp",
                                          "exists: " + p + "asc2bat.tmp"};
    std::vector<std::string> expected = checks;
    for (const char* step : {"timer: on", "caption: Stop", "next tick: 0", "timer: off", "caption: Start"}) {
        expected.push_back(step);
    }
    expected.insert(expected.end(), checks.begin(), checks.end());
    expected.push_back("timer: on");
    expected.push_back("caption: Stop");
    expected.push_back("next tick: 0");
    EXPECT_EQ(window.log, expected);
}

TEST_F(CaptureCycleTest, DetectionSettlesAndLetsNoEventRun) {
    cycle.StartClick();
    window.log.clear();

    Tick();

    EXPECT_EQ(cycle.State(), CaptureState::Settling);
    EXPECT_TRUE(cycle.SavePending());
    // The chosen file is the game's autosave: its folder is listed for the
    // autosaves of every game type.
    EXPECT_THAT(window.log, ElementsAre(std::string("list: ") + kFolder, std::string("record: ") + kSource,
                                        "start: disabled", "status: save seen, a short wait...  ",
                                        "next tick: 300"));
    EXPECT_TRUE(window.captureTimerOn);
    EXPECT_EQ(window.startCaption, "Stop");
    // Left alone until the quiet time has passed.
    EXPECT_TRUE(system.HasFile(kSource));
}

struct AbsentSource {
    const char* name;
    const char* path;
};

class CaptureCycleAbsentSourceTest : public CaptureCycleFixture, public ::testing::WithParamInterface<AbsentSource> {};

TEST_P(CaptureCycleAbsentSourceTest, KeepsWatchingAndTouchesNothing) {
    system.PutFolder("C:\\Games\\Heroes3\\games");
    system.PutFile(InFolder("EMPTY.GM1"), "");
    window.sourcePath = GetParam().path;
    cycle.StartClick();
    window.log.clear();

    Tick();
    Tick();

    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_FALSE(cycle.SavePending());
    EXPECT_TRUE(window.startEnabled);
    EXPECT_EQ(window.status, "");
    const std::string test = std::string("record: ") + GetParam().path;
    EXPECT_THAT(window.log, ElementsAre(test, test));
    EXPECT_TRUE(system.HasFile(kSource));
}

INSTANTIATE_TEST_SUITE_P(Detection, CaptureCycleAbsentSourceTest,
                         ::testing::Values(AbsentSource{"Missing", "C:\\Games\\Heroes3\\games\\NEWGAME.GM1"},
                                           AbsentSource{"Folder", "C:\\Games\\Heroes3\\games"},
                                           // An empty file holds no save yet.
                                           AbsentSource{"EmptyFile", "C:\\Games\\Heroes3\\games\\EMPTY.GM1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureCycleTest, OneProcessingTickRunsEveryStepInOrder) {
    system.scriptPolls = 1;
    StartAndSee();

    Tick();

    const std::string f = kFolder;
    const std::string p = kProgramFolder;
    EXPECT_THAT(window.log,
                ElementsAre(// the source as it was seen, unchanged, no writer; the game's file is
                            // never opened; Browse and the edition box greyed out
                            "record: " + f + "AUTOSAVE.GM1", "writers: " + f + "AUTOSAVE.GM1", "timer: off",
                            "source choice: disabled", "status: unpacking...  ", "pump",
                            // stale work files
                            "exists: " + f + "temp.gz", "exists: " + f + "temp.gzp", "exists: " + f + "temp.gm",
                            // the source moved aside; no process writes on into it, and its stream,
                            // looked at there, is whole; the companions copied, the script run by its
                            // full path
                            "rename: " + f + "AUTOSAVE.GM1 -> " + f + "temp.gz", "writers: " + f + "temp.gz",
                            "look: " + f + "temp.gz",
                            "copy: " + p + "asc2exe.tmp -> " + f + "gzip.exe",
                            "copy: " + p + "asc2bat.tmp -> " + f + "unpack.bat",
                            "unmark: " + f + "gzip.exe", "unmark: " + f + "unpack.bat",
                            "run: " + f + "unpack.bat in " + f,
                            // the wait: test, has it ended, events, sleep; then the test that finds it gone
                            "exists: " + f + "unpack.bat", "script ended?", "pump", "wait: 25",
                            "exists: " + f + "unpack.bat",
                            // an unpack that gave data; the scan
                            "record: " + f + "temp.gm", "open: " + f + "temp.gm",
                            "status: searching for player...  ", "pump",
                            "status: searching for game date...  ", "pump", "pump",
                            // the store: the chosen form on the disk, the other form goes, then the
                            // chosen one takes the name
                            "status: result saving...  ", "pump", "exists: " + f + kArchiveName,
                            "flush: " + f + "temp.gz", "exists: " + f + "temp.gm", "delete: " + f + "temp.gm",
                            "replace: " + f + "temp.gz -> " + f + kArchiveName,
                            std::string("lastsave: ") + kArchiveName, "refresh titles", "status: ", "timer: on",
                            "start: enabled", "source choice: enabled",
                            // a look for a save the game wrote meanwhile
                            "list: " + f, "record: " + f + "AUTOSAVE.GM1"));
}

TEST_F(CaptureCycleTest, StoredPackedSaveIsWhatTheGameWrote) {
    StartAndSee();
    Tick();

    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre(kArchiveName, "gzip.exe"));
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(window.status, "");
    EXPECT_TRUE(window.captureTimerOn);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_EQ(window.startCaption, "Stop");
    EXPECT_FALSE(cycle.SavePending());
    EXPECT_EQ(titleRefreshes, 1);
}

TEST_F(CaptureCycleTest, StoredUnpackedSaveIsTheScriptsResult) {
    window.unpackSaves = true;
    StartAndSee();
    Tick();

    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre(kArchiveName, "gzip.exe"));
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), "unpacked:" + save);
    EXPECT_THAT(LogWithoutTests(), ::testing::Contains("delete: " + InFolder("temp.gz")));
}

TEST_F(CaptureCycleTest, OlderSaveOfTheSameNameIsReplacedInOneStep) {
    system.PutFile(InFolder(kArchiveName), "older save");
    StartAndSee();
    Tick();

    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    // Events run once while the older save is there; it is never deleted on its own.
    const auto log = LogWithoutTests();
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("delete: " + InFolder(kArchiveName))));
    const auto replace = std::find(log.begin(), log.end(), "replace: " + InFolder("temp.gz") + " -> " +
                                                               InFolder(kArchiveName));
    ASSERT_NE(replace, log.end());
    // Step 16's pump, then one more while the older save is there, then the
    // save to store goes to the disk and the other form goes.
    EXPECT_EQ(*(replace - 1), "delete: " + InFolder("temp.gm"));
    EXPECT_EQ(*(replace - 2), "flush: " + InFolder("temp.gz"));
    EXPECT_EQ(*(replace - 3), "pump");
    EXPECT_EQ(*(replace - 4), "pump");
    EXPECT_EQ(*(replace - 5), "status: result saving...  ");
}

TEST_F(CaptureCycleTest, SourceWithoutExtensionGivesNameWithoutOne) {
    const std::string source = InFolder("AUTOSAVE");
    system.PutFile(source, save);
    window.sourcePath = source;
    StartAndSee();
    Tick();

    EXPECT_EQ(window.lastSave, "Game 321 [3]");
    EXPECT_TRUE(system.HasFile(InFolder("Game 321 [3]")));
}

TEST_F(CaptureCycleTest, SeenAtTheFirstTickAndProcessedAtTheSecond) {
    cycle.StartClick();
    Tick();
    EXPECT_TRUE(system.HasFile(kSource));
    EXPECT_EQ(cycle.State(), CaptureState::Settling);
    Tick();
    EXPECT_FALSE(system.HasFile(kSource));
    EXPECT_EQ(window.lastSave, kArchiveName);
    // The next tick watches again and finds nothing until the game writes anew.
    window.log.clear();
    Tick();
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_THAT(window.log, ElementsAre(std::string("list: ") + kFolder, std::string("record: ") + kSource));
}

TEST_F(CaptureCycleTest, ProcessingStateHoldsWhileEventsRun) {
    StartAndSee();
    std::vector<std::pair<CaptureState, bool>> seen;
    window.onPump = [&](int) {
        seen.emplace_back(cycle.State(), cycle.SavePending());
        EXPECT_FALSE(window.captureTimerOn);
        EXPECT_FALSE(window.startEnabled);
        // No Browse dialog can open inside the tick.
        EXPECT_FALSE(window.sourceChoiceEnabled);
    };
    Tick();

    EXPECT_TRUE(window.sourceChoiceEnabled);
    ASSERT_GE(seen.size(), 2u);
    // Pending up to step 6, after the first pump.
    EXPECT_EQ(seen.front(), std::make_pair(CaptureState::Processing, true));
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], std::make_pair(CaptureState::Processing, false)) << "pump " << i + 1;
    }
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
}

// A code page with double-byte characters: 0x81 starts one, and its second
// byte may be "\", which must not be taken for a separator.
class LeadByte81 final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override { return byte == 0x81; }
};

TEST_F(CaptureCycleTest, FoldersFollowTheGivenCodePage) {
    LeadByte81 codePage;
    CompanionUnpacker dbcsUnpacker(window, system, codePage);
    CaptureCycle dbcsCycle(window, system, system, dbcsUnpacker, codePage);
    const std::string source = "C:\\Saves\\\x81\\save.GM1";
    system.PutFile(source, save);
    window.sourcePath = source;
    dbcsCycle.StartClick();
    window.Tick(dbcsCycle);
    window.Tick(dbcsCycle);

    EXPECT_TRUE(system.HasFile("C:\\Saves\\Game 321 [3].GM1"));
    EXPECT_TRUE(system.HasFile("C:\\Saves\\gzip.exe"));
}

TEST_F(CaptureCycleTest, MissingUnpackedSaveHaltsWithTheFileOpenError) {
    system.scriptEnding = FakeSystem::ScriptEnding::FailsToUnpack;
    StartAndSee();

    const std::string message = ProcessingError<FileOpenError>();

    EXPECT_EQ(message, "Cannot open file \"" + InFolder("temp.gm") + "\". The system cannot find the file specified");
    ExpectHalted("unpacking...  ");
    // Nothing done is undone: the save lies in "temp.gz".
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
    // The timer stays off, so no further tick comes; the shell has nothing to call.
    EXPECT_THAT(window.LogOf("timer:"), ElementsAre("timer: off"));
}

// The program's own path cannot be found: the tick fails before it takes the
// pending save in hand, and the capture halts with no save pending all the same.
class NoProgramPathWindow final : public ClockedWindow {
public:
    bool pathLost = false;
    std::string ExecutablePath() const override {
        if (pathLost) {
            throw Error("Cannot find the program's own file");
        }
        return ClockedWindow::ExecutablePath();
    }
};

TEST_F(CaptureCycleTest, ErrorBeforeTheSaveIsTakenInHandHaltsWithNothingPending) {
    NoProgramPathWindow failing;
    failing.clock = &system;
    failing.sourcePath = kSource;
    failing.executablePath = window.executablePath;
    failing.lastSave = "Game 111 [1].GM1";
    CompanionUnpacker failingUnpacker(failing, system, DefaultCodePage());
    CaptureCycle failingCycle(failing, system, system, failingUnpacker, DefaultCodePage());
    failingCycle.StartClick();
    // Lost once capture is on; at Start the companions were found beside it.
    failing.pathLost = true;
    failing.Tick(failingCycle);
    ASSERT_TRUE(failingCycle.SavePending());

    EXPECT_THROW(failing.Tick(failingCycle), Error);

    EXPECT_EQ(failingCycle.State(), CaptureState::Halted);
    EXPECT_FALSE(failingCycle.SavePending());
    EXPECT_FALSE(failing.captureTimerOn);
    EXPECT_FALSE(failing.startEnabled);
    EXPECT_EQ(failing.startCaption, "Stop");
    EXPECT_EQ(failing.status, "unpacking...  ");
    EXPECT_EQ(failing.lastSave, "Game 111 [1].GM1");
    EXPECT_EQ(system.ContentOf(kSource), save);
}

// Start found the companion; it went while capture was on.
TEST_F(CaptureCycleTest, MissingScriptCompanionFailsTheStartAtOnce) {
    StartAndSee([&] {
        ASSERT_EQ(system.RemoveFile(std::string(kProgramFolder) + "asc2bat.tmp").outcome,
                  FileOpResult::Outcome::Done);
    });

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot start the unpack script \"" + InFolder("unpack.bat") +
                           "\". The system cannot find the file specified. The save stays in \"" +
                           InFolder("temp.gz") + "\".");
    EXPECT_EQ(system.scriptRuns, 0);
    EXPECT_EQ(window.waits, 0);
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
}

TEST_F(CaptureCycleTest, PumpsOnlyWhereEventsMayRun) {
    system.scriptPolls = 3;
    system.PutFile(InFolder(kArchiveName), "older save");
    StartAndSee();
    std::vector<std::string> statusAtPump;
    window.onPump = [&](int) { statusAtPump.push_back(window.status); };
    Tick();

    EXPECT_THAT(statusAtPump, ElementsAre(
                                  // step 3
                                  "unpacking...  ",
                                  // step 13, once a pass while the script runs
                                  "unpacking...  ", "unpacking...  ", "unpacking...  ",
                                  // the scan
                                  "searching for player...  ", "searching for game date...  ",
                                  "searching for game date...  ",
                                  // step 16, and step 18 while the older save is there
                                  "result saving...  ", "result saving...  "));
    EXPECT_EQ(window.waits, 3);
}

}  // namespace
}  // namespace morvasket::testing

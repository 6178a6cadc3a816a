// The capture cycle where other processes are at work: a source or an
// unpacked save held open for a moment (the game, an antivirus, a sync
// client), a source that is gone, and an unpack script that cannot be started
// or ends without its sign.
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

class CaptureCycleBusyTest : public CaptureCycleFixture {
protected:
    std::string MoveOfTheSource() const { return std::string("rename: ") + kSource + " -> " + InFolder("temp.gz"); }
};

// A refused move is tried again after a moment, letting events run; still
// refused, the save settles on, timer-driven, and the move is tried at the
// next look. Nothing is shown as unpacking until the save is taken.
TEST_F(CaptureCycleBusyTest, SourceHeldOpenForAMomentIsMovedOnceFree) {
    system.HoldOpen(kSource, 3);
    StartAndSee();

    TickUntil([&] { return window.lastSave == kArchiveName; }, 10);

    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    const std::string test = std::string("exists: ") + kSource;
    const std::string move = MoveOfTheSource();
    EXPECT_THAT(window.LogOf("rename: " + std::string(kSource)), ElementsAre(move, move, move, move));
    // Two tries, one wait between them; then a look 250 ms later, and the next two tries.
    EXPECT_THAT(LogBetween("exists: " + InFolder("temp.gm"), "next tick: "),
                ElementsAre(move, test, "pump", "wait: 25", move, test, "timer: on"));
    EXPECT_THAT(window.LogOf("status: "),
                ElementsAre("status: unpacking...  ", "status: the game is still writing the save...  ",
                            "status: unpacking...  ", "status: searching for player...  ",
                            "status: searching for game date...  ", "status: result saving...  ", "status: "));
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
}

// A save held for good is waited for, timer-driven, as long as the capture
// left a save alone before it took saves at once; then the capture says who
// holds it and halts, the save where the game wrote it.
TEST_F(CaptureCycleBusyTest, SourceHeldOpenForGoodHaltsAndSaysWhereTheSaveIs) {
    system.HoldOpen(kSource);
    StartAndSee();
    const auto start = system.now;

    const std::string message = TickUntilHalted();

    EXPECT_EQ(message, std::string("Cannot move the source file \"") + kSource + "\" to \"" + InFolder("temp.gz") +
                           "\". The process cannot access the file because it is being used by another process. "
                           "The save stays in \"" +
                           kSource + "\".");
    ExpectHalted("unpacking...  ");
    EXPECT_GE(system.now - start, CaptureLimits::kHeldSourceMs);
    EXPECT_LT(system.now - start,
              CaptureLimits::kHeldSourceMs + CaptureLimits::kWritingLookMs + 2 * CaptureLimits::kWaitSliceMs);
    EXPECT_GE(window.LogOf("next tick: 250").size(), 30u) << "looked at again, timer-driven";
    EXPECT_EQ(system.ContentOf(kSource), save);
    EXPECT_FALSE(system.HasFile(InFolder("temp.gz")));
    EXPECT_EQ(system.scriptRuns, 0);
}

// The game opened the save anew between the look that found it finished and
// the move, and writes on into "temp.gz": it goes back where the game writes
// it, settles on, and is taken once the writer has let go.
TEST_F(CaptureCycleBusyTest, SaveStillBeingWrittenAfterTheMoveGoesBackAndIsTakenOnceClosed) {
    StartAndSee();
    const std::string move = MoveOfTheSource();
    system.onOperation = [&](const std::string& line) {
        if (line == move && !system.HasFile(InFolder("Game 321 [3].GM1"))) {
            system.onOperation = nullptr;
            system.WriteOn(kSource, 1);
        }
    };

    TickUntil([&] { return window.lastSave == kArchiveName; }, 10);

    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    const std::string putBack = "rename: " + InFolder("temp.gz") + " -> " + kSource;
    EXPECT_THAT(window.LogOf("rename: "), ElementsAre(move, putBack, move));
    EXPECT_THAT(LogBetween(move, "timer: on"), ElementsAre("writers: " + InFolder("temp.gz"), putBack));
    EXPECT_EQ(system.scriptRuns, 1);
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
}

// A writer that holds what was taken for good: each time it goes back, and
// once the bound for a held save has passed, the capture says who writes it
// and halts, the save where the game writes it.
TEST_F(CaptureCycleBusyTest, SaveWrittenOnForGoodHaltsAndStaysWhereTheGameWritesIt) {
    StartAndSee();
    const std::string move = MoveOfTheSource();
    system.onOperation = [&](const std::string& line) {
        if (line == move) {
            system.onOperation = nullptr;
            system.WriteOn(kSource);
        }
    };
    const auto start = system.now;

    const std::string message = TickUntilHalted();

    // The fake's move, like Windows', is not refused by a writer that shares
    // deleting: the move that follows the bound takes it, and what was taken
    // is still written.
    EXPECT_THAT(message, HasSubstr(FakeSystem::kWriterText));
    EXPECT_GE(system.now - start, CaptureLimits::kHeldSourceMs);
    EXPECT_EQ(system.scriptRuns, 0) << "nothing is unpacked while it is written";
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
}

// A failure that waiting cannot mend is reported at once: here a folder
// stands where the source is to go.
TEST_F(CaptureCycleBusyTest, SourceThatCannotBeMovedForAnotherCauseHaltsAtOnce) {
    system.PutFolder(InFolder("temp.gz"));
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, std::string("Cannot move the source file \"") + kSource + "\" to \"" + InFolder("temp.gz") +
                           "\". Cannot create a file when that file already exists. The save stays in \"" +
                           kSource + "\".");
    EXPECT_THAT(window.LogOf("rename: "), ElementsAre(MoveOfTheSource()));
    EXPECT_EQ(window.waits, 0);
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(kSource), save);
}

// A source that goes while the game holds it was never taken: the capture
// watches on as soon as it is gone, without the rest of the wait.
TEST_F(CaptureCycleBusyTest, SourceThatGoesWhileItIsHeldEndsTheTickQuietly) {
    system.HoldOpen(kSource);
    StartAndSee();
    window.onPump = [&](int pump) {
        if (pump == 3) {  // the game lets go of the file and deletes it
            system.HoldOpen(kSource, 0);
            ASSERT_TRUE(system.RemoveFile(kSource).Succeeded());
        }
    };

    TickUntil([&] { return cycle.State() == CaptureState::Watching; }, 10);

    EXPECT_LT(SinceProcessingDue(), CaptureLimits::kHeldSourceMs);
    EXPECT_EQ(system.scriptRuns, 0);
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_TRUE(window.captureTimerOn);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(window.sourceChoiceEnabled);
    EXPECT_EQ(window.status, "");
    EXPECT_EQ(window.lastSave, "No info");
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre());
}

TEST_F(CaptureCycleBusyTest, UnpackedSaveHeldOpenForAMomentIsScannedOnceFree) {
    system.HoldOpen(InFolder("temp.gm"), 2);
    system.scriptPolls = 1;
    StartAndSee();
    Tick();

    EXPECT_EQ(window.lastSave, kArchiveName);
    // The scan opens the file before it shows a status of its own.
    const std::string open = "open: " + InFolder("temp.gm");
    EXPECT_THAT(LogBetween("exists: " + InFolder("unpack.bat"), "status: "),
                ElementsAre("script ended?", "pump", "wait: 25", "exists: " + InFolder("unpack.bat"),
                            "record: " + InFolder("temp.gm"), open, "pump", "wait: 25", open, "pump", "wait: 25",
                            open));
    EXPECT_EQ(window.status, "");
}

TEST_F(CaptureCycleBusyTest, UnpackedSaveHeldOpenForGoodGivesTheFileOpenError) {
    system.HoldOpen(InFolder("temp.gm"));
    StartAndSee();
    std::vector<std::string> statusesAtPumps;
    window.onPump = [&](int) { statusesAtPumps.push_back(window.status); };
    const auto start = system.now;

    const std::string message = ProcessingError<FileOpenError>();

    EXPECT_EQ(message, "Cannot open file \"" + InFolder("temp.gm") +
                           "\". The process cannot access the file because it is being used by another process");
    EXPECT_GE(system.now - start, CaptureLimits::kBusyFileMs);
    EXPECT_LT(system.now - start, CaptureLimits::kBusyFileMs + 4 * CaptureLimits::kWaitSliceMs);
    ExpectHalted("unpacking...  ");
    EXPECT_THAT(statusesAtPumps, Not(Contains(Not(std::string("unpacking...  ")))));
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
}

TEST_F(CaptureCycleBusyTest, UnpackedSaveThatIsMissingIsReportedWithoutWaiting) {
    system.scriptEnding = FakeSystem::ScriptEnding::FailsToUnpack;
    StartAndSee();

    ProcessingError<FileOpenError>();

    EXPECT_THAT(window.LogOf("open: "), ElementsAre("open: " + InFolder("temp.gm")));
}

TEST_F(CaptureCycleBusyTest, ScriptThatCannotBeStartedIsReportedAtOnce) {
    system.scriptStartFailure = "Access is denied.\r\n";
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot start the unpack script \"" + InFolder("unpack.bat") +
                           "\". Access is denied. The save stays in \"" + InFolder("temp.gz") + "\".");
    EXPECT_EQ(window.waits, 0);
    EXPECT_LT(SinceProcessingDue(), 1000u);
    ExpectHalted("unpacking...  ");
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
}

// The script has unpacked and ended, but its delete of itself failed: the
// wait ends as soon as the system tells the end, not after its limit.
TEST_F(CaptureCycleBusyTest, ScriptThatEndedWithoutItsSignIsNotWaitedForAnyLonger) {
    system.scriptEnding = FakeSystem::ScriptEnding::UnpacksButStays;
    system.scriptPolls = 3;
    StartAndSee();
    Tick();

    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(window.waits, 3);
    EXPECT_LT(SinceProcessingDue(), 1000u);
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre(kArchiveName, "gzip.exe"));
}

// A system that cannot tell the script's end waits for its sign, within the limit.
TEST_F(CaptureCycleBusyTest, ScriptEndThatTheSystemCannotTellIsWaitedForWithinTheLimit) {
    system.scriptEnding = FakeSystem::ScriptEnding::UnpacksButStays;
    system.tellsScriptEnd = false;
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_THAT(message, HasSubstr("did not end within 60 seconds"));
    EXPECT_GE(SinceProcessingDue(), CaptureLimits::kScriptMs);
    ExpectHalted("unpacking...  ");
}

// The copies lose a download mark after they are made and before the script starts.
TEST_F(CaptureCycleBusyTest, CopiesLoseTheirDownloadMarkBeforeTheScriptStarts) {
    StartAndSee();
    Tick();

    const std::string f = kFolder;
    EXPECT_THAT(LogBetween("look: " + f + "temp.gz", "exists: "),
                ElementsAre("copy: " + std::string(kProgramFolder) + "asc2exe.tmp -> " + f + "gzip.exe",
                            "copy: " + std::string(kProgramFolder) + "asc2bat.tmp -> " + f + "unpack.bat",
                            "unmark: " + f + "gzip.exe", "unmark: " + f + "unpack.bat",
                            "run: " + f + "unpack.bat in " + f));
}

}  // namespace
}  // namespace morvasket::testing

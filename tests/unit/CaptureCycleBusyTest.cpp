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

TEST_F(CaptureCycleBusyTest, SourceHeldOpenForAMomentIsMovedOnceFree) {
    system.HoldOpen(kSource, 3);
    StartAndSee();
    Tick();

    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    // Between the tries events run and the cycle sleeps; the source is
    // looked at again after each failed try.
    const std::string test = std::string("exists: ") + kSource;
    const std::string move = MoveOfTheSource();
    EXPECT_THAT(LogBetween("exists: " + InFolder("temp.gm"), "copy: "),
                ElementsAre(move, test, "pump", "wait: 25", move, test, "pump", "wait: 25", move, test, "pump",
                            "wait: 25", move, "writers: " + InFolder("temp.gz"), "record: " + InFolder("temp.gz")));
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
}

TEST_F(CaptureCycleBusyTest, SourceHeldOpenForGoodHaltsAndSaysWhereTheSaveIs) {
    system.HoldOpen(kSource);
    StartAndSee();
    const auto start = system.now;

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, std::string("Cannot move the source file \"") + kSource + "\" to \"" + InFolder("temp.gz") +
                           "\". The process cannot access the file because it is being used by another process. "
                           "The save stays in \"" +
                           kSource + "\".");
    ExpectHalted("unpacking...  ");
    EXPECT_GE(system.now - start, CaptureLimits::kBusyFileMs);
    EXPECT_LT(system.now - start, CaptureLimits::kBusyFileMs + 2 * CaptureLimits::kWaitSliceMs);
    EXPECT_GT(window.pumps, 100) << "events run while the cycle waits";
    EXPECT_EQ(system.ContentOf(kSource), save);
    EXPECT_FALSE(system.HasFile(InFolder("temp.gz")));
    EXPECT_EQ(system.scriptRuns, 0);
}

// The game opened the save anew between the look that found it finished and
// the move, and writes on into "temp.gz": the unpack waits, letting events
// run, until it has let go.
TEST_F(CaptureCycleBusyTest, SaveStillBeingWrittenAfterTheMoveIsUnpackedOnceClosed) {
    StartAndSee();
    window.onPump = [&](int pump) {
        if (pump == 1) {
            system.WriteOn(kSource, 3);
        }
    };
    Tick();

    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    const std::string check = "writers: " + InFolder("temp.gz");
    EXPECT_THAT(LogBetween(MoveOfTheSource(), "copy: "),
                ElementsAre(check, "pump", "wait: 25", check, "pump", "wait: 25", check, "pump", "wait: 25", check,
                            "record: " + InFolder("temp.gz")));
    EXPECT_EQ(system.scriptRuns, 1);
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
}

TEST_F(CaptureCycleBusyTest, SaveWrittenOnForGoodHaltsBeforeTheUnpackAndStaysInTempGz) {
    StartAndSee();
    window.onPump = [&](int pump) {
        if (pump == 1) {
            system.WriteOn(kSource);
        }
    };
    const auto start = system.now;

    const std::string message = ProcessingError<CaptureError>();

    const std::string packed = InFolder("temp.gz");
    EXPECT_EQ(message, "Cannot unpack \"" + packed + "\": another process still writes it after 5 seconds. " +
                           FakeSystem::kWriterText + ". The save stays in \"" + packed + "\".");
    ExpectHalted("unpacking...  ");
    EXPECT_GE(system.now - start, CaptureLimits::kBusyFileMs);
    EXPECT_LT(system.now - start, CaptureLimits::kBusyFileMs + 2 * CaptureLimits::kWaitSliceMs);
    EXPECT_GT(window.pumps, 100) << "events run while the cycle waits";
    EXPECT_EQ(system.scriptRuns, 0) << "nothing is unpacked while it is written";
    EXPECT_EQ(system.ContentOf(packed), save);
    EXPECT_FALSE(system.HasFile(kSource));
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

// A source that goes while the game holds it was never taken: the tick ends
// quietly as soon as it is gone, without the rest of the wait.
TEST_F(CaptureCycleBusyTest, SourceThatGoesWhileItIsHeldEndsTheTickQuietly) {
    system.HoldOpen(kSource);
    StartAndSee();
    window.onPump = [&](int pump) {
        if (pump == 3) {  // the game lets go of the file and deletes it
            system.HoldOpen(kSource, 0);
            ASSERT_TRUE(system.RemoveFile(kSource).Succeeded());
        }
    };

    Tick();

    EXPECT_EQ(window.LogOf("rename: ").size(), 3u);
    EXPECT_LT(SinceProcessingDue(), 10 * CaptureLimits::kWaitSliceMs);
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
    EXPECT_THAT(LogBetween(MoveOfTheSource(), "exists: "),
                ElementsAre("writers: " + f + "temp.gz", "record: " + f + "temp.gz", "copy: " + std::string(kProgramFolder) + "asc2exe.tmp -> " + f + "gzip.exe",
                            "copy: " + std::string(kProgramFolder) + "asc2bat.tmp -> " + f + "unpack.bat",
                            "unmark: " + f + "gzip.exe", "unmark: " + f + "unpack.bat",
                            "run: " + f + "unpack.bat in " + f));
}

}  // namespace
}  // namespace morvasket::testing

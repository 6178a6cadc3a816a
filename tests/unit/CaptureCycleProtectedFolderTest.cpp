// A game under a protected folder, once run as administrator: an old save
// or work file lies in the protected folder itself. The virtualized program
// sees it through the merged view, behind the twin's files, but may neither
// move nor delete it there. The capture passes over it, says so once, and
// goes on keeping every save the game writes into the twin; it never halts on
// it, and never stores it in a save's place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureCycleFixture.h"
#include "platform/Errors.h"

namespace morvasket::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class CaptureCycleProtectedFolderTest : public CaptureCycleFixture {
protected:
    static constexpr const char* kStoreFolder = "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\";
    static constexpr const char* kTwin = "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\Games\\Heroes3\\games\\";

    CaptureCycleProtectedFolderTest() {
        system.virtualStoreFolder = kStoreFolder;
        system.protectedFolder = kFolder;
        system.everyFolderExists = true;
        system.virtualized = true;
        system.EraseFile(kSource);
    }

    static std::string InTwin(const std::string& name) { return kTwin + name; }

    // The virtualized game writes a save: it lands in the twin.
    void GameWrites(const std::string& data) { system.PutFile(InTwin("AUTOSAVE.GM1"), data); }

    // Ticks until capture watches again (or halts), at most `limit` times.
    void TickUntilWatching(int limit = 400) {
        for (int tick = 0; tick < limit; ++tick) {
            Tick();
            if (cycle.State() == CaptureState::Watching || cycle.State() == CaptureState::Halted) {
                return;
            }
        }
    }

    std::vector<std::string> Notes() const { return window.LogOf("note: "); }

    // One save written into the twin and captured.
    void CaptureOneSave(const std::string& data) {
        GameWrites(data);
        Tick();
        ASSERT_EQ(cycle.State(), CaptureState::Settling);
        TickUntilWatching();
        ASSERT_EQ(cycle.State(), CaptureState::Watching);
    }
};

// The case as players meet it: the old autosave shows again after every save
// taken from the twin, and cannot be moved.
TEST_F(CaptureCycleProtectedFolderTest, AnOldSaveOfTheProtectedFolderIsPassedOverAndNotedOnce) {
    system.PutFile(kSource, SaveData("old save", 6));
    cycle.StartClick();
    CaptureOneSave(save);
    EXPECT_EQ(system.ContentOf(InTwin(kArchiveName)), save);

    // The old save shows through now: tried within the bound for busy files,
    // then passed over, with a note, and capture watches on.
    TickUntilWatching();
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    ASSERT_THAT(Notes(), SizeIs(1));
    EXPECT_THAT(Notes().front(), HasSubstr(std::string("\"") + kSource + "\" lies in the game's protected folder"));
    EXPECT_THAT(Notes().front(), HasSubstr(kTwin));
    EXPECT_EQ(system.ContentOf(kSource), SaveData("old save", 6)) << "left as it is";

    // Passed over at once from now on, without a word more, and the game's
    // next saves are kept as ever.
    window.log.clear();
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        EXPECT_EQ(cycle.State(), CaptureState::Watching);
    }
    EXPECT_THAT(window.LogOf("rename: "), IsEmpty());
    const std::string next = SaveData("H3SVG", 4);
    CaptureOneSave(next);
    EXPECT_EQ(system.ContentOf(InTwin("Game 321 [5].GM1")), next);
    EXPECT_THAT(Notes(), IsEmpty()) << "noted once";
}

struct StaleWorkFile {
    const char* name;
    const char* file;
};

class CaptureCycleStaleWorkFileTest : public CaptureCycleProtectedFolderTest,
                                      public ::testing::WithParamInterface<StaleWorkFile> {};

// A work file an administrator's capture left: passed over, noted once, and
// the capture goes on in the twin, storing every save the game writes.
TEST_P(CaptureCycleStaleWorkFileTest, IsPassedOverAndTheCaptureGoesOn) {
    const std::string stale = InFolder(GetParam().file);
    system.PutFile(stale, SaveData("stale work", 7));
    cycle.StartClick();

    CaptureOneSave(save);
    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(InTwin(kArchiveName)), save);
    ASSERT_THAT(Notes(), SizeIs(1));
    EXPECT_THAT(Notes().front(), HasSubstr(stale));

    window.log.clear();
    const std::string next = SaveData("H3SVG", 4);
    CaptureOneSave(next);
    EXPECT_EQ(system.ContentOf(InTwin("Game 321 [5].GM1")), next);
    EXPECT_THAT(Notes(), IsEmpty());
    EXPECT_EQ(system.ContentOf(stale), SaveData("stale work", 7)) << "left as it is";
    // No save was taken for the stale one: only the two the game wrote.
    EXPECT_THAT(system.FileNamesIn(kTwin), ElementsAre(kArchiveName, "Game 321 [5].GM1", "gzip.exe"));
}

INSTANTIATE_TEST_SUITE_P(Files, CaptureCycleStaleWorkFileTest,
                         ::testing::Values(StaleWorkFile{"Scratch", "temp.gzp"}, StaleWorkFile{"Packed", "temp.gz"},
                                           StaleWorkFile{"Unpacked", "temp.gm"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stale "temp.gm" never stands in for an unpack that gave nothing: the
// scan looks for the twin's own, and the failure is told as ever.
TEST_F(CaptureCycleProtectedFolderTest, AStaleUnpackedSaveNeverStandsInForAFailedUnpack) {
    system.PutFile(InFolder("temp.gm"), SaveData("stale work", 7));
    system.scriptEnding = FakeSystem::ScriptEnding::FailsToUnpack;
    cycle.StartClick();
    GameWrites(save);
    Tick();

    std::string message;
    for (int tick = 0; tick < 400 && message.empty(); ++tick) {
        try {
            Tick();
        } catch (const FileOpenError& error) {
            message = error.what();
        }
    }

    EXPECT_EQ(message, "Cannot open file \"" + InTwin("temp.gm") + "\". The system cannot find the file specified");
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
    EXPECT_EQ(system.ContentOf(InTwin("temp.gz")), save) << "the save stays in its work file";
    EXPECT_THAT(window.LogOf("replace: "), IsEmpty()) << "nothing stored under the stale save's name";
}

// Where the twin is not in play (the folder is not protected), a file that
// cannot be moved is reported as ever: nothing is passed over on a guess.
TEST_F(CaptureCycleProtectedFolderTest, AHeldFileOfAFolderThatIsNotProtectedHaltsAsEver) {
    system.protectedFolder.clear();
    system.PutFile(kSource, save);
    system.HoldOpen(kSource);
    cycle.StartClick();
    Tick();

    std::string message;
    for (int tick = 0; tick < 400 && message.empty(); ++tick) {
        try {
            Tick();
        } catch (const CaptureError& error) {
            message = error.what();
        }
    }
    EXPECT_THAT(message, HasSubstr("Cannot move the source file"));
    EXPECT_THAT(Notes(), IsEmpty());
}

}  // namespace
}  // namespace morvasket::testing

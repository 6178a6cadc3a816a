// What the capture does not take: a source that is gone when its period ends,
// one that changed during the period (the game still writing it), an empty
// one, and one whose unpack gives no data. None of them stops capture, none
// is stored, and nothing that could be a save is lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CaptureCycleFixture.h"

namespace morvasket::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class CaptureCycleNotASaveTest : public CaptureCycleFixture {
protected:
    // Capture watches again: the timer on, `Start` enabled, the status clear,
    // nothing pending and nothing shown as stored.
    void ExpectWatching() {
        EXPECT_EQ(cycle.State(), CaptureState::Watching);
        EXPECT_FALSE(cycle.SavePending());
        EXPECT_TRUE(window.captureTimerOn);
        EXPECT_TRUE(window.startEnabled);
        EXPECT_EQ(window.startCaption, "Stop");
        EXPECT_EQ(window.status, "");
        EXPECT_EQ(window.lastSave, "No info");
        EXPECT_EQ(titleRefreshes, 0);
    }

    static constexpr const char* kSeen = "save seen, a short wait...  ";
    static constexpr const char* kStillWriting = "the game is still writing the save...  ";

    // Still settling: the file is left alone until it has stood still.
    void ExpectSettling(const std::string& status = kSeen) {
        EXPECT_EQ(cycle.State(), CaptureState::Settling);
        EXPECT_TRUE(cycle.SavePending());
        EXPECT_TRUE(window.captureTimerOn);
        EXPECT_FALSE(window.startEnabled);
        EXPECT_EQ(window.status, status);
    }

    // The operations of the log that change files or run the script.
    std::vector<std::string> Changes() const {
        std::vector<std::string> changes;
        for (const auto& line : window.log) {
            for (const char* kind : {"rename: ", "replace: ", "delete: ", "copy: ", "run: "}) {
                if (line.rfind(kind, 0) == 0) {
                    changes.push_back(line);
                }
            }
        }
        return changes;
    }
};

// A source gone when its period ends was never taken: the tick ends there,
// with no error, and capture watches on.
TEST_F(CaptureCycleNotASaveTest, SourceGoneWhenThePeriodEndsEndsTheTickQuietly) {
    StartAndSee();
    ASSERT_TRUE(system.RemoveFile(kSource).Succeeded());
    window.log.clear();

    Tick();

    ExpectWatching();
    EXPECT_THAT(window.log, ElementsAre(std::string("record: ") + kSource, "status: ", "timer: on", "start: enabled"));
    EXPECT_EQ(system.scriptRuns, 0);
    EXPECT_THAT(system.FileNamesIn(kFolder), IsEmpty());

    // The game's next save is captured as usual.
    system.PutFile(kSource, save);
    Tick();
    Tick();
    EXPECT_EQ(window.lastSave, kArchiveName);
}

// How the source changes during its settle period.
struct SourceChange {
    const char* name;
    void (*change)(FakeSystem& system, const std::string& source);
};

const SourceChange kSourceChanges[] = {
    {"RewrittenInPlace", [](FakeSystem& system, const std::string& source) { system.PutFile(source, SaveData()); }},
    {"Grown", [](FakeSystem& system, const std::string& source) { system.PutFile(source, SaveData() + "more"); }},
    {"ReplacedByAnotherFile",
     [](FakeSystem& system, const std::string& source) {
         system.PutFile(source + ".new", SaveData("H3SVG", 6));
         system.RenameReplacing(source + ".new", source);
     }},
};

class CaptureCycleChangedSourceTest : public CaptureCycleNotASaveTest,
                                      public ::testing::WithParamInterface<SourceChange> {};

// The game is still writing, or wrote anew: the file gets one more quiet
// time, with its new record, and is taken once that has left it unchanged.
TEST_P(CaptureCycleChangedSourceTest, GetsAnotherPeriodThenIsStoredAsItIsThen) {
    StartAndSee();
    GetParam().change(system, kSource);
    const std::string final = system.ContentOf(kSource);
    window.log.clear();

    Tick();

    ExpectSettling(kStillWriting);
    EXPECT_THAT(window.log, ElementsAre(std::string("record: ") + kSource, std::string("status: ") + kStillWriting,
                                        "next tick: 300"));
    EXPECT_TRUE(system.HasFile(kSource));

    Tick();

    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_EQ(system.ContentOf(InFolder(window.lastSave)), final);
    EXPECT_FALSE(system.HasFile(kSource));
}

INSTANTIATE_TEST_SUITE_P(Changes, CaptureCycleChangedSourceTest, ::testing::ValuesIn(kSourceChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureCycleNotASaveTest, SourceChangingEveryPeriodIsNeverTaken) {
    StartAndSee();
    for (int period = 0; period < 5; ++period) {
        system.PutFile(kSource, save + std::string(static_cast<std::size_t>(period), 'x'));
        Tick();
        ExpectSettling(kStillWriting);
    }
    EXPECT_THAT(Changes(), IsEmpty());
}

// The game truncated the file to write it anew: an empty file is no save.
// Capture watches on and takes the file once it holds data.
TEST_F(CaptureCycleNotASaveTest, SourceEmptiedDuringThePeriodIsNotTaken) {
    StartAndSee();
    system.PutFile(kSource, "");

    Tick();
    Tick();

    ExpectWatching();
    EXPECT_THAT(Changes(), IsEmpty());
    EXPECT_EQ(system.ContentOf(kSource), "");

    system.PutFile(kSource, save);
    Tick();
    ExpectSettling();
    Tick();
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
}

// An unpack that gave no data: the game may have had only begun to write.
class CaptureCycleEmptyUnpackTest : public CaptureCycleNotASaveTest {
protected:
    CaptureCycleEmptyUnpackTest() {
        system.unpack = [](const std::string&) { return std::string(); };
    }
};

TEST_F(CaptureCycleEmptyUnpackTest, TheSourceGoesBackAndNothingIsStored) {
    StartAndSee();

    Tick();

    ExpectWatching();
    EXPECT_EQ(system.ContentOf(kSource), save);
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre("AUTOSAVE.GM1", "gzip.exe"));
    EXPECT_THAT(window.LogOf("replace: "), IsEmpty());
    EXPECT_THAT(window.LogOf("status: "), Not(Contains("status: result saving...  ")));
    EXPECT_THAT(window.LogOf("open: "), IsEmpty()) << "nothing to scan";
}

// Taken again unchanged, the same file would give nothing again: it is
// passed over until the game writes it anew, and then taken.
TEST_F(CaptureCycleEmptyUnpackTest, TheFilePutBackIsPassedOverUntilItChanges) {
    StartAndSee();
    Tick();
    ASSERT_EQ(system.scriptRuns, 1);

    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        ExpectWatching();
    }
    EXPECT_EQ(system.scriptRuns, 1);

    system.unpack = [](const std::string& packed) { return "unpacked:" + packed; };
    const std::string whole = SaveData("H3SVG", 4);
    system.PutFile(kSource, whole);
    Tick();
    ExpectSettling();
    Tick();
    EXPECT_EQ(window.lastSave, "Game 321 [5].GM1");
    EXPECT_EQ(system.ContentOf(InFolder("Game 321 [5].GM1")), whole);
}

// The game has written a new save meanwhile: what was taken cannot go back
// and is kept aside, as any save that was not stored; the new one is seen at
// once and taken.
TEST_F(CaptureCycleEmptyUnpackTest, WhenTheGameWroteAnewWhatWasTakenIsSetAside) {
    StartAndSee();
    const std::string newer = SaveData("H3SVG", 6);
    window.onPump = [&](int pump) {
        if (pump == 2) {  // while the script runs
            system.PutFile(kSource, newer);
        }
    };

    Tick();

    ExpectSettling();
    EXPECT_EQ(window.lastSave, "No info");
    EXPECT_EQ(system.ContentOf(InFolder("Morvasket unstored save 1.GM1")), save);
    EXPECT_EQ(system.ContentOf(kSource), newer);
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre("AUTOSAVE.GM1", "Morvasket unstored save 1.GM1", "gzip.exe"));

    window.onPump = nullptr;
    system.unpack = [](const std::string& packed) { return "unpacked:" + packed; };
    Tick();
    EXPECT_EQ(system.ContentOf(InFolder("Game 321 [7].GM1")), newer);
}

// What was taken was emptied meanwhile (the game truncated it to write it
// anew, as Linux lets it): it holds no save and is not kept as one.
TEST_F(CaptureCycleEmptyUnpackTest, WhatWasTakenAndIsEmptyIsNotKept) {
    StartAndSee();
    window.onPump = [&](int pump) {
        if (pump == 2) {
            system.PutFile(InFolder("temp.gz"), "");
            system.PutFile(kSource, save);
        }
    };

    Tick();

    // The save written meanwhile is seen at once.
    ExpectSettling();
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre("AUTOSAVE.GM1", "gzip.exe"));
}

// An empty work file left from before holds no save: it is cleared, not
// kept as an unstored save.
TEST_F(CaptureCycleNotASaveTest, EmptyWorkFilesLeftFromBeforeAreNotKept) {
    for (const char* work : {"temp.gz", "temp.gm"}) {
        SCOPED_TRACE(work);
        system.PutFile(InFolder(work), "");
        system.PutFile(kSource, save);
        if (!window.captureTimerOn) {
            cycle.StartClick();
        }
        Tick();
        Tick();

        EXPECT_EQ(window.lastSave, kArchiveName);
        EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre(kArchiveName, "gzip.exe"));
    }
}

// A save can never be stored empty, whatever the name it would get.
TEST_F(CaptureCycleEmptyUnpackTest, NoEmptyFileIsEverStored) {
    window.unpackSaves = true;
    StartAndSee();
    Tick();

    for (const auto& name : system.FileNamesIn(kFolder)) {
        EXPECT_THAT(name, Not(StartsWith("Game "))) << "stored empty";
        EXPECT_NE(system.ContentOf(InFolder(name)), "") << name;
    }
}

}  // namespace
}  // namespace morvasket::testing

// When a seen save is taken: once its record has stood still for the quiet
// time, no process writes it and its gzip stream is whole; ticks that come
// early (a change in the folder) do not shorten the wait, a save the game
// writes while the last one is processed is taken right after, and a burst of
// quick saves is kept whole, every one of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureCycleFixture.h"
#include "GzipTestSupport.h"
#include "engine/CaptureLimits.h"
#include "platform/Errors.h"

namespace morvasket::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kSeen = "save seen, a short wait...  ";
constexpr const char* kStillWriting = "the game is still writing the save...  ";

// A real save, as the game packs it, and the first part of it.
std::string RealSave() {
    const auto bytes = gzip::testing::ReadBytes(gzip::testing::RealSavesFolder() / "podolinskye_782.GM1");
    return std::string(bytes.begin(), bytes.end());
}

class CaptureCycleRhythmTest : public CaptureCycleFixture {
protected:
    // Capture on, and the source seen at the first tick.
    void StartAndDetect() {
        cycle.StartClick();
        Tick();
        ASSERT_EQ(cycle.State(), CaptureState::Settling);
        seenAt = system.now;
    }

    // The renames of the source: the moves that take it.
    std::vector<std::string> Moves() const { return window.LogOf(std::string("rename: ") + kSource); }

    // A tick, noting when a processing tick began (its first event pump).
    void TickNotingProcessing() {
        processingAt = 0;
        window.onPump = [this](int) {
            if (processingAt == 0) {
                processingAt = system.now;
            }
        };
        Tick();
        window.onPump = nullptr;
    }

    std::uint64_t seenAt = 0;
    std::uint64_t processingAt = 0;
};

// A save already there when Start is pressed is looked at at once, from the
// timer, not a period later.
TEST_F(CaptureCycleRhythmTest, ASaveThereAtStartIsLookedAtAtOnce) {
    const std::uint64_t clickAt = system.now;
    cycle.StartClick();
    EXPECT_EQ(window.nextTickInMs, 0u);
    EXPECT_EQ(cycle.State(), CaptureState::Watching) << "the click itself looks at no file";

    Tick();
    EXPECT_EQ(system.now, clickAt);
    EXPECT_EQ(cycle.State(), CaptureState::Settling);
    TickNotingProcessing();
    EXPECT_EQ(processingAt - clickAt, CaptureLimits::kQuietMs);
    EXPECT_EQ(window.lastSave, kArchiveName);
}

TEST_F(CaptureCycleRhythmTest, ASeenSaveIsTakenOnceItHasStoodStillForTheQuietTime) {
    StartAndDetect();
    EXPECT_EQ(window.status, kSeen);
    EXPECT_EQ(window.nextTickInMs, CaptureLimits::kQuietMs);

    // The folder changed (not the save): the tick comes early and takes nothing.
    system.Advance(100);
    window.TickEarly(cycle);
    EXPECT_EQ(cycle.State(), CaptureState::Settling);
    EXPECT_EQ(window.nextTickInMs, CaptureLimits::kQuietMs - 100) << "the rest of the quiet time";
    EXPECT_THAT(Moves(), IsEmpty());

    TickNotingProcessing();
    EXPECT_EQ(processingAt - seenAt, CaptureLimits::kQuietMs);
    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
}

// The game writes the file anew before the quiet time is over: the wait
// starts again from that write, and what is stored is the last save.
TEST_F(CaptureCycleRhythmTest, ARewriteBeforeTheQuietTimeEndsStartsTheWaitAgain) {
    StartAndDetect();
    const std::string rewritten = SaveData("H3SVG", 6);
    system.Advance(200);
    system.PutFile(kSource, rewritten);
    window.TickEarly(cycle);
    EXPECT_EQ(window.status, kStillWriting);

    system.now = seenAt + CaptureLimits::kQuietMs;
    window.TickEarly(cycle);
    EXPECT_THAT(Moves(), IsEmpty()) << "only 100 ms after the rewrite";

    TickNotingProcessing();
    EXPECT_EQ(processingAt - seenAt, 200 + CaptureLimits::kQuietMs);
    EXPECT_EQ(window.lastSave, "Game 321 [7].GM1");
    EXPECT_EQ(system.ContentOf(InFolder("Game 321 [7].GM1")), rewritten);
    EXPECT_FALSE(system.HasFile(InFolder(kArchiveName))) << "the first write was never a save of its own";
}

// A process holds the save open for writing: it is not moved while the
// writer holds it, and taken at the first look after it has let go.
TEST_F(CaptureCycleRhythmTest, ASaveHeldOpenForWritingIsTakenOnceTheWriterLetsGo) {
    system.WriteOn(kSource, 4);
    StartAndDetect();

    for (int look = 0; look < 4; ++look) {
        Tick();
        ASSERT_EQ(cycle.State(), CaptureState::Settling) << "look " << look;
        EXPECT_EQ(window.status, kStillWriting);
        EXPECT_EQ(window.nextTickInMs, CaptureLimits::kWritingLookMs);
    }
    EXPECT_THAT(Moves(), IsEmpty());
    EXPECT_EQ(window.pumps, 0) << "no event runs while a save settles";

    TickNotingProcessing();
    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(processingAt - seenAt, CaptureLimits::kQuietMs + 4 * CaptureLimits::kWritingLookMs);
}

// Held for good: waited for as long as the capture left a save alone before
// it took saves at once, then the writer is reported as ever, the save left
// where the game writes it.
TEST_F(CaptureCycleRhythmTest, ASaveWrittenForGoodIsReportedAfterTheBound) {
    system.WriteOn(kSource);
    StartAndDetect();

    const std::string message = TickUntilHalted();

    EXPECT_THAT(message, ::testing::HasSubstr(FakeSystem::kWriterText));
    EXPECT_THAT(message, ::testing::HasSubstr(std::string("The save stays in \"") + kSource + "\"."));
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
    // Taken at the first look past the quiet time and the bound, not later;
    // still written, it went back.
    const auto moves = Moves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_GE(system.now - seenAt, CaptureLimits::kQuietMs + CaptureLimits::kHeldSourceMs);
    EXPECT_LT(system.now - seenAt,
              CaptureLimits::kQuietMs + CaptureLimits::kHeldSourceMs + CaptureLimits::kWritingLookMs);
    EXPECT_EQ(system.ContentOf(kSource), save);
    EXPECT_FALSE(system.HasFile(InFolder("temp.gz")));
    EXPECT_EQ(system.scriptRuns, 0);
}

// The game writes the save in pieces, and no writer is seen (a writer in
// another PID namespace, or one that shares everything): the save is taken,
// its stream found short in "temp.gz", and it goes back where the game
// writes it; it settles on, and is taken once it is whole.
TEST_F(CaptureCycleRhythmTest, AShortStreamWaitsUntilTheGameHasWrittenItWhole) {
    const std::string whole = RealSave();
    const std::string half = whole.substr(0, whole.size() / 2);
    system.PutFile(kSource, half);
    StartAndDetect();

    Tick();
    EXPECT_EQ(cycle.State(), CaptureState::Settling);
    EXPECT_EQ(window.status, kStillWriting);
    EXPECT_EQ(Moves().size(), 1u);
    EXPECT_EQ(system.ContentOf(kSource), half) << "put back where the game writes it";
    EXPECT_FALSE(system.HasFile(InFolder("temp.gz")));
    // A pause of the game longer than the quiet time: nothing is taken again as it is.
    const int pumps = window.pumps;
    Tick();
    Tick();
    EXPECT_EQ(Moves().size(), 1u);
    EXPECT_EQ(window.pumps, pumps) << "no event runs while a save settles";

    // The rest comes.
    system.PutFile(kSource, whole);
    Tick();
    EXPECT_EQ(cycle.State(), CaptureState::Settling) << "a new record starts the quiet time again";
    Tick();
    EXPECT_EQ(system.scriptRuns, 1) << "only the whole save is unpacked";
    EXPECT_EQ(window.lastSave, "Game .GM1") << "the fake unpack gives no markers";
    EXPECT_EQ(system.ContentOf(InFolder(window.lastSave)), whole);
}

// Short for good (the game died while it wrote): taken as it is once its
// record has stood still for the long bound, unpacked as it is, and not looked
// at again after that move.
TEST_F(CaptureCycleRhythmTest, AStreamShortForGoodIsTakenAtTheBound) {
    const std::string whole = RealSave();
    system.PutFile(kSource, whole.substr(0, 1000));
    StartAndDetect();

    while (cycle.State() == CaptureState::Settling) {
        Tick();
    }

    ASSERT_EQ(Moves().size(), 2u) << "found short and put back, then taken as it is";
    EXPECT_GE(system.now - seenAt, CaptureLimits::kShortStreamMs);
    EXPECT_LT(system.now - seenAt, CaptureLimits::kShortStreamMs + 1000);
    EXPECT_THAT(window.LogOf("look: " + InFolder("temp.gz")), ElementsAre("look: " + InFolder("temp.gz")));
    EXPECT_THAT(window.LogOf("look: " + std::string(kSource)), IsEmpty()) << "the game's file is never opened";
    EXPECT_EQ(system.scriptRuns, 1);
}

// The game opened the file anew between the look that found it finished and
// the move, and begins to write it again (Linux lets a file be renamed while
// it is written, and a game in a container shows no writer in /proc): what
// was taken is short, goes back, and is unpacked only once the game has
// written it whole.
TEST_F(CaptureCycleRhythmTest, ASaveRewrittenBetweenTheLookAndTheMoveIsUnpackedOnceWhole) {
    const std::string whole = RealSave();
    system.PutFile(kSource, SaveData());
    StartAndDetect();
    const std::string move = std::string("rename: ") + kSource + " -> " + InFolder("temp.gz");
    system.onOperation = [&](const std::string& line) {
        if (line == move) {  // right before the move: the game truncates and begins anew
            system.onOperation = nullptr;
            system.PutFile(kSource, whole.substr(0, whole.size() / 3));
        }
    };
    Tick();
    EXPECT_EQ(system.scriptRuns, 0);
    EXPECT_EQ(cycle.State(), CaptureState::Settling);

    // The game writes the rest into the file where it writes it.
    system.PutFile(kSource, whole);
    TickUntil([&] { return cycle.State() == CaptureState::Watching; }, 10);

    EXPECT_EQ(system.scriptRuns, 1) << "the unpack ran once, on the whole save";
    EXPECT_EQ(window.lastSave, "Game .GM1") << "the fake unpack gives no markers";
    EXPECT_EQ(system.ContentOf(InFolder(window.lastSave)), whole);
    EXPECT_EQ(window.LogOf("look: " + InFolder("temp.gz")).size(), 2u) << "short, then whole";
}

// The game writes its next save while this one is processed: it stays in the
// source file, is seen as soon as the store is done, and taken after the
// quiet time.
TEST_F(CaptureCycleRhythmTest, ASaveWrittenDuringProcessingIsTakenRightAfter) {
    StartAndDetect();
    const std::string next = SaveData("H3SVG", 4);
    int pumps = 0;
    window.onPump = [&](int) {
        if (++pumps == 3) {
            system.PutFile(kSource, next);
        }
    };
    Tick();
    window.onPump = nullptr;
    const std::uint64_t storedAt = system.now;

    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(cycle.State(), CaptureState::Settling);
    EXPECT_EQ(window.nextTickInMs, CaptureLimits::kQuietMs);

    TickNotingProcessing();
    EXPECT_EQ(processingAt - storedAt, CaptureLimits::kQuietMs);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    EXPECT_EQ(system.ContentOf(InFolder("Game 321 [5].GM1")), next);
}

// The game writes a save every `spacing` ms. Each write ticks the timer at
// once, as a change in the folder does; the game writes on whatever the
// cycle is doing, also while it processes.
struct Burst {
    const char* name;
    std::vector<unsigned> spacingsMs;
};

class CaptureCycleBurstTest : public CaptureCycleRhythmTest, public ::testing::WithParamInterface<Burst> {};

TEST_P(CaptureCycleBurstTest, KeepsEverySave) {
    const auto& spacings = GetParam().spacingsMs;
    std::vector<std::uint64_t> writeAt;
    std::uint64_t at = 6000;
    for (const unsigned spacing : spacings) {
        writeAt.push_back(at);
        at += spacing;
    }
    writeAt.push_back(at);
    cycle.StartClick();
    system.RemoveFile(kSource);
    std::size_t written = 0;
    bool wroteInTick = false;
    const auto writeDue = [&] {
        while (written < writeAt.size() && system.now >= writeAt[written]) {
            system.PutFile(kSource, SaveData("H3SVG", static_cast<char>(written)));
            ++written;
            wroteInTick = true;
        }
    };
    window.onPump = [&](int) { writeDue(); };

    while (written < writeAt.size() || cycle.State() != CaptureState::Watching || system.HasFile(kSource)) {
        ASSERT_LT(system.now, at + 60000) << "the burst never ended";
        const std::uint64_t nextWrite = written < writeAt.size() ? writeAt[written] : UINT64_MAX;
        if (nextWrite <= window.nextTickAt) {
            system.now = std::max(system.now, nextWrite);
            writeDue();
            wroteInTick = false;
            window.TickEarly(cycle);
        } else {
            wroteInTick = false;
            Tick();
        }
        if (wroteInTick) {
            // Written during the tick: the change ticks the timer right after it.
            wroteInTick = false;
            window.TickEarly(cycle);
        }
    }

    std::vector<std::string> expected;
    for (std::size_t save = 0; save < writeAt.size(); ++save) {
        const std::string name = "Game 321 [" + std::to_string(save + 1) + "].GM1";
        EXPECT_EQ(system.ContentOf(InFolder(name)), SaveData("H3SVG", static_cast<char>(save))) << name;
        expected.push_back(name);
    }
    expected.push_back("gzip.exe");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(system.FileNamesIn(kFolder), expected) << "every save once, nothing else";
}

INSTANTIATE_TEST_SUITE_P(Spacings, CaptureCycleBurstTest,
                         ::testing::Values(Burst{"OneSecondApart", std::vector<unsigned>(9, 1000)},
                                           Burst{"OneAndAHalfToFourSeconds",
                                                 {1500, 4000, 2200, 1500, 3100, 1700, 4000, 1500, 2600, 1800, 3500}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvasket::testing

// The watcher and signals: SIGINT in the middle of a processing tick lets the
// tick store its save first, and one during a wait for a busy save lets the
// wait end, with the save safe, and ends as stopped; SIGTERM while it only
// watches ends it at once; SIGKILL at any moment, followed by a restart,
// loses no save.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <random>
#include <thread>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

TEST(WatchSignals, SigintDuringAProcessingTickStoresTheSaveThenEnds) {
    TempFolder saves;
    TempFolder logs;
    const std::string packed = ReadFile(RealSave("podolinskye_NEWGAME1.GM2"));
    PutWhole(saves / "AUTOSAVE.GM2", packed, logs.Path());
    // The tick lingers 1.5 s after "unpacking...", so the signal comes while it runs.
    WatchProcess watcher({kTestPeriod, "--tick-delay-ms=1500", "--verbose", "--prefix", "Game",
                          (saves / "AUTOSAVE.GM2").string()},
                         logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("unpacking...")) << watcher.Err();
    watcher.Signal(SIGINT);
    ASSERT_EQ(watcher.WaitForExit(), 0) << watcher.Err();

    EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{{"Game 144 [2].GM2", packed}}));
    EXPECT_NE(watcher.Out().find("  Game 144 [2].GM2\n"), std::string::npos);
    const std::string err = watcher.Err();
    const auto noted = err.find("stopping once the save in hand is stored");
    ASSERT_NE(noted, std::string::npos) << err;
    EXPECT_LT(err.find("unpacking..."), noted);
    EXPECT_GT(err.find("result saving..."), noted) << "the tick went on after the signal";
}

// The game's stand-in: holds `source` open for writing and writes nothing,
// for 30 s; it says so with a file in `scratch` once it holds it.
std::vector<std::string> GameHoldingCommand(const fs::path& source, const fs::path& scratch) {
    return {"/bin/sh", "-c", "exec 3>>\"$1\"; : > \"$2\"; exec sleep 30", "game", source.string(),
            (scratch / "holding").string()};
}

void WaitUntilTheGameHolds(const fs::path& scratch) {
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(scratch / "holding"); }, 5s)) << "the game never held the save";
    std::this_thread::sleep_for(100ms);  // the exec of sleep, which keeps descriptor 3
}

// The game holds the save open for writing and writes nothing: the save
// settles, the watcher says the game is still writing it, and a SIGINT then
// ends the watcher at once, as stopped, with the save untouched where it is.
TEST(WatchSignals, SigintWhileTheGameHoldsTheSaveEndsAsStoppedAndTouchesNothing) {
    TempFolder saves;
    TempFolder logs;
    const fs::path source = saves / "AUTOSAVE.GM1";
    const std::string packed = ReadFile(RealSave("podolinskye_782.GM1"));
    PutWhole(source, packed, logs.Path());
    WatchProcess game({}, logs.Path(), {}, GameHoldingCommand(source, logs.Path()));
    WaitUntilTheGameHolds(logs.Path());

    WatchProcess watcher({kTestPeriod, "--verbose", "--prefix", "Game", source.string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("the game is still writing the save...")) << watcher.Err();
    watcher.Signal(SIGINT);
    ASSERT_EQ(watcher.WaitForExit(), 0) << watcher.Err();

    const std::string err = watcher.Err();
    EXPECT_EQ(err.find("unpacking..."), std::string::npos) << err;
    EXPECT_TRUE(err.ends_with("morvasket-watch: capture ended: stopped by SIGINT\n")) << err;
    EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{{"AUTOSAVE.GM1", packed}}));
    game.Kill();
}

// Held for good: the watcher waits as long as the capture left a save alone
// before it took saves at once, then names the process that holds it, says
// where the save stays, and ends as a capture that failed.
TEST(WatchSignals, ASaveHeldForGoodIsReportedWithItsHolderAfterTheBound) {
    TempFolder saves;
    TempFolder logs;
    const fs::path source = saves / "AUTOSAVE.GM1";
    const std::string packed = ReadFile(RealSave("podolinskye_782.GM1"));
    PutWhole(source, packed, logs.Path());
    WatchProcess game({}, logs.Path(), {}, GameHoldingCommand(source, logs.Path()));
    WaitUntilTheGameHolds(logs.Path());

    const auto start = std::chrono::steady_clock::now();
    WatchProcess watcher({kTestPeriod, "--prefix", "Game", source.string()}, logs.Path());
    ASSERT_EQ(watcher.WaitForExit(20s), 1) << watcher.Err();

    EXPECT_GE(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(watcher.Err(), "morvasket-watch: Cannot move the source file \"" + source.string() + "\" to \"" +
                                 (saves / "temp.gz").string() + "\". Process " + std::to_string(game.Pid()) +
                                 " (sleep) has it open for writing. The save stays in \"" + source.string() +
                                 "\".\nmorvasket-watch: capture ended: a save was not stored (see above)\n");
    EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{{"AUTOSAVE.GM1", packed}}));
    game.Kill();
}

TEST(WatchSignals, SigtermWhileWatchingEndsAtOnceAndTouchesNothing) {
    TempFolder saves;
    TempFolder logs;
    WriteFile(saves / "other.GM1", "not the source");
    WatchProcess watcher({kTestPeriod, (saves / "AUTOSAVE.GM1").string()}, logs.Path());
    std::this_thread::sleep_for(600ms);  // a few detection ticks
    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.WaitForExit(2s), 0);
    EXPECT_EQ(Names(saves.Path()), std::vector<std::string>{"other.GM1"});
    EXPECT_EQ(watcher.Out(), "");
    EXPECT_EQ(watcher.Err(), "morvasket-watch: capture ended: stopped by SIGTERM\n");
}

// The game's part: writes each save whole once the one before was taken,
// the saves in turn to each of its save files (the autosaves of several game
// types), each once the save written there before was taken.
class StandInGame {
public:
    StandInGame(std::vector<fs::path> sources, fs::path scratch, std::vector<std::string> saves, unsigned seed)
        : sources_(std::move(sources)), scratch_(std::move(scratch)), saves_(std::move(saves)), random_(seed) {
        thread_ = std::thread([this] { Play(); });
    }
    ~StandInGame() {
        stop_ = true;
        thread_.join();
    }
    bool Finished() const { return finished_; }

private:
    void Play() {
        for (std::size_t i = 0; i < saves_.size(); ++i) {
            const fs::path& source = sources_[i % sources_.size()];
            while (fs::exists(source)) {
                if (stop_) {
                    return;
                }
                std::this_thread::sleep_for(5ms);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 150)(random_)));
            PutWhole(source, saves_[i], scratch_);
        }
        while (std::any_of(sources_.begin(), sources_.end(), [](const fs::path& p) { return fs::exists(p); }) &&
               !stop_) {
            std::this_thread::sleep_for(5ms);
        }
        finished_ = true;
    }

    std::vector<fs::path> sources_;
    fs::path scratch_;
    std::vector<std::string> saves_;
    std::mt19937 random_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// The stand-in game writes every real save once, then the first again, in
// turn to each of `sourceNames` in the folder (the first is the one the
// watcher is given); the watcher is killed at random moments and started
// again at once. When the game is done, every save it wrote lies in the
// folder, stored or set aside as an unstored save, and no work file is left.
void ExpectEverySaveKeptThroughRandomKills(bool unpack, const std::vector<std::string>& sourceNames) {
    const unsigned seed = std::random_device{}();
    std::cout << "seed " << seed << std::endl;
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);

    TempFolder saves;
    TempFolder logs;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(fs::path(MORVASKET_FIXTURES_DIR) / "real-saves")) {
        if (entry.path().extension() != ".md") {
            written.push_back(ReadFile(entry.path()));
        }
    }
    std::shuffle(written.begin(), written.end(), random);
    // The last save comes after the last kill: its capture sets aside what
    // the kills left in the work files.
    written.push_back(written.front());

    std::vector<fs::path> sources;
    for (const std::string& name : sourceNames) {
        sources.push_back(saves / name);
    }
    const fs::path& source = sources.front();
    std::vector<std::string> args{kTestPeriod, "--prefix", "Game", source.string()};
    if (unpack) {
        args.insert(args.begin(), "--unpack");
    }
    {
        StandInGame game(sources, logs.Path(), {written.begin(), written.end() - 1}, random());
        int kills = 0;
        while (!game.Finished()) {
            WatchProcess watcher(args, logs.Path());
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 900)(random)));
            watcher.Kill();
            ++kills;
            ASSERT_LT(kills, 400) << "the stand-in game never got its saves taken";
        }
        std::cout << kills << " kills" << std::endl;
    }
    PutWhole(source, written.back(), logs.Path());
    WatchProcess watcher(args, logs.Path());
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(source) && !fs::exists(saves / "temp.gz") &&
                                       watcher.Out().find("Game ") != std::string::npos; },
                          30s))
        << watcher.Err();
    watcher.Signal(SIGTERM);
    ASSERT_EQ(watcher.WaitForExit(), 0) << watcher.Err();

    const auto contents = Contents(saves.Path());
    std::cout << contents.size() << " files kept" << std::endl;
    for (const auto& [name, content] : contents) {
        EXPECT_TRUE(name.rfind("Game ", 0) == 0 || name.rfind("Morvasket unstored save ", 0) == 0) << name;
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::string& save = written[i];
        bool kept = false;
        for (const auto& [name, content] : contents) {
            kept = kept || content == save || (unpack && content == Unpacked(save));
        }
        EXPECT_TRUE(kept) << "save " << i << " of " << written.size() << " is lost (seed " << seed << ")";
    }
}

class WatchKills : public ::testing::TestWithParam<bool> {};

TEST_P(WatchKills, EverySaveIsKeptThroughRandomKillsAndRestarts) {
    ExpectEverySaveKeptThroughRandomKills(GetParam(), {"AUTOSAVE.GM1"});
}

// The same with the autosaves of two game types, which share the work files.
TEST(WatchKillsWithTwoSources, EverySaveOfEitherGameTypeIsKeptThroughRandomKills) {
    ExpectEverySaveKeptThroughRandomKills(false, {"AUTOSAVE.GM1", "AUTOSAVE.CGM"});
}

INSTANTIATE_TEST_SUITE_P(StoredPackedAndUnpacked, WatchKills, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Unpacked" : "Packed"; });

}  // namespace
}  // namespace morvasket::watchtest

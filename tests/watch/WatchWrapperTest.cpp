// The launch wrapper: the game started as a child, its saves taken while it
// runs and as it ends, its exit status passed on, signals passed on to it.
#include <gtest/gtest.h>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

class WatchWrapper : public ::testing::Test {
protected:
    TempFolder saves;
    TempFolder logs;
    fs::path Source() const { return saves / "AUTOSAVE.GM1"; }

    // A stand-in game: a shell script that writes each of `files` whole to
    // the source file, waits until the watcher has taken it (except the
    // last, written just before the game ends), then exits with `status`.
    std::vector<std::string> Game(const std::vector<fs::path>& files, int status) const {
        std::string script = "set -e\n";
        for (std::size_t i = 0; i < files.size(); ++i) {
            script += "cp \"" + files[i].string() + "\" \"$1.part\"\n"
                      "mv \"$1.part\" \"$2\"\n";
            if (i + 1 < files.size()) {
                script += "while [ -e \"$2\" ]; do sleep 0.05; done\n";
            }
        }
        script += "exit " + std::to_string(status) + "\n";
        return {"sh", "-c", script, "stand-in-game", (logs / "save").string(), Source().string()};
    }

    std::vector<std::string> Wrapper(const std::vector<std::string>& game) const {
        std::vector<std::string> args{kTestPeriod, "--prefix", "Game", Source().string(), "--"};
        args.insert(args.end(), game.begin(), game.end());
        return args;
    }
};

TEST_F(WatchWrapper, TakesTheSavesOfTheGameAndEndsWithItsStatus) {
    WatchProcess watcher(Wrapper(Game({RealSave("podolinskye_782.GM1"), RealSave("justguest_hotseat2.GM2"),
                                       RealSave("codingdawn_AUTOSAVE.GM1")},
                                      7)),
                         logs.Path());
    ASSERT_EQ(watcher.WaitForExit(), 7) << watcher.Err();
    // The last save was written as the game ended; the wrapper took it before it ended itself.
    EXPECT_EQ(Contents(saves.Path()),
              (std::map<std::string, std::string>{{"Game 325 [1].GM1", ReadFile(RealSave("podolinskye_782.GM1"))},
                                                  {"Game 314.GM1", ReadFile(RealSave("justguest_hotseat2.GM2"))},
                                                  {"Game 116.GM1", ReadFile(RealSave("codingdawn_AUTOSAVE.GM1"))}}));
    const std::string out = watcher.Out();
    EXPECT_LT(out.find("  Game 325 [1].GM1\n"), out.find("  Game 314.GM1\n"));
    EXPECT_LT(out.find("  Game 314.GM1\n"), out.find("  Game 116.GM1\n"));
    EXPECT_EQ(watcher.Err(), "morvasket-watch: capture ended: the game ended with status 7\n");
}

// A capture that fails does not end the wrapper while the game runs: capture
// starts afresh, and its next capture sets the failed save aside.
TEST_F(WatchWrapper, AFailedCaptureIsReportedAndCaptureGoesOn) {
    const std::string damaged = DamagedSave("codingdawn_roe.CGM");
    WriteFile(logs / "damaged.GM1", damaged);
    WatchProcess watcher(Wrapper(Game({logs / "damaged.GM1", RealSave("podolinskye_782.GM1")}, 0)), logs.Path());
    ASSERT_EQ(watcher.WaitForExit(), 0) << watcher.Err();
    EXPECT_EQ(Contents(saves.Path()),
              (std::map<std::string, std::string>{{"Game 325 [1].GM1", ReadFile(RealSave("podolinskye_782.GM1"))},
                                                  {"Morvasket unstored save 1.GM1", damaged}}));
    const std::string folder = saves.Path().string() + "/";
    EXPECT_EQ(watcher.Err(), "morvasket-watch: Cannot unpack the save \"" + folder +
                                 "temp.gz\": its data is damaged or cut short (invalid compressed data: invalid block type). The save stays "
                                 "in \"" + folder + "temp.gz\".\n"
                                 "morvasket-watch: the unstored save \"" + folder +
                                 "temp.gz\" that an earlier capture left is kept as \"" + folder +
                                 "Morvasket unstored save 1.GM1\"\n"
                                 "morvasket-watch: capture ended: the game ended with status 0\n");
}

TEST_F(WatchWrapper, AGameThatWritesNothingEndsTheWrapperAtOnceWithItsStatus) {
    WatchProcess watcher(Wrapper({"sh", "-c", "exit 0"}), logs.Path());
    EXPECT_EQ(watcher.WaitForExit(3s), 0) << watcher.Err();
    EXPECT_TRUE(Names(saves.Path()).empty());
}

TEST_F(WatchWrapper, AGameEndedBySignalGivesTheShellsStatus) {
    WatchProcess watcher(Wrapper({"sh", "-c", "kill -KILL $$"}), logs.Path());
    EXPECT_EQ(watcher.WaitForExit(), 128 + SIGKILL) << watcher.Err();
}

TEST_F(WatchWrapper, AGameThatCannotBeStartedGivesTheShellsStatus) {
    WriteFile(logs / "not-executable", "#!/bin/sh\n");
    const struct {
        std::string command;
        int status;
        std::string cause;
    } cases[] = {{(logs / "no-such-game").string(), 127, "No such file or directory"},
                 {(logs / "not-executable").string(), 126, "Permission denied"}};
    for (const auto& c : cases) {
        WatchProcess watcher(Wrapper({c.command}), logs.Path());
        EXPECT_EQ(watcher.WaitForExit(), c.status);
        EXPECT_EQ(watcher.Err(), "morvasket-watch: Cannot start the game \"" + c.command + "\": " + c.cause + "\n"
                                 "morvasket-watch: capture ended: the game could not be started\n");
    }
}

TEST_F(WatchWrapper, SigtermIsPassedOnToTheGame) {
    // The game notes the signal in a file and ends with a status of its own.
    // The signal comes once the game has set its trap: on a loaded machine a
    // fixed pause may end before the game has even started.
    const std::string noted = (logs / "noted").string();
    const fs::path ready = logs / "ready";
    WatchProcess watcher(Wrapper({"sh", "-c",
                                  "trap 'echo TERM > \"$0\"; exit 5' TERM; : > \"$1\"; while :; do sleep 0.05; done",
                                  noted, ready.string()}),
                         logs.Path());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(ready); }, 10s)) << watcher.Err();
    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.WaitForExit(), 5) << watcher.Err();
    EXPECT_EQ(ReadFile(noted), "TERM\n");
}

}  // namespace
}  // namespace morvasket::watchtest

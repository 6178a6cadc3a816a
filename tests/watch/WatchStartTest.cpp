// The watcher's start: what would halt its capture at the first save, and
// that its command line lets through, ends it with status 2 before anything
// is taken; a launch wrapper then starts the game without capture.
#include <gtest/gtest.h>

#include <string>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

struct Refused {
    const char* name;
    std::string prefix;
    const char* says;  // what the refusal says after the prefix
};

class WatchStart : public ::testing::TestWithParam<Refused> {
protected:
    TempFolder saves;
    TempFolder logs;
};

TEST_P(WatchStart, ARefusedCaptureEndsTheWatcherBeforeItTakesAnything) {
    const fs::path source = saves / "AUTOSAVE.GM1";
    WriteFile(source, ReadFile(RealSave("podolinskye_782.GM1")));
    WatchProcess watcher({kTestPeriod, "--prefix", GetParam().prefix, source.string()}, logs.Path());
    ASSERT_EQ(watcher.WaitForExit(), 2) << watcher.Err();
    const std::string refusal = "morvasket-watch: Cannot start capture: the prefix \"" + GetParam().prefix + "\" ";
    EXPECT_EQ(watcher.Err().rfind(refusal, 0), 0u) << watcher.Err();
    EXPECT_NE(watcher.Err().find(GetParam().says), std::string::npos) << watcher.Err();
    EXPECT_EQ(Names(saves.Path()), std::vector<std::string>{"AUTOSAVE.GM1"});
    EXPECT_EQ(watcher.Out(), "");
}

// A wrapper never keeps the player from the game: the refusal is told, and
// the game runs without capture and gives the status.
TEST_P(WatchStart, ARefusedCaptureStillStartsTheGameWithoutCapture) {
    const fs::path source = saves / "AUTOSAVE.GM1";
    const fs::path started = logs / "game-started";
    WatchProcess watcher({kTestPeriod, "--prefix", GetParam().prefix, source.string(), "--", "sh", "-c",
                          "touch \"$1\"; cp \"$2\" \"$3\"; exit 6", "game", started.string(),
                          RealSave("podolinskye_782.GM1").string(), source.string()},
                         logs.Path());
    ASSERT_EQ(watcher.WaitForExit(), 6) << watcher.Err();
    const std::string refusal = "morvasket-watch: Cannot start capture: the prefix \"" + GetParam().prefix + "\" ";
    const std::string err = watcher.Err();
    EXPECT_EQ(err.rfind(refusal, 0), 0u) << err;
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    const std::string last = "\nmorvasket-watch: starting the game without capture\n"
                             "morvasket-watch: capture ended: the game ended with status 6\n";
    ASSERT_GE(err.size(), last.size());
    EXPECT_EQ(err.substr(err.size() - last.size()), last) << err;
    EXPECT_TRUE(fs::exists(started)) << "the game was not started";
    EXPECT_EQ(Names(saves.Path()), std::vector<std::string>{"AUTOSAVE.GM1"}) << "nothing was taken";
    EXPECT_EQ(watcher.Out(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, WatchStart,
    ::testing::Values(
        // Linux allows 255 bytes for a name: the prefix, a blank, a name core of
        // up to 57 characters and ".GM1" leave 193 for the prefix.
        Refused{"TooLongForAName", std::string(194, 'p'),
                "it can have at most 193, or a stored save's name could be longer than the system allows"},
        Refused{"WithAControlCharacter", "Game\tone", "holds a character that file names cannot hold"}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest prefix that fits starts the capture and the game as ever.
TEST(WatchStartEdge, ThePrefixThatJustFitsIsTaken) {
    TempFolder saves;
    TempFolder logs;
    const fs::path started = logs / "game-started";
    WatchProcess watcher({kTestPeriod, "--prefix", std::string(193, 'p'), (saves / "AUTOSAVE.GM1").string(), "--",
                          "touch", started.string()},
                         logs.Path());
    ASSERT_EQ(watcher.WaitForExit(), 0) << watcher.Err();
    EXPECT_TRUE(fs::exists(started));
    EXPECT_EQ(watcher.Err(), "morvasket-watch: capture ended: the game ended with status 0\n");
}

}  // namespace
}  // namespace morvasket::watchtest

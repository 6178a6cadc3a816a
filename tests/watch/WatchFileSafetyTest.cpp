// Saves the game is still writing, and one watcher per folder: a save written
// in pieces, one left empty a while, one rewritten in place while a capture
// runs, each stored whole and once; a second watcher of the folder refused,
// and as a launch wrapper still starting the game. A save file that is a
// symbolic link to a private file: never followed, and said.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

std::string UsageLines() {
    return "Usage: morvasket-watch [OPTION]... SAVE_FILE [-- GAME_COMMAND [ARG]...]\n"
           "       morvasket-watch --find [FOLDER]...\n"
           "Try 'morvasket-watch --help' for more information.\n";
}

class WatchFileSafety : public ::testing::Test {
protected:
    TempFolder saves;
    TempFolder logs;
    fs::path Source() const { return saves / "AUTOSAVE.GM1"; }
};

TEST_F(WatchFileSafety, ASaveIsTakenOnlyOnceTheGameHasClosedIt) {
    const std::string first = ReadFile(RealSave("podolinskye_782.GM1"));
    const std::string second = ReadFile(RealSave("justguest_hotseat2.GM2"));
    const std::string overwritten = ReadFile(RealSave("codingdawn_AUTOSAVE.GM1"));
    const std::string rewrite = ReadFile(RealSave("podolinskye_NEWGAME1.GM2"));
    // The pause inside each capture lets the rewrite below begin while a capture runs.
    WatchProcess watcher({kTestPeriod, "--tick-delay-ms=1000", "--verbose", "--prefix", "Game", Source().string()},
                         logs.Path());

    // In pieces, each pause longer than the period.
    WriteLikeTheGame(Source(), first, 5, 500ms);
    ASSERT_TRUE(watcher.WaitForOut("  Game 325 [1].GM1\n")) << watcher.Err();

    // Left empty for several periods first.
    WriteLikeTheGame(Source(), second, 3, 400ms, 1000ms);
    ASSERT_TRUE(watcher.WaitForOut("  Game 314.GM1\n")) << watcher.Err();

    // Written whole, then rewritten in place once the capture of it runs: the
    // game's new save replaces the old one, and the new one is what is taken.
    const std::size_t capturesBefore = Occurrences(watcher.Err(), "unpacking...");
    PutWhole(Source(), overwritten, logs.Path());
    ASSERT_TRUE(WaitUntil([&] { return Occurrences(watcher.Err(), "unpacking...") > capturesBefore; }, 20s))
        << watcher.Err();
    WriteLikeTheGame(Source(), rewrite, 4, 400ms);
    ASSERT_TRUE(watcher.WaitForOut("  Game 144 [2].GM1\n")) << watcher.Err();

    watcher.Signal(SIGTERM);
    ASSERT_EQ(watcher.WaitForExit(), 0) << watcher.Err();
    EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{{"Game 325 [1].GM1", first},
                                                                          {"Game 314.GM1", second},
                                                                          {"Game 144 [2].GM1", rewrite}}));
    const std::string out = watcher.Out();
    for (const char* name : {"  Game 325 [1].GM1\n", "  Game 314.GM1\n", "  Game 144 [2].GM1\n"}) {
        EXPECT_EQ(Occurrences(out, name), 1u) << name << out;
    }
    EXPECT_EQ(Occurrences(out, "\n"), 3u) << out;
    EXPECT_EQ(watcher.Err().find("Cannot"), std::string::npos) << watcher.Err();
}

// A writer the watcher cannot see, as in a Flatpak sandbox: the watcher runs
// in a PID namespace of its own, whose /proc does not show this test, which
// writes the save. The game pauses 12 s inside the save, its stream short all
// the while: the watcher waits (put back where the game writes it, no halt),
// stores the save whole once it is complete, and the next one too.
TEST_F(WatchFileSafety, AHiddenWriterPausingInsideASaveLeavesItWholeAndTheNextToo) {
    if (::system("unshare --user --map-root-user --pid --fork --mount-proc true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no PID namespace can be made here (unshare --user --pid)";
    }
    const std::string paused = ReadFile(RealSave("podolinskye_782.GM1"));
    const std::string next = ReadFile(RealSave("justguest_hotseat2.GM2"));
    WatchProcess watcher({kTestPeriod, "--verbose", "--prefix", "Game", Source().string()}, logs.Path(), {},
                         {"unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc", "--kill-child"});
    ASSERT_TRUE(watcher.WaitForErr("watching \"")) << watcher.Err();

    {
        const int fd = ::open(Source().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::size_t half = paused.size() / 2;
        ASSERT_EQ(::write(fd, paused.data(), half), static_cast<ssize_t>(half));
        std::this_thread::sleep_for(12s);
        ASSERT_EQ(::write(fd, paused.data() + half, paused.size() - half), static_cast<ssize_t>(paused.size() - half));
        ::close(fd);
    }
    ASSERT_TRUE(watcher.WaitForOut("  Game 325 [1].GM1\n", 30s)) << watcher.Err();
    WriteLikeTheGame(Source(), next, 4, 100ms);
    ASSERT_TRUE(watcher.WaitForOut("  Game 314.GM1\n", 30s)) << watcher.Err();

    EXPECT_EQ(Contents(saves.Path()),
              (std::map<std::string, std::string>{{"Game 325 [1].GM1", paused}, {"Game 314.GM1", next}}));
    EXPECT_EQ(watcher.Err().find("Cannot"), std::string::npos) << watcher.Err();
}

// The second watcher of a folder is told who watches it. Alone it ends with
// status 2; as a wrapper it starts the game without capture, and the first
// watcher takes every save the game writes, each once, under its own name.
TEST_F(WatchFileSafety, OneWatcherPerFolder) {
    WatchProcess first({kTestPeriod, "--verbose", "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(first.WaitForErr("watching \"")) << first.Err();
    const std::string refusal = "morvasket-watch: the folder \"" + saves.Path().string() +
                                "\" is watched already by process " + std::to_string(first.Pid()) +
                                " (morvasket-watch)\n";

    // Another save file of the same folder counts too.
    WatchProcess alone({kTestPeriod, (saves / "OTHER.GM2").string()}, logs.Path());
    EXPECT_EQ(alone.WaitForExit(), 2) << alone.Err();
    EXPECT_EQ(alone.Err(), refusal + "morvasket-watch: capture ended: capture could not start\n");

    const std::vector<fs::path> files{RealSave("podolinskye_782.GM1"), RealSave("justguest_hotseat2.GM2"),
                                      RealSave("codingdawn_AUTOSAVE.GM1"), RealSave("podolinskye_NEWGAME1.GM2"),
                                      RealSave("podolinskye_rt.GM1")};
    // The stand-in game writes each save whole and waits until it was taken.
    std::string script = "set -e\n";
    for (const auto& file : files) {
        script += "cp \"" + file.string() + "\" \"$1.part\"\nmv \"$1.part\" \"$2\"\n"
                  "while [ -e \"$2\" ]; do sleep 0.05; done\n";
    }
    script += "exit 5\n";
    WatchProcess wrapper({kTestPeriod, "--prefix", "Game", Source().string(), "--", "sh", "-c", script, "stand-in",
                          (logs / "save").string(), Source().string()},
                         logs.Path());
    ASSERT_EQ(wrapper.WaitForExit(60s), 5) << wrapper.Err();
    EXPECT_EQ(wrapper.Err(), refusal + "morvasket-watch: starting the game without capture\n"
                                       "morvasket-watch: capture ended: the game ended with status 5\n");
    EXPECT_EQ(wrapper.Out(), "");

    first.Signal(SIGTERM);
    ASSERT_EQ(first.WaitForExit(), 0) << first.Err();
    const std::map<std::string, std::string> expected{
        {"Game 325 [1].GM1", ReadFile(files[0])}, {"Game 314.GM1", ReadFile(files[1])},
        {"Game 116.GM1", ReadFile(files[2])},     {"Game 144 [2].GM1", ReadFile(files[3])},
        {"Game 213 [3].GM1", ReadFile(files[4])}};
    EXPECT_EQ(Contents(saves.Path()), expected);
    EXPECT_EQ(Occurrences(first.Out(), "\n"), expected.size()) << first.Out();

    // Once the first watcher has ended, the folder is free again.
    WatchProcess next({kTestPeriod, "--prefix", "Game", Source().string(), "--", "sh", "-c", "exit 4"}, logs.Path());
    EXPECT_EQ(next.WaitForExit(), 4) << next.Err();
    EXPECT_EQ(next.Err(), "morvasket-watch: capture ended: the game ended with status 4\n");
}

// A wrapper never keeps the player from the game: a command line it cannot
// use is told, and the game starts all the same and gives the status.
TEST_F(WatchFileSafety, AWrapperWithABadCommandLineStillStartsTheGame) {
    const fs::path started = logs / "game-started";
    const std::vector<std::string> game{"--", "sh", "-c", "touch \"$1\"; exit 3", "game", started.string()};
    const struct {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"--frobnicate", Source().string()}, "morvasket-watch: unrecognized option '--frobnicate'\n"},
        {{(saves / "no such folder" / "AUTOSAVE.GM1").string()},
         "morvasket-watch: the folder of SAVE_FILE does not exist: '" + (saves / "no such folder").string() + "'\n"},
    };
    for (const auto& c : cases) {
        fs::remove(started);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), game.begin(), game.end());
        WatchProcess wrapper(args, logs.Path());
        EXPECT_EQ(wrapper.WaitForExit(), 3) << wrapper.Err();
        EXPECT_TRUE(fs::exists(started)) << c.firstLine;
        EXPECT_EQ(wrapper.Err(), c.firstLine + UsageLines() + "morvasket-watch: starting the game without capture\n" +
                                     "morvasket-watch: capture ended: the game ended with status 3\n");
    }
    EXPECT_TRUE(Names(saves.Path()).empty());
}

// The private file a symbolic link in the save's place points to. It holds
// a real save, so that a capture that followed the link would store it.
class WatchLinkedSave : public WatchFileSafety {
protected:
    WatchLinkedSave() {
        WriteFile(secret, ReadFile(RealSave("podolinskye_782.GM1")));
        ::chmod(secret.c_str(), 0600);
    }

    // No file of the save's folder holds the private file's bytes, packed or
    // unpacked, and the link is all there is.
    void ExpectNothingCopied() {
        EXPECT_EQ(Names(saves.Path()), std::vector<std::string>{"AUTOSAVE.GM1"});
        EXPECT_TRUE(fs::is_symlink(Source()));
        EXPECT_EQ(fs::read_symlink(Source()), secret);
    }

    TempFolder home;
    fs::path secret = home / "secret";
};

TEST_F(WatchLinkedSave, ALinkedSaveFileIsRefusedAtStartAndTheGameRunsWithoutCapture) {
    fs::create_symlink(secret, Source());
    const std::string refusal = "morvasket-watch: Cannot start capture: the save file \"" + Source().string() +
                                "\" is a symbolic link. Morvasket takes only the file itself, never the one a link "
                                "points to, which could be any file of yours. Choose the save file itself, or put the "
                                "save file in the link's place, then start the capture again.\n";
    {
        WatchProcess watcher({kTestPeriod, "--unpack", "--prefix", "Game", Source().string()}, logs.Path());
        ASSERT_EQ(watcher.WaitForExit(), 2) << watcher.Err();
        EXPECT_EQ(watcher.Err(), refusal + "morvasket-watch: capture ended: capture could not start\n");
    }
    ExpectNothingCopied();

    const fs::path started = logs / "game-started";
    WatchProcess wrapper({kTestPeriod, "--unpack", "--prefix", "Game", Source().string(), "--", "touch",
                          started.string()},
                         logs.Path());
    ASSERT_EQ(wrapper.WaitForExit(), 0) << wrapper.Err();
    EXPECT_EQ(wrapper.Err(), refusal + "morvasket-watch: starting the game without capture\n"
                                       "morvasket-watch: capture ended: the game ended with status 0\n");
    EXPECT_TRUE(fs::exists(started));
    ExpectNothingCopied();
}

// Made a link after Start: the capture does not follow it, and does not
// fall silent either: it says so and stops.
TEST_F(WatchLinkedSave, ASaveFileThatBecomesALinkIsSaidAndNotFollowed) {
    for (const bool unpack : {false, true}) {
        SCOPED_TRACE(unpack ? "--unpack" : "packed");
        fs::remove(Source());
        std::vector<std::string> args{kTestPeriod, "--verbose", "--prefix", "Game", Source().string()};
        if (unpack) {
            args.insert(args.begin(), "--unpack");
        }
        WatchProcess watcher(args, logs.Path());
        ASSERT_TRUE(watcher.WaitForErr("watching")) << watcher.Err();
        fs::create_symlink(secret, Source());
        ASSERT_EQ(watcher.WaitForExit(), 1) << watcher.Err();
        EXPECT_NE(watcher.Err().find("morvasket-watch: The source file \"" + Source().string() +
                                     "\" has become a symbolic link and is left untouched: the capture never takes the "
                                     "file a link points to. Put the save file itself in the link's place, then start "
                                     "the capture again.\n"),
                  std::string::npos)
            << watcher.Err();
        ExpectNothingCopied();
    }
}

}  // namespace
}  // namespace morvasket::watchtest

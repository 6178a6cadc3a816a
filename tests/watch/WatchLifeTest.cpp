// The watcher's life as a process: the game's processes outliving a launcher
// that exits early, the one line that says why capture ended, the log, the
// desktop notice of a save not stored, and SIGHUP with and without nohup.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

class WatchLife : public ::testing::Test {
protected:
    TempFolder saves;
    TempFolder logs;
    fs::path Source() const { return saves / "AUTOSAVE.GM1"; }
    fs::path Log() const { return logs / "state" / "morvasket" / "watch.log"; }

    std::vector<std::string> Wrapper(const std::vector<std::string>& game) const {
        std::vector<std::string> args{kTestPeriod, "--prefix", "Game", Source().string(), "--"};
        args.insert(args.end(), game.begin(), game.end());
        return args;
    }

    // Shell words that put `save` whole at the source, as the game does.
    std::string WriteSave(const fs::path& save) const {
        return "cp '" + save.string() + "' '" + (logs / "part").string() + "'; mv '" + (logs / "part").string() +
               "' '" + Source().string() + "'";
    }

    // A notify-send on a PATH of its own that notes its words in "notices" and
    // then lingers, as one with no notification service to answer it may.
    std::map<std::string, std::string> DesktopWithNotifySend() const {
        fs::create_directories(logs / "bin");
        const fs::path program = logs / "bin" / "notify-send";
        std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + (logs / "notices").string() +
                                      "'\necho >> '" + (logs / "notices").string() + "'\nexec sleep 30\n";
        ::chmod(program.c_str(), 0755);
        return {{"DISPLAY", ":0"}, {"PATH", (logs / "bin").string() + ":/usr/bin:/bin"}};
    }

    void WriteDamagedSave(const fs::path& path) const { WriteFile(path, DamagedSave("codingdawn_roe.CGM")); }
};

// A launcher that starts the game in the background and exits at once: the
// watch goes on, the game's saves are stored, and the wrapper ends with the
// launcher's status once the last of the game's processes has ended.
TEST_F(WatchLife, AGameLeftRunningByAnEarlyLauncherIsWatchedToItsEnd) {
    const std::string save = "sleep 1; " + WriteSave(RealSave("podolinskye_782.GM1")) + "; while [ -e '" +
                             Source().string() + "' ]; do sleep 0.05; done; " +
                             WriteSave(RealSave("justguest_hotseat2.GM2")) + "; sleep 0.6";
    const struct {
        const char* name;
        std::string launcher;
    } cases[] = {
        {"in the background", "(" + save + ") & exit 3"},
        // Detached twice over, as a daemon: its parent ends before it does.
        {"detached twice", "( (" + save + ") & ) ; exit 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(saves.Path());
        fs::create_directories(saves.Path());
        WatchProcess watcher(Wrapper({"sh", "-c", c.launcher}), logs.Path());
        ASSERT_EQ(watcher.WaitForExit(), 3) << watcher.Err();
        EXPECT_EQ(Contents(saves.Path()),
                  (std::map<std::string, std::string>{{"Game 325 [1].GM1", ReadFile(RealSave("podolinskye_782.GM1"))},
                                                      {"Game 314.GM1", ReadFile(RealSave("justguest_hotseat2.GM2"))}}));
        EXPECT_EQ(watcher.Err(), "morvasket-watch: capture ended: the game ended with status 3, and the processes it "
                                 "left running have ended\n");
    }
}

TEST_F(WatchLife, TheWrapperWaitsForTheLastProcessOfTheGame) {
    const fs::path done = logs / "done";
    WatchProcess watcher(Wrapper({"sh", "-c", "(sleep 1.5; touch '" + done.string() + "') & exit 0"}), logs.Path());
    EXPECT_FALSE(watcher.WaitForExit(1s).has_value()) << "ended while the game's process ran";
    ASSERT_EQ(watcher.WaitForExit(), 0) << watcher.Err();
    EXPECT_TRUE(fs::exists(done));
}

// A signal to the wrapper after the launcher ended goes to the game's
// processes it left running, which end on it; the wrapper ends with them.
TEST_F(WatchLife, ASignalAfterTheLauncherEndedGoesToWhatItLeftRunning) {
    WatchProcess watcher(Wrapper({"sh", "-c", "sleep 30 & exit 6"}), logs.Path());
    ASSERT_FALSE(watcher.WaitForExit(600ms).has_value());
    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.WaitForExit(5s), 6) << watcher.Err();
}

// The line that says why capture ended, for each way it ends.
TEST_F(WatchLife, OneLineSaysWhyCaptureEnded) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        WatchProcess watcher({kTestPeriod, Source().string()}, logs.Path());
        std::this_thread::sleep_for(300ms);
        watcher.Signal(signal);
        ASSERT_EQ(watcher.WaitForExit(), 0) << signal;
        EXPECT_EQ(watcher.Err(), std::string("morvasket-watch: capture ended: stopped by ") +
                                     (signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP") + "\n");
    }
    {
        WatchProcess watcher(Wrapper({"sh", "-c", "exit 9"}), logs.Path());
        ASSERT_EQ(watcher.WaitForExit(), 9);
        EXPECT_EQ(watcher.Err(), "morvasket-watch: capture ended: the game ended with status 9\n");
    }
    {
        WatchProcess watcher(Wrapper({(logs / "no-such-game").string()}), logs.Path());
        ASSERT_EQ(watcher.WaitForExit(), 127);
        const std::string err = watcher.Err();
        EXPECT_NE(err.find("\nmorvasket-watch: capture ended: the game could not be started\n"), std::string::npos)
            << err;
    }
    {
        WatchProcess watcher({kTestPeriod, "--prefix", "a\tb", Source().string()}, logs.Path());
        ASSERT_EQ(watcher.WaitForExit(), 2);
        const std::string err = watcher.Err();
        EXPECT_EQ(err.substr(err.rfind("morvasket-watch: ")), "morvasket-watch: capture ended: capture could not start\n")
            << err;
    }
}

// Each start and end, each stored save and each error with its full text.
TEST_F(WatchLife, TheLogKeepsStartsEndsStoredSavesAndErrors) {
    PutWhole(Source(), ReadFile(RealSave("podolinskye_782.GM1")), logs.Path());
    {
        WatchProcess watcher({kTestPeriod, "--prefix", "Game", Source().string()}, logs.Path());
        ASSERT_TRUE(watcher.WaitForOut("Game 325 [1].GM1")) << watcher.Err();
        WriteDamagedSave(Source());
        ASSERT_EQ(watcher.WaitForExit(), 1) << watcher.Err();
    }
    const std::string log = ReadFile(Log());
    const std::string folder = saves.Path().string() + "/";
    const std::string expected[] = {
        "] morvasket-watch " MORVASKET_VERSION " started: watching \"" + Source().string() +
            "\"; stored saves begin with \"Game \"\n",
        "] stored \"Game 325 [1].GM1\"\n",
        "] Cannot unpack the save \"" + folder + "temp.gz\": its data is damaged or cut short (invalid compressed data: invalid block type). "
            "The save stays in \"" + folder + "temp.gz\".\n",
        "] capture ended: a save was not stored (see above)\n",
    };
    std::size_t at = 0;
    for (const std::string& line : expected) {
        const auto found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << log;
        at = found + line.size();
    }
    EXPECT_EQ(at, log.size()) << log;
    struct stat info {};
    ASSERT_EQ(::stat((logs / "state" / "morvasket").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(WatchLife, TheLogGoesWhereXdgStateHomeHomeOrLogSay) {
    const fs::path home = logs / "home";
    fs::create_directories(home);
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::map<std::string, std::string> environment;
        fs::path log;
    } cases[] = {
        {"XDG_STATE_HOME", {}, {{"XDG_STATE_HOME", (logs / "xdg").string()}}, logs / "xdg" / "morvasket" / "watch.log"},
        {"HOME", {}, {{"XDG_STATE_HOME", ""}, {"HOME", home.string()}}, home / ".local/state/morvasket/watch.log"},
        {"--log", {"--log", (logs / "my log.txt").string()}, {}, logs / "my log.txt"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {kTestPeriod, Source().string(), "--", "true"});
        WatchProcess watcher(args, logs.Path(), c.environment);
        ASSERT_EQ(watcher.WaitForExit(), 0) << c.name << watcher.Err();
        const std::string log = ReadFile(c.log);
        EXPECT_NE(log.find(" started: watching"), std::string::npos) << c.name;
        EXPECT_NE(log.find("] capture ended: the game ended with status 0\n"), std::string::npos) << c.name << log;
    }
}

// A refused command line is logged too, in the log --log names if it got that far.
TEST_F(WatchLife, ARefusedCommandLineIsLogged) {
    const struct {
        std::vector<std::string> args;
        fs::path log;
        std::string line;
    } cases[] = {
        {{"--bogus", Source().string()}, Log(), "] the command line is refused: unrecognized option '--bogus'\n"},
        {{"--log", (logs / "chosen.log").string(), (saves / "missing" / "AUTOSAVE.GM1").string()},
         logs / "chosen.log",
         "] the command line is refused: the folder of SAVE_FILE does not exist: '" + (saves / "missing").string() + "'\n"},
    };
    for (const auto& c : cases) {
        WatchProcess watcher(c.args, logs.Path());
        ASSERT_EQ(watcher.WaitForExit(), 2);
        const std::string log = ReadFile(c.log);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}

// A log that cannot be opened is said once, and the capture goes on.
// (That each later line tries it again is WatchLogTest's.)
TEST_F(WatchLife, ALogThatCannotBeOpenedDoesNotStopCapture) {
    const fs::path log = logs / "missing" / "watch.log";
    PutWhole(Source(), ReadFile(RealSave("podolinskye_782.GM1")), logs.Path());
    WatchProcess watcher({kTestPeriod, "--log", log.string(), "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForOut("Game 325 [1].GM1")) << watcher.Err();
    watcher.Signal(SIGTERM);
    ASSERT_EQ(watcher.WaitForExit(), 0);
    EXPECT_EQ(watcher.Err(), "morvasket-watch: cannot open the log \"" + log.string() +
                                 "\": No such file or directory; capture goes on, and the next line tries the "
                                 "log again\n"
                                 "morvasket-watch: capture ended: stopped by SIGTERM\n");
}

// A save not stored shows one notice in a desktop session; a notify-send
// that lingers holds up neither the watcher's end nor the wrapper's.
TEST_F(WatchLife, ASaveNotStoredShowsOneDesktopNoticeNeverWaitedFor) {
    WriteDamagedSave(Source());
    WatchProcess watcher({kTestPeriod, "--prefix", "Game", Source().string()}, logs.Path(), DesktopWithNotifySend());
    // A damaged save is taken at once, and its unpack fails.
    ASSERT_EQ(watcher.WaitForExit(10s), 1) << watcher.Err();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(logs / "notices"); }, 5s));
    const std::string folder = saves.Path().string() + "/";
    EXPECT_EQ(ReadFile(logs / "notices"), "--app-name=morvasket-watch|--urgency=critical|--|Morvasket did not store "
                                          "a save|Cannot unpack the save \"" + folder +
                                              "temp.gz\": its data is damaged or cut short (invalid compressed data: invalid block type). "
                                              "The save stays in \"" + folder + "temp.gz\".|\n");
}

TEST_F(WatchLife, ALingeringNoticeIsNoProcessOfTheGame) {
    WriteDamagedSave(logs / "damaged.GM1");
    const std::string game = "cp '" + (logs / "damaged.GM1").string() + "' '" + (logs / "part").string() + "'; mv '" +
                             (logs / "part").string() + "' '" + Source().string() + "'; while [ -e '" +
                             Source().string() + "' ]; do sleep 0.05; done; while [ ! -e '" + (logs / "notices").string() +
                             "' ]; do sleep 0.05; done; exit 4";
    WatchProcess watcher(Wrapper({"sh", "-c", game}), logs.Path(), DesktopWithNotifySend());
    // A damaged save is taken at once, and its unpack fails.
    ASSERT_EQ(watcher.WaitForExit(12s), 4) << watcher.Err();
    EXPECT_EQ(Names(saves.Path()), std::vector<std::string>{"temp.gz"});
}

TEST_F(WatchLife, AGameThatCannotStartShowsADesktopNotice) {
    const std::string missing = (logs / "no-such-game").string();
    WatchProcess watcher(Wrapper({missing}), logs.Path(), DesktopWithNotifySend());
    ASSERT_EQ(watcher.WaitForExit(), 127) << watcher.Err();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(logs / "notices"); }, 5s));
    EXPECT_EQ(ReadFile(logs / "notices"), "--app-name=morvasket-watch|--urgency=critical|--|Morvasket cannot start the "
                                          "game|Cannot start the game \"" + missing + "\": No such file or directory|\n");
}

TEST_F(WatchLife, WithoutADesktopSessionNoNoticeIsShown) {
    auto environment = DesktopWithNotifySend();
    environment["DISPLAY"] = "";
    WriteDamagedSave(Source());
    WatchProcess watcher({kTestPeriod, Source().string()}, logs.Path(), environment);
    ASSERT_EQ(watcher.WaitForExit(), 1) << watcher.Err();
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(fs::exists(logs / "notices"));
}

// A game that notes its process id, then runs until told to stop, ending
// with status 4; SIGHUP sent to it directly shows whether it ignores it.
struct HangUpCase {
    const char* name;
    bool underNohup;
    int gameStatus;  // the game's status after SIGHUP of its own
};

class WatchHangUp : public WatchLife, public ::testing::WithParamInterface<HangUpCase> {};

TEST_P(WatchHangUp, SighupIsPassedOnOrStaysIgnoredUnderNohup) {
    const fs::path pidFile = logs / "game.pid";
    const fs::path stop = logs / "stop";
    const std::string game = "echo $$ > '" + pidFile.string() + "'; while [ ! -e '" + stop.string() +
                             "' ]; do sleep 0.05; done; exit 4";
    const std::vector<std::string> launcher =
        GetParam().underNohup ? std::vector<std::string>{"nohup"} : std::vector<std::string>{};
    WatchProcess watcher(Wrapper({"sh", "-c", game}), logs.Path(), {}, launcher);
    ASSERT_TRUE(WaitUntil([&] { return !ReadFile(pidFile).empty(); }, 5s));
    const pid_t gamePid = std::stoi(ReadFile(pidFile));
    std::this_thread::sleep_for(200ms);
    watcher.Signal(SIGHUP);
    if (GetParam().underNohup) {
        // Ignored by the watcher, and so never passed on; ignored by the game too.
        EXPECT_FALSE(watcher.WaitForExit(500ms).has_value());
        ::kill(gamePid, SIGHUP);
        EXPECT_FALSE(watcher.WaitForExit(500ms).has_value()) << "the game ended on SIGHUP";
        WriteFile(stop, "");
    }
    EXPECT_EQ(watcher.WaitForExit(), GetParam().gameStatus) << watcher.Err();
}

INSTANTIATE_TEST_SUITE_P(Launchers, WatchHangUp,
                         ::testing::Values(HangUpCase{"Plain", false, 128 + SIGHUP},
                                           HangUpCase{"UnderNohup", true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Standalone under nohup, SIGHUP does not end the watcher; SIGTERM does.
TEST_F(WatchLife, UnderNohupSighupDoesNotEndTheWatcher) {
    WatchProcess watcher({kTestPeriod, Source().string()}, logs.Path(), {}, {"nohup"});
    std::this_thread::sleep_for(300ms);
    watcher.Signal(SIGHUP);
    EXPECT_FALSE(watcher.WaitForExit(600ms).has_value());
    watcher.Signal(SIGTERM);
    ASSERT_EQ(watcher.WaitForExit(), 0);
    EXPECT_EQ(watcher.Err(), "morvasket-watch: capture ended: stopped by SIGTERM\n");
}

}  // namespace
}  // namespace morvasket::watchtest

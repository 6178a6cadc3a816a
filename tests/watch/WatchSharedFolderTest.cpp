// Another program at work in the watched folder: the Windows program under
// Wine, say, which holds its work files open while it unpacks. The watcher
// takes none of them from under it; it waits within its bound for busy files
// and then stops, naming the process, with every file left where it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

class WatchSharedFolder : public ::testing::Test {
protected:
    TempFolder saves;
    TempFolder logs;
    fs::path Source() const { return saves / "AUTOSAVE.GM1"; }

    // A process that holds `files` open for reading, as another unpack does,
    // until it is killed.
    pid_t HoldOpen(const std::vector<fs::path>& files) {
        std::string script;
        int descriptor = 3;
        for (std::size_t i = 0; i < files.size(); ++i) {
            script += "exec " + std::to_string(descriptor++) + "<\"$" + std::to_string(i + 1) + "\"; ";
        }
        const fs::path ready = logs / "ready";
        script += ": > \"" + ready.string() + "\"; exec sleep 60";
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<std::string> words{"sh", "-c", script, "holder"};
            for (const auto& file : files) {
                words.push_back(file.string());
            }
            std::vector<char*> argv;
            for (auto& word : words) {
                argv.push_back(word.data());
            }
            argv.push_back(nullptr);
            ::execvp("sh", argv.data());
            ::_exit(127);
        }
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(ready); }, 5s));
        std::this_thread::sleep_for(50ms);  // the exec of sleep, which keeps the descriptors
        return child;
    }

    static void End(pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
};

TEST_F(WatchSharedFolder, AWorkFileThatAnotherProcessHoldsIsNeverTakenFromIt) {
    const std::string otherUnpack = "another program's unpack under way";
    WriteFile(saves / "temp.gzp", otherUnpack);
    WriteFile(saves / "temp.gz", ReadFile(RealSave("podolinskye_782.GM1")));
    const pid_t holder = HoldOpen({saves / "temp.gzp", saves / "temp.gz"});
    const std::string save = ReadFile(RealSave("justguest_AUTOSAVE.GM1"));
    PutWhole(Source(), save, logs.Path());

    WatchProcess watcher({kTestPeriod, "--prefix", "Game", Source().string()}, logs.Path());
    const auto status = watcher.WaitForExit(20s);
    End(holder);

    ASSERT_EQ(status, 1) << watcher.Err();
    EXPECT_NE(watcher.Err().find("Process " + std::to_string(holder) + " (sleep) has it open"), std::string::npos)
        << watcher.Err();
    // Nothing of the other program's was removed or renamed, and the game's
    // save was not taken either.
    EXPECT_EQ(ReadFile(saves / "temp.gzp"), otherUnpack);
    EXPECT_EQ(ReadFile(saves / "temp.gz"), ReadFile(RealSave("podolinskye_782.GM1")));
    EXPECT_EQ(ReadFile(Source()), save);
    EXPECT_EQ(Names(saves.Path()), (std::vector<std::string>{"AUTOSAVE.GM1", "temp.gz", "temp.gzp"}));
}

// Once the other program lets go, its leftovers are the watcher's to clear,
// as any stale work file is: the save it left is kept aside, never lost.
TEST_F(WatchSharedFolder, WorkFilesLetGoOfAreClearedAsEver) {
    WriteFile(saves / "temp.gzp", "scratch");
    const pid_t holder = HoldOpen({saves / "temp.gzp"});
    PutWhole(Source(), ReadFile(RealSave("justguest_AUTOSAVE.GM1")), logs.Path());

    WatchProcess watcher({kTestPeriod, "--prefix", "Game", Source().string()}, logs.Path());
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(fs::exists(saves / "temp.gzp")) << "taken from the other program";
    End(holder);

    ASSERT_TRUE(WaitUntil([&] { return fs::exists(saves / "Game 216.GM1"); }, 15s)) << watcher.Err();
    EXPECT_FALSE(fs::exists(saves / "temp.gzp"));
}

}  // namespace
}  // namespace morvasket::watchtest

// The folder watch under Wine: the folders asked for are watched side by
// side (the save's folder and its twin in the virtual store), a change in
// either is told, a folder that is not there yet is watched once it is, and
// one watched already stays armed when the watch is asked for again.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "shell/FolderWatch.h"

namespace morvasket::shell {
namespace {

using namespace std::chrono_literals;

// Gives each test a folder tree of its own below the temp folder, and takes it away at the end.
// The tests declare it before their FolderWatch, so the watch is destroyed first, before the
// folders are removed.
class Folders {
public:
    Folders() {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // The process id keeps two runs at the same time apart. Tests of one run share the name,
        // so each relies on the one before having cleaned up.
        root_ = std::string(temp) + "morvasket-watch-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(root_.c_str(), nullptr);
    }
    // RemoveDirectoryA takes only an empty folder, hence files first, then subfolders, then the
    // root. A test that uses a new folder or file name must add it to these lists, or the tree
    // stays behind.
    ~Folders() {
        for (const char* folder : {"save", "twin"}) {
            for (const char* file : {"AUTOSAVE.GM1", "AUTOSAVE.CGM"}) {
                ::DeleteFileA((root_ + folder + "\\" + file).c_str());
            }
            ::RemoveDirectoryA((root_ + folder).c_str());
        }
        ::RemoveDirectoryA(root_.c_str());
    }
    std::string Make(const std::string& name) const {
        ::CreateDirectoryA((root_ + name).c_str(), nullptr);
        return Path(name);
    }
    // Builds the name only and creates nothing, so a test can ask for a folder that is not there
    // yet.
    std::string Path(const std::string& name) const { return root_ + name + "\\"; }

private:
    std::string root_;
};

bool SignalledWithin(const FolderWatch& watch, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (watch.Signalled()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    // One last look, for a signal that came during the final sleep. A false answer always takes
    // the whole limit.
    return watch.Signalled();
}

// The temporary stream is closed at the end of the statement, so the file is no longer held open
// on return.
void Write(const std::string& path) { std::ofstream(path, std::ios::binary) << "save"; }

TEST(FolderWatch, AChangeInEitherFolderIsTold) {
    Folders folders;
    const std::string save = folders.Make("save");
    const std::string twin = folders.Make("twin");
    FolderWatch watch;
    ASSERT_TRUE(watch.Watch({save, twin}));
    EXPECT_EQ(watch.Handles().size(), 2u);
    EXPECT_FALSE(watch.Signalled());

    Write(twin + "AUTOSAVE.GM1");
    EXPECT_TRUE(SignalledWithin(watch, 3s)) << "a save written into the twin";
    watch.Rearm();
    EXPECT_TRUE(watch.Watching());
    // Quiet after rearming shows that the signal expected next comes from the second write and is
    // not left over from the twin's.
    EXPECT_FALSE(SignalledWithin(watch, 200ms));

    Write(save + "AUTOSAVE.CGM");
    EXPECT_TRUE(SignalledWithin(watch, 3s)) << "a save written into the folder itself";
}

TEST(FolderWatch, AFolderNotThereYetIsWatchedOnceItIs) {
    Folders folders;
    const std::string save = folders.Make("save");
    const std::string twin = folders.Path("twin");
    FolderWatch watch;
    EXPECT_FALSE(watch.Watch({save, twin}));
    EXPECT_EQ(watch.Handles().size(), 1u) << "the folder that is there is watched all the same";
    // Taken while the save's folder alone is watched, so this handle can only be its own.
    const HANDLE kept = watch.Handles().front();

    folders.Make("twin");
    EXPECT_TRUE(watch.Watch({save, twin}));
    ASSERT_EQ(watch.Handles().size(), 2u);
    EXPECT_EQ(watch.Handles().front(), kept) << "the folder watched already stays armed";
    Write(twin + "AUTOSAVE.GM1");
    EXPECT_TRUE(SignalledWithin(watch, 3s));
}

TEST(FolderWatch, AnotherFolderReplacesTheWatch) {
    Folders folders;
    const std::string save = folders.Make("save");
    const std::string twin = folders.Make("twin");
    FolderWatch watch;
    ASSERT_TRUE(watch.Watch({save, twin}));
    ASSERT_TRUE(watch.Watch({twin}));
    EXPECT_EQ(watch.Handles().size(), 1u);
    Write(save + "AUTOSAVE.GM1");
    EXPECT_FALSE(SignalledWithin(watch, 300ms)) << "the folder no longer asked for is not watched";
    watch.Stop();
    EXPECT_FALSE(watch.Watching());
    EXPECT_TRUE(watch.Handles().empty());
}

}  // namespace
}  // namespace morvasket::shell

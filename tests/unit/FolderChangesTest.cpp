// The save folder's changes through inotify: which changes of which files
// count, that one Take reads all that came (so a poll on the descriptor does
// not come back at once again), the end of the watch with its folder, a
// folder's own entry watched in its parent, and a folder that cannot be
// watched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/FolderChanges.h"
#include "platform/posix/UniqueFd.h"

namespace morvasket::posix {
namespace {

namespace fs = std::filesystem;

class FolderChangesTest : public ::testing::Test {
protected:
    FolderChangesTest() {
        std::string pattern = (fs::temp_directory_path() / "morvasket-changes.XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        source = folder + "/AUTOSAVE.GM1";
    }
    ~FolderChangesTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static void Write(const std::string& path, const std::string& data) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    }

    // Whether the descriptor has something to read now.
    static bool Ready(const FolderChanges& changes) {
        pollfd ready{changes.Descriptor(), POLLIN, 0};
        return ::poll(&ready, 1, 0) == 1;
    }

    // An act and whether the watch tells of it.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool counts;
    };

    // Each step in turn, and what one Take then tells: all that came was read.
    static void ExpectEachTold(FolderChanges& changes, const std::vector<Step>& steps) {
        ASSERT_TRUE(changes.Watching()) << changes.Unavailable();
        for (const auto& step : steps) {
            step.act();
            const FolderChanges::Taken taken = changes.Take();
            EXPECT_EQ(taken.fileChanged, step.counts) << step.what;
            EXPECT_FALSE(taken.watchEnded) << step.what;
            EXPECT_FALSE(Ready(changes)) << step.what << ": all was read";
        }
    }

    std::string folder;
    std::string source;
};

// The steps of a capture and of the game's next save, one after another.
TEST_F(FolderChangesTest, TellsWhatTheGameDoesToTheSaveFileAndNothingElse) {
    Write(source, "old");
    UniqueFd held;
    const std::vector<Step> steps = {
        {"written in place and closed", [&] { Write(source, "new"); }, true},
        {"only read", [&] { std::ifstream(source).get(); }, false},
        {"moved away, as the capture takes it", [&] { fs::rename(source, folder + "/temp.gz"); }, false},
        {"made anew and still open",
         [&] { held.reset(::open(source.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)); }, true},
        {"written while open", [&] { ASSERT_EQ(::write(held.get(), "data", 4), 4); }, false},
        {"closed after writing", [&] { held.reset(); }, true},
        {"another file written", [&] { Write(folder + "/Game 116.GM1", "stored"); }, false},
        {"another file removed", [&] { fs::remove(folder + "/temp.gz"); }, false},
        {"a file of a longer name written", [&] { Write(folder + "/AUTOSAVE.GM1.part", "x"); }, false},
        {"a file renamed over the save", [&] { fs::rename(folder + "/AUTOSAVE.GM1.part", source); }, true},
    };
    FolderChanges changes(folder, "AUTOSAVE.GM1");
    ExpectEachTold(changes, steps);
}

// More events than one read takes, none of them of the save: one Take reads
// them all; the save's change among them is still told.
TEST_F(FolderChangesTest, OneTakeReadsEveryEventThatCame) {
    FolderChanges changes(folder, "AUTOSAVE.GM1");
    ASSERT_TRUE(changes.Watching()) << changes.Unavailable();
    for (int i = 0; i < 300; ++i) {
        Write(folder + "/a stored save with a long name, number " + std::to_string(i) + ".GM1", "x");
    }
    Write(source, "save");
    ASSERT_TRUE(Ready(changes));
    EXPECT_TRUE(changes.Take().fileChanged);
    EXPECT_FALSE(Ready(changes));
    EXPECT_FALSE(changes.Take().fileChanged);
}

TEST_F(FolderChangesTest, TheWatchEndsWithItsFolder) {
    const std::string sub = folder + "/saves";
    fs::create_directory(sub);
    FolderChanges changes(sub, "AUTOSAVE.GM1");
    ASSERT_TRUE(changes.Watching()) << changes.Unavailable();
    fs::remove(sub);
    const FolderChanges::Taken taken = changes.Take();
    EXPECT_TRUE(taken.watchEnded);
    EXPECT_FALSE(changes.Watching());
    EXPECT_EQ(changes.Descriptor(), -1) << "nothing left to poll";

    // A folder made again under the name is not the one watched.
    fs::create_directory(sub);
    Write(sub + "/AUTOSAVE.GM1", "save");
    EXPECT_FALSE(changes.Take().fileChanged);
}

// A folder moved away is no more the folder at the path: its watch ends too,
// also while a descriptor of it is open (the watcher's lock holds one).
TEST_F(FolderChangesTest, TheWatchEndsWhenItsFolderIsMovedAway) {
    const std::string sub = folder + "/saves";
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held open" : "not held");
        fs::create_directory(sub);
        UniqueFd descriptor(held ? ::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
        FolderChanges changes(sub, "AUTOSAVE.GM1");
        ASSERT_TRUE(changes.Watching()) << changes.Unavailable();
        fs::rename(sub, folder + "/saves.old");
        const FolderChanges::Taken taken = changes.Take();
        EXPECT_TRUE(taken.watchEnded);
        EXPECT_FALSE(changes.Watching());
        EXPECT_EQ(changes.Descriptor(), -1);
        // What happens in the folder where it went is no news of the path.
        Write(folder + "/saves.old/AUTOSAVE.GM1", "save");
        EXPECT_FALSE(changes.Take().fileChanged);
        fs::remove_all(folder + "/saves.old");
    }
}

// A folder's own entry, watched in its parent: every coming and going of that
// name counts, also the removal of a folder that a descriptor holds open,
// of which the folder's own watch hears nothing until it is closed.
TEST_F(FolderChangesTest, TellsTheComingAndGoingOfAFoldersEntry) {
    const std::string sub = folder + "/saves";
    UniqueFd held;
    const std::vector<Step> steps = {
        {"made", [&] { fs::create_directory(sub); }, true},
        {"a file written in it", [&] { Write(sub + "/AUTOSAVE.GM1", "save"); }, false},
        {"moved away", [&] { fs::rename(sub, folder + "/saves.old"); }, true},
        {"moved back", [&] { fs::rename(folder + "/saves.old", sub); }, true},
        {"another folder made", [&] { fs::create_directory(folder + "/other"); }, false},
        {"a file of a longer name written", [&] { Write(folder + "/saves.txt", "x"); }, false},
        {"removed while held open",
         [&] {
             held.reset(::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             fs::remove_all(sub);
         },
         true},
        {"made again", [&] { fs::create_directory(sub); }, true},
        {"replaced by another renamed over it",
         [&] {
             fs::create_directory(folder + "/new");
             fs::rename(folder + "/new", sub);
         },
         true},
    };
    FolderChanges changes(folder, "saves", FolderChanges::Counted::ComingAndGoing);
    ExpectEachTold(changes, steps);
}

TEST_F(FolderChangesTest, AFolderThatCannotBeWatchedGivesNoWatchAndSaysWhy) {
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {folder + "/gone", "inotify_add_watch: No such file or directory"},
        {source, "inotify_add_watch: Not a directory"},
    };
    Write(source, "a file, not a folder");
    for (const auto& c : cases) {
        FolderChanges changes(c.path, "AUTOSAVE.GM1");
        EXPECT_FALSE(changes.Watching()) << c.path;
        EXPECT_EQ(changes.Unavailable(), c.why);
        EXPECT_EQ(changes.Descriptor(), -1);
        EXPECT_FALSE(changes.Take().fileChanged);
    }
}

TEST_F(FolderChangesTest, ALocalFolderIsNoRemoteFileSystem) {
    EXPECT_EQ(FolderChanges::RemoteKind(folder), "");
    EXPECT_EQ(FolderChanges::RemoteKind(folder + "/gone"), "");
}

}  // namespace
}  // namespace morvasket::posix

// The walk of --find over real folders: a folder that vanishes or cannot be
// read while the walk is under way is skipped and told, and the walk goes on.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "watch/SaveWalk.h"

namespace morvasket::watch {
namespace {

namespace fs = std::filesystem;

// Each test places small files with Put under a fresh temp folder, hands FindSaves one or more
// starting places and a WalkObserver, and compares the saves found and the folders skipped with
// what it placed. The observer's callbacks run during the walk, so a test can change the tree
// through them as well as record what was left out. Found paths are sorted before they are
// compared, while skipped folders are compared in the order they were told.
class SaveWalk : public ::testing::Test {
protected:
    SaveWalk() {
        // mkdtemp writes the unique name over the six X's in place, so it needs a writable string;
        // root_ stays empty if it fails.
        std::string pattern = (fs::temp_directory_path() / "morvasket-walk.XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            root_ = pattern;
        }
    }
    ~SaveWalk() override {
        std::error_code ignored;
        // Removing a folder's contents needs rights on that folder, which a test may have taken
        // away. The loop gives them back to each entry before the iterator advances and descends
        // into it.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(root_, ignored);
    }

    fs::path Put(const std::string& relative) const {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "save";
        return path;
    }

    std::vector<fs::path> Paths(const std::vector<FoundSave>& saves) const {
        std::vector<fs::path> paths;
        for (const FoundSave& save : saves) {
            paths.push_back(save.path);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    fs::path root_;
};

TEST_F(SaveWalk, AFolderThatVanishesMidWalkIsSkippedAndTheWalkGoesOn) {
    const fs::path first = Put("a/Games/AUTOSAVE.GM1");
    Put("b/Games/AUTOSAVE.GM1");
    Put("b/deeper/Games/AUTOSAVE.GM2");
    const fs::path last = Put("c/Games/AUTOSAVE.GM3");

    // The root is read whole first; "b" is removed once the walk is in "a",
    // after the root's listing named it.
    std::vector<fs::path> skipped;
    std::vector<std::error_code> errors;
    WalkObserver observer;
    observer.reading = [&](const fs::path& folder) {
        // This relies on "a" being read before "b"; otherwise the saves under "b" would be found
        // and nothing skipped.
        if (folder == root_ / "a") {
            fs::remove_all(root_ / "b");
        }
    };
    observer.skipped = [&](const fs::path& folder, const std::error_code& error) {
        skipped.push_back(folder);
        errors.push_back(error);
    };
    const auto saves = FindSaves({{root_, true}}, observer);

    EXPECT_EQ(Paths(saves), (std::vector<fs::path>{first, last}));
    // One skip stands for all of "b", including "b/deeper". Both vectors grow together, so
    // stopping here on a mismatch keeps front() off an empty vector.
    ASSERT_EQ(skipped, (std::vector<fs::path>{root_ / "b"}));
    EXPECT_EQ(errors.front(), std::errc::no_such_file_or_directory);
}

TEST_F(SaveWalk, AFolderThatCannotBeReadIsSkippedAndTold) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root from reading a folder";
    }
    const fs::path kept = Put("open/Games/AUTOSAVE.GM1");
    Put("locked/Games/AUTOSAVE.GM1");
    // Locked only after Put has created the save inside it.
    fs::permissions(root_ / "locked", fs::perms::none);

    std::vector<fs::path> skipped;
    WalkObserver observer;
    observer.skipped = [&](const fs::path& folder, const std::error_code&) { skipped.push_back(folder); };
    EXPECT_EQ(Paths(FindSaves({{root_, true}}, observer)), std::vector<fs::path>{kept});
    EXPECT_EQ(skipped, std::vector<fs::path>{root_ / "locked"});
}

TEST_F(SaveWalk, APlaceThatIsGoneIsSkippedAndTheNextPlaceIsWalked) {
    const fs::path kept = Put("here/Games/AUTOSAVE.GM1");
    std::vector<fs::path> skipped;
    WalkObserver observer;
    observer.skipped = [&](const fs::path& folder, const std::error_code&) { skipped.push_back(folder); };
    // The missing place comes first, so a walk that gave up on it would never reach "here".
    const auto saves = FindSaves({{root_ / "gone", true}, {root_ / "here", true}}, observer);
    EXPECT_EQ(Paths(saves), std::vector<fs::path>{kept});
    EXPECT_EQ(skipped, std::vector<fs::path>{root_ / "gone"});
}

}  // namespace
}  // namespace morvasket::watch

// One watcher per folder: the lock on the folder's own descriptor, the
// refusal that names its holder, and its release when the holder goes.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/posix/FolderLock.h"
#include "support/ErrorMessageOf.h"

namespace morvasket::posix {
namespace {

namespace fs = std::filesystem;

class FolderLockTest : public ::testing::Test {
protected:
    FolderLockTest() {
        std::string pattern = (fs::temp_directory_path() / "morvasket-lock.XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    ~FolderLockTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string folder;
};

TEST_F(FolderLockTest, ASecondLockIsRefusedNamingTheHolderUntilTheFirstGoes) {
    std::optional<FolderLock> first(std::in_place, folder);
    ASSERT_TRUE(first->Held()) << first->Unsupported();
    EXPECT_TRUE(fs::is_empty(folder)) << "no lock file among the saves";

    // flock belongs to the open folder, so a second open conflicts in this process too.
    const std::string message = morvasket::testing::ErrorMessageOf<FolderLockError>([&] { FolderLock second(folder); });
    EXPECT_EQ(message, "the folder \"" + folder + "\" is watched already by process " + std::to_string(::getpid()) +
                           " (unit_tests)");

    first.reset();
    const FolderLock again(folder);
    EXPECT_TRUE(again.Held());
}

TEST_F(FolderLockTest, AFolderThatCannotBeOpenedIsRefusedWithTheSystemsText) {
    const std::string missing = folder + "/gone";
    EXPECT_EQ(morvasket::testing::ErrorMessageOf<FolderLockError>([&] { FolderLock lock(missing); }),
              "cannot lock the folder \"" + missing + "\": No such file or directory");
}

}  // namespace
}  // namespace morvasket::posix

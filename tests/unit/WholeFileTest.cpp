// A small file read whole: its bytes, or nothing when it cannot be read, never
// an exception. A folder opens but refuses the read (EISDIR), which is how a
// /proc entry of a process that has just ended answers (ESRCH).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/posix/WholeFile.h"

namespace morvasket::posix {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("morvasket-wholefile-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path folder_;
};

TEST_F(WholeFileTest, ReadsEveryByteOfAFileLargerThanOneChunk) {
    std::string bytes(10000, 'x');
    bytes[0] = '\0';
    bytes[9999] = '\n';
    EXPECT_EQ(WholeFile(Write("big", bytes)), std::optional<std::string>(bytes));
    EXPECT_EQ(WholeFile(Write("empty", "")), std::optional<std::string>(""));
}

TEST_F(WholeFileTest, AFileThatCannotBeOpenedOrReadGivesNothing) {
    EXPECT_EQ(WholeFile((folder_ / "missing").string()), std::nullopt);
    // Opens, then refuses the read: the stream library threw here.
    EXPECT_EQ(WholeFile(folder_.string()), std::nullopt);
}

TEST_F(WholeFileTest, ReadsAProcEntryOfThisProcess) {
    const auto stat = WholeFile("/proc/self/stat");
    ASSERT_TRUE(stat.has_value());
    EXPECT_EQ(stat->rfind(std::to_string(::getpid()) + " (", 0), 0U) << *stat;
}

}  // namespace
}  // namespace morvasket::posix

// The look through /proc for processes that write a file: the access mode
// that fdinfo shows, this process's own descriptors and a child's, a file
// renamed while open, and the rename that refuses a file still being written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/OpenWriters.h"
#include "platform/posix/PosixSystemOps.h"
#include "platform/posix/UniqueFd.h"

namespace morvasket::posix {
namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "morvasket-writers.XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

struct InfoCase {
    const char* fdinfo;
    bool writing;
};

class InfoShowsWritingCases : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoShowsWritingCases, ReadsTheAccessModeOfTheFlags) {
    EXPECT_EQ(InfoShowsWriting(GetParam().fdinfo), GetParam().writing) << GetParam().fdinfo;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, InfoShowsWritingCases,
    ::testing::Values(InfoCase{"pos:\t0\nflags:\t0100001\nmnt_id:\t30\n", true},    // O_WRONLY|O_LARGEFILE
                      InfoCase{"pos:\t12\nflags:\t02100002\nmnt_id:\t30\n", true},  // O_RDWR|O_CLOEXEC
                      InfoCase{"pos:\t0\nflags:\t0100000\nmnt_id:\t30\n", false},   // O_RDONLY
                      InfoCase{"pos:\t0\nflags:\t02004000\n", false},               // O_RDONLY|O_NONBLOCK
                      InfoCase{"pos:\t0\nmnt_id:\t30\n", false}, InfoCase{"", false},
                      InfoCase{"flags:\tzz\n", false}));

class OpenWriters : public ::testing::Test {
protected:
    TempFolder folder;
    std::string save = folder / "AUTOSAVE.GM1";

    void SetUp() override { std::ofstream(save) << "save"; }
};

TEST_F(OpenWriters, FindsThisProcessOnlyWhileItHoldsTheFileForWriting) {
    EXPECT_EQ(ProcessWritingTo(save), std::nullopt);
    {
        const UniqueFd reader(::open(save.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(reader);
        EXPECT_EQ(ProcessWritingTo(save), std::nullopt) << "a reader is no writer";
    }
    for (const int mode : {O_WRONLY, O_RDWR, O_WRONLY | O_APPEND}) {
        const UniqueFd writer(::open(save.c_str(), mode | O_CLOEXEC));
        ASSERT_TRUE(writer);
        EXPECT_EQ(ProcessWritingTo(save), ::getpid()) << mode;
    }
    EXPECT_EQ(ProcessWritingTo(save), std::nullopt) << "closed again";
    EXPECT_EQ(ProcessWritingTo(folder / "no such file"), std::nullopt);
}

// The writer goes on writing the file under its new name.
TEST_F(OpenWriters, FollowsTheFileThroughARename) {
    const UniqueFd writer(::open(save.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(writer);
    const std::string moved = folder / "temp.gz";
    ASSERT_EQ(::rename(save.c_str(), moved.c_str()), 0);
    EXPECT_EQ(ProcessWritingTo(moved), ::getpid());
    // Another file under the old name is not the one being written.
    std::ofstream(save) << "new";
    EXPECT_EQ(ProcessWritingTo(save), std::nullopt);
}

// Another process, as the game is: found by its number and its own name.
TEST_F(OpenWriters, NamesAChildThatWritesTheFile) {
    const std::string ready = folder / "ready";
    const std::string script = "exec 3>>\"$1\"; : > \"$2\"; exec sleep 30";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execlp("sh", "sh", "-c", script.c_str(), "writer", save.c_str(), ready.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 500 && !fs::exists(ready); ++i) {
        ::usleep(10000);
    }
    ::usleep(50000);  // the exec of sleep, which keeps descriptor 3
    EXPECT_EQ(ProcessWritingTo(save), child);
    EXPECT_EQ(ProcessNumberAndName(child), std::to_string(child) + " (sleep)");

    PosixSystemOps system;
    const FileOpResult refused = system.RenameFile(save, folder / "temp.gz");
    EXPECT_EQ(refused.outcome, FileOpResult::Outcome::InUse);
    EXPECT_EQ(refused.systemText, "Process " + std::to_string(child) + " (sleep) has it open for writing");
    EXPECT_TRUE(fs::exists(save)) << "the save stays under its name";
    EXPECT_FALSE(fs::exists(folder / "temp.gz"));
    EXPECT_EQ(system.CheckClosedForWriting(save).outcome, FileOpResult::Outcome::InUse);

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(system.CheckClosedForWriting(save).Succeeded());
    EXPECT_TRUE(system.RenameFile(save, folder / "temp.gz").Succeeded());
}

}  // namespace
}  // namespace morvasket::posix

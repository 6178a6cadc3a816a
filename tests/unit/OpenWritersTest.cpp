// The look through /proc for processes that write a file: the access mode
// that fdinfo shows, this process's own descriptors and a child's, a file
// renamed while open, the rename that refuses a file still being written, the
// work files that another process holds, and that the look asks no file
// system but /proc.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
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

// Another program's work in the same folder (the Windows program under Wine,
// which holds "temp.gzp" while it unpacks and "temp.gz" while it reads it):
// no work file that another process holds open, for reading too, is removed
// or renamed; the process is named. Files that are no work file, and work
// files no one else holds, are the capture's as ever.
TEST_F(OpenWriters, AWorkFileThatAnotherProcessHoldsIsNeitherRemovedNorRenamed) {
    const std::string scratch = folder / "temp.gzp";
    const std::string packed = folder / "temp.gz";
    const std::string other = folder / "notes.txt";
    for (const std::string& file : {scratch, packed, other}) {
        std::ofstream(file) << "data";
    }
    const std::string ready = folder / "ready";
    const std::string script = "exec 3<\"$1\" 4>>\"$2\" 5<\"$3\"; : > \"$4\"; exec sleep 30";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execlp("sh", "sh", "-c", script.c_str(), "holder", packed.c_str(), scratch.c_str(), other.c_str(),
                 ready.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 500 && !fs::exists(ready); ++i) {
        ::usleep(10000);
    }
    ::usleep(50000);  // the exec of sleep, which keeps the descriptors
    EXPECT_EQ(OtherProcessHolding(packed), child);
    EXPECT_EQ(OtherProcessHolding(folder / "ready"), std::nullopt);

    PosixSystemOps system;
    const std::string held = "Process " + std::to_string(child) + " (sleep) has it open";
    const FileOpResult removed = system.RemoveFile(scratch);
    EXPECT_EQ(removed.outcome, FileOpResult::Outcome::InUse);
    EXPECT_EQ(removed.systemText, held);
    const FileOpResult setAside = system.RenameFile(packed, folder / "Morvasket unstored save 1.GM1");
    EXPECT_EQ(setAside.outcome, FileOpResult::Outcome::InUse) << "held for reading only";
    EXPECT_EQ(setAside.systemText, held);
    const FileOpResult stored = system.RenameReplacing(packed, folder / "Game 321 [1].GM1");
    EXPECT_EQ(stored.outcome, FileOpResult::Outcome::InUse);
    EXPECT_TRUE(fs::exists(scratch));
    EXPECT_TRUE(fs::exists(packed));
    EXPECT_TRUE(system.RemoveFile(other).Succeeded()) << "no work file";

    // This process's own descriptors are its own work.
    {
        const UniqueFd own(::open(scratch.c_str(), O_RDONLY | O_CLOEXEC));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(OtherProcessHolding(scratch), std::nullopt);
        EXPECT_TRUE(system.RemoveFile(scratch).Succeeded());
    }
    EXPECT_TRUE(system.RenameFile(packed, folder / "Morvasket unstored save 1.GM1").Succeeded());
}

// What a kernel filter does with the calls that could look at a descriptor's
// file through its /proc link, a name relative to the folder /proc/PID/fd.
enum class LinkStats {
    // fstatat of such a name fails, and so does statx unless it takes what the
    // kernel holds (AT_STATX_DONT_SYNC): the calls that would ask the file's
    // own file system, which a stuck network or FUSE mount never answers.
    OnlyWithoutSync,
    // Every statx fails with ENOSYS, as on a kernel before Linux 4.11; fstatat
    // of such a name fails as above.
    NoStatx,
};

void PrintTo(LinkStats stats, std::ostream* os) { *os << (stats == LinkStats::NoStatx ? "NoStatx" : "OnlyWithoutSync"); }

#if defined(__x86_64__)
// Installs the filter on the calling process, for good; false when it cannot.
// Calls on the current folder (AT_FDCWD) and fstat (AT_EMPTY_PATH) pass.
bool FilterLinkStats(LinkStats stats) {
    constexpr auto kArgLow = [](int n) { return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * n); };
    constexpr std::uint32_t kCurrentFolder = static_cast<std::uint32_t>(AT_FDCWD);
    constexpr std::uint32_t kAllow = SECCOMP_RET_ALLOW;
    constexpr std::uint32_t kRefuse = SECCOMP_RET_ERRNO | EPERM;
    const std::uint32_t statxAnswer = stats == LinkStats::NoStatx ? SECCOMP_RET_ERRNO | ENOSYS : kRefuse;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, kAllow),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_newfstatat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_statx, 7, 0),
        BPF_STMT(BPF_RET | BPF_K, kAllow),
        // newfstatat(folder, name, buffer, flags)
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArgLow(0)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kCurrentFolder, 3, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArgLow(3)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, kRefuse),
        BPF_STMT(BPF_RET | BPF_K, kAllow),
        // statx(folder, name, flags, mask, buffer)
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArgLow(0)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kCurrentFolder, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, stats == LinkStats::NoStatx ? statxAnswer : kAllow),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArgLow(2)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_STATX_DONT_SYNC, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, stats == LinkStats::NoStatx ? statxAnswer : kAllow),
        BPF_STMT(BPF_RET | BPF_K, statxAnswer),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}
#endif

class OpenWritersAskingOnlyProc : public ::testing::TestWithParam<LinkStats> {
protected:
    TempFolder folder;
};

// In a child of its own, under the filter: the writer is found all the same,
// a file only read is not taken for written, and the folder's lock holder is
// found too. A scan that stat()ed through each descriptor's link would find
// none of them.
TEST_P(OpenWritersAskingOnlyProc, FindsWritersWithoutAskingTheirFileSystems) {
#if defined(__x86_64__)
    const std::string save = folder / "AUTOSAVE.GM1";
    const std::string other = folder / "other.GM1";
    std::ofstream(save) << "save";
    std::ofstream(other) << "other";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const UniqueFd writer(::open(save.c_str(), O_WRONLY | O_CLOEXEC));
        const UniqueFd reader(::open(other.c_str(), O_RDONLY | O_CLOEXEC));
        if (!writer || !reader || !FilterLinkStats(GetParam())) {
            ::_exit(3);
        }
        if (ProcessWritingTo(save) != ::getpid()) {
            ::_exit(1);
        }
        if (ProcessWritingTo(other).has_value()) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 3) << "the filter could not be set up";
    EXPECT_NE(WEXITSTATUS(status), 1) << "the writer was not found";
    EXPECT_NE(WEXITSTATUS(status), 2) << "a reader was taken for a writer";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#else
    GTEST_SKIP() << "the filter is written for x86-64";
#endif
}

INSTANTIATE_TEST_SUITE_P(Kernels, OpenWritersAskingOnlyProc,
                         ::testing::Values(LinkStats::OnlyWithoutSync, LinkStats::NoStatx),
                         [](const auto& info) {
                             return std::string(info.param == LinkStats::NoStatx ? "NoStatx" : "OnlyWithoutSync");
                         });

}  // namespace
}  // namespace morvasket::posix

// The capture cycle's system operations over the Linux file calls: a rename
// that never replaces a file nor takes one that a process still writes, a replacing rename whose new name is on the disk
// when it returns, a file's record and its flush, and a clock for the cycle's
// time limits. Scripts are not
// run here: the watcher unpacks in its own process.
#pragma once

#include "platform/SystemOps.h"

namespace morvasket::posix {

class PosixSystemOps final : public SystemOps {
public:
    // How a rename that must not replace is done. The kernel's no-replace
    // rename comes first; a file system that lacks it gets a hard link and an
    // unlink; one without hard links gets a placeholder made with an exclusive
    // create, which the rename then replaces.
    enum class NoReplaceMethod { KernelFlag, HardLink, Placeholder };

    // `first` is where the chain starts; later methods are used only where
    // the file system refuses the one before. Tests start further down.
    explicit PosixSystemOps(NoReplaceMethod first = NoReplaceMethod::KernelFlag) : first_(first) {}

    bool FileExists(const std::string& path) override;
    FileOpResult RemoveFile(const std::string& path) override;
    FileOpResult RenameFile(const std::string& from, const std::string& to) override;
    FileOpResult RenameReplacing(const std::string& from, const std::string& to) override;
    FileOpResult CopyReplacing(const std::string& from, const std::string& to) override;
    FileOpResult RunScript(const std::string& scriptPath, const std::string& workingFolder) override;
    std::uint64_t MonotonicMs() override;
    void Pause(unsigned milliseconds) override;

    // stat's size, modification time (to the nanosecond) and device and inode.
    std::optional<FileRecord> RecordOf(const std::string& path) override;
    // fsync of the file, opened for reading.
    FileOpResult FlushFile(const std::string& path) override;

    // InUse while a process (this one too) has the file open for writing,
    // found through /proc. RenameFile asks it first: Linux renames a file
    // that is being written, and the writer then goes on writing the new name.
    FileOpResult CheckClosedForWriting(const std::string& path) override;

    // Asked before capture starts: the folder, and Linux's limits in bytes,
    // the name's of the folder's file system (pathconf).
    bool FolderExists(const std::string& path) override;
    std::size_t LongestPath() override;
    std::size_t LongestFileName(const std::string& folder) override;

    // lstat: the path itself, not what it points to.
    bool IsSymbolicLink(const std::string& path) override;

    // The regular files of the folder, read with readdir and looked at with
    // fstatat without following links: a link is no file of the folder's.
    std::vector<FolderEntry> FilesIn(const std::string& folder) override;

private:
    // InUse, naming the process, while another process holds a work file of
    // the capture ("temp.gz", "temp.gzp", "temp.gm"...) open in any way:
    // RemoveFile, RenameFile and RenameReplacing never take one from under it.
    FileOpResult CheckWorkFileFree(const std::string& path);

    NoReplaceMethod first_;
};

// The outcome for a failed call's errno: a file in use, a name taken, or a failure.
FileOpResult FileOpFailure(int error);

}  // namespace morvasket::posix

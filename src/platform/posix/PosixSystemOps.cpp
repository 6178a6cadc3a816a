// rename, renameat2, link, unlink, stat and fsync, each failure turned into
// an outcome with the system's text.
#include "platform/posix/PosixSystemOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/WorkFiles.h"
#include "platform/posix/OpenWriters.h"
#include "platform/posix/PosixErrors.h"
#include "platform/posix/UniqueFd.h"
#include "texts/Texts.h"

namespace morvasket::posix {
namespace {

// The file system (or the kernel) does not offer the operation at all, as
// opposed to refusing it for these files.
bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP; }

// Hard links are not to be had here: a file system without them, or a kernel
// that protects links to other users' files.
bool NoHardLinks(int error) { return Unsupported(error) || error == EPERM || error == EMLINK || error == EXDEV; }

FileOpResult Done() { return {}; }

FileOpResult ByHardLink(const std::string& from, const std::string& to, bool& unsupported) {
    if (::link(from.c_str(), to.c_str()) != 0) {
        unsupported = NoHardLinks(errno);
        return FileOpFailure(errno);
    }
    if (::unlink(from.c_str()) != 0) {
        // Both names lead to the save now; take back the new one so the
        // rename has not happened at all.
        const int error = errno;
        ::unlink(to.c_str());
        return FileOpFailure(error);
    }
    return Done();
}

// The exclusive create claims the name; nobody else's file can be there, so
// the rename replaces only the empty placeholder.
FileOpResult ByPlaceholder(const std::string& from, const std::string& to) {
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0) {
        return FileOpFailure(errno);
    }
    UniqueFd placeholder(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!placeholder) {
        return FileOpFailure(errno);
    }
    placeholder.reset();
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return FileOpFailure(error);
    }
    return Done();
}

}  // namespace

FileOpResult FileOpFailure(int error) {
    FileOpResult result;
    switch (error) {
    case EBUSY:
    case ETXTBSY:
        result.outcome = FileOpResult::Outcome::InUse;
        break;
    case EEXIST:
    case ENOTEMPTY:
        result.outcome = FileOpResult::Outcome::TargetExists;
        break;
    default:
        result.outcome = FileOpResult::Outcome::Failed;
        break;
    }
    result.systemText = SystemErrorText(error);
    return result;
}

bool PosixSystemOps::FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A work file that another process holds open is that process's work under
// way: the Windows program under Wine, say, unpacking a save in the same
// folder, which Windows' sharing rules cannot guard across Wine's border. It is
// in use, like a busy source, and the capture waits for it within its bound
// and then names the process.
FileOpResult PosixSystemOps::CheckWorkFileFree(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (!IsWorkFileName(slash == std::string::npos ? path : path.substr(slash + 1))) {
        return Done();
    }
    const auto holder = OtherProcessHolding(path);
    if (!holder) {
        return Done();
    }
    FileOpResult result;
    result.outcome = FileOpResult::Outcome::InUse;
    result.systemText = FormatText(TextId::WatchCauseOpenByOther, {ProcessNumberAndName(*holder)});
    return result;
}

FileOpResult PosixSystemOps::RemoveFile(const std::string& path) {
    if (FileOpResult held = CheckWorkFileFree(path); !held.Succeeded()) {
        return held;
    }
    return ::unlink(path.c_str()) == 0 ? Done() : FileOpFailure(errno);
}

FileOpResult PosixSystemOps::RenameFile(const std::string& from, const std::string& to) {
    if (FileOpResult writing = CheckClosedForWriting(from); !writing.Succeeded()) {
        return writing;
    }
    if (FileOpResult held = CheckWorkFileFree(from); !held.Succeeded()) {
        return held;
    }
    NoReplaceMethod method = first_;
    if (method == NoReplaceMethod::KernelFlag) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return Done();
        }
        if (!Unsupported(errno)) {
            return FileOpFailure(errno);
        }
        method = NoReplaceMethod::HardLink;
    }
    if (method == NoReplaceMethod::HardLink) {
        bool unsupported = false;
        FileOpResult result = ByHardLink(from, to, unsupported);
        if (result.Succeeded() || !unsupported) {
            return result;
        }
    }
    return ByPlaceholder(from, to);
}

// The folder goes to the disk after the rename, so a power loss right after a
// store finds the new name. The save's data is not flushed here: the capture
// cycle flushes the file it stores (FlushFile) before it deletes the save's
// other form and renames, and once is enough.
FileOpResult PosixSystemOps::RenameReplacing(const std::string& from, const std::string& to) {
    if (FileOpResult held = CheckWorkFileFree(from); !held.Succeeded()) {
        return held;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return FileOpFailure(errno);
    }
    FlushFolder(ContainingFolder(to));
    return Done();
}

FileOpResult PosixSystemOps::CopyReplacing(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    return error ? FileOpFailure(error.value()) : Done();
}

FileOpResult PosixSystemOps::RunScript(const std::string&, const std::string&) {
    FileOpResult result;
    result.outcome = FileOpResult::Outcome::Failed;
    result.systemText = Text(TextId::WatchCauseNoScripts);
    return result;
}

std::uint64_t PosixSystemOps::MonotonicMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void PosixSystemOps::Pause(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<FileRecord> PosixSystemOps::RecordOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    FileRecord record;
    record.size = static_cast<std::uint64_t>(info.st_size);
    record.lastWrite = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                       static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
    record.device = static_cast<std::uint64_t>(info.st_dev);
    record.fileNumber = static_cast<std::uint64_t>(info.st_ino);
    return record;
}

std::vector<FolderEntry> PosixSystemOps::FilesIn(const std::string& folder) {
    std::vector<FolderEntry> files;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!listing) {
        return files;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        struct stat info {};
        if (::fstatat(::dirfd(listing.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            files.push_back({entry->d_name, static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                                                static_cast<std::uint64_t>(info.st_mtim.tv_nsec)});
        }
    }
    return files;
}

FileOpResult PosixSystemOps::CheckClosedForWriting(const std::string& path) {
    const auto writer = ProcessWritingTo(path);
    if (!writer) {
        return Done();
    }
    FileOpResult result;
    result.outcome = FileOpResult::Outcome::InUse;
    result.systemText = FormatText(TextId::WatchCauseOpenForWriting, {ProcessNumberAndName(*writer)});
    return result;
}

// Linux flushes a file through any descriptor of it, one opened for reading
// too, which no lock or mode of another process stands in the way of. A work
// file that is a link is not followed.
FileOpResult PosixSystemOps::FlushFile(const std::string& path) {
    const UniqueFd data(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!data) {
        return FileOpFailure(errno);
    }
    if (!posix::FlushFile(data.get())) {
        return FileOpFailure(errno);
    }
    return Done();
}

bool PosixSystemOps::FolderExists(const std::string& path) {
    struct stat status{};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// PATH_MAX counts the terminating zero; NAME_MAX does not.
std::size_t PosixSystemOps::LongestPath() { return PATH_MAX - 1; }

// The folder's file system's own limit (eCryptfs allows 143 bytes, for
// instance); never more than NAME_MAX, which every call takes.
std::size_t PosixSystemOps::LongestFileName(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 && limit < NAME_MAX ? static_cast<std::size_t>(limit) : NAME_MAX;
}

bool PosixSystemOps::IsSymbolicLink(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace morvasket::posix

// flock on an O_RDONLY|O_DIRECTORY descriptor; the holder is looked up in
// /proc/*/fdinfo, whose "lock:" lines belong to the descriptor that took the
// lock, so the process found is the one that holds it now.
#include "platform/posix/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <sstream>
#include <utility>

#include "platform/posix/OpenWriters.h"
#include "platform/posix/PosixErrors.h"
#include "texts/Texts.h"

namespace morvasket::posix {
namespace {


bool LocksUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == EINVAL;
}

bool InfoShowsFlock(const std::string& fdinfo) {
    std::istringstream lines(fdinfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("lock:", 0) == 0 && line.find("FLOCK") != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<pid_t> FolderLockHolder(int folderFd) {
    const auto folder = ScannedFileOf(folderFd);
    if (!folder) {
        return std::nullopt;
    }
    std::optional<pid_t> holder;
    ForEachDescriptorOf(*folder, [&](pid_t process, int descriptor) {
        if (InfoShowsFlock(DescriptorInfo(process, descriptor))) {
            holder = process;
        }
        return holder.has_value();
    });
    return holder;
}

FolderLock::FolderLock(const std::string& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        throw FolderLockError(FormatText(TextId::WatchCannotLockFolder, {folder, SystemErrorText(errno)}));
    }
    // Twice: a holder that ends between the refused lock and the look for
    // it has let the lock go.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            fd_ = std::move(fd);
            return;
        }
        const int error = errno;
        if (LocksUnsupported(error)) {
            unsupported_ = SystemErrorText(error);
            return;
        }
        if (error != EWOULDBLOCK) {
            throw FolderLockError(FormatText(TextId::WatchCannotLockFolder, {folder, SystemErrorText(error)}));
        }
        if (const auto holder = FolderLockHolder(fd.get())) {
            throw FolderLockError(FormatText(TextId::WatchFolderWatchedBy, {folder, ProcessNumberAndName(*holder)}));
        }
    }
    throw FolderLockError(FormatText(TextId::WatchFolderWatchedByAnother, {folder}));
}

}  // namespace morvasket::posix

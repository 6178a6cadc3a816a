// One watcher per save folder: an exclusive lock on the folder's own
// descriptor, held for the owner's life. No lock file lies among the saves,
// and the kernel lets the lock go when the watcher ends, however it ends.
#pragma once

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/posix/UniqueFd.h"

namespace morvasket::posix {

// The folder cannot be locked: another process holds its lock, or the folder
// cannot be opened. The text says which, and names the holder where /proc shows it.
class FolderLockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FolderLock {
public:
    // Takes the lock on `folder` without waiting. Throws FolderLockError.
    // A file system that has no such locks (some network and FUSE file
    // systems) gives a FolderLock that holds none; `Unsupported` says why.
    explicit FolderLock(const std::string& folder);

    bool Held() const { return static_cast<bool>(fd_); }
    // The system's text for why the file system gave no lock; empty when held.
    const std::string& Unsupported() const { return unsupported_; }

private:
    UniqueFd fd_;
    std::string unsupported_;
};

// The process whose descriptor of the folder that `folderFd` refers to holds
// an flock, as its fdinfo's "lock:" lines show; nothing when none is found.
std::optional<pid_t> FolderLockHolder(int folderFd);

}  // namespace morvasket::posix

// open, fstat, flock and pread with 64-bit offsets.
#include "platform/posix/PosixFileOpener.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/Errors.h"
#include "platform/posix/PosixErrors.h"
#include "platform/posix/UniqueFd.h"
#include "texts/Texts.h"

namespace morvasket::posix {
namespace {

class PosixReadOnlyFile final : public ReadOnlyFile {
public:
    PosixReadOnlyFile(UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}

    std::uint64_t Size() const override { return size_; }

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (offset >= size_ || count == 0) {
            return 0;
        }
        for (;;) {
            const ssize_t read = ::pread(fd_.get(), buffer, count, static_cast<off_t>(offset));
            if (read >= 0) {
                return static_cast<std::size_t>(read);
            }
            if (errno != EINTR) {
                return 0;
            }
        }
    }

private:
    UniqueFd fd_;
    std::uint64_t size_;
};

// Non-blocking, so a pipe of that name cannot hold the open up; it is refused
// like any other file that is not a regular one. A link is not followed: what
// it points to is no save or work file of the capture.
std::pair<UniqueFd, std::uint64_t> OpenRegularFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) {
        throw FileOpenError(path, SystemErrorText(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        throw FileOpenError(path, SystemErrorText(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileOpenError(path, S_ISDIR(info.st_mode) ? SystemErrorText(EISDIR)
                                                        : Text(TextId::WatchCauseNotRegularFile));
    }
    return {std::move(fd), static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

std::unique_ptr<ReadOnlyFile> PosixFileOpener::OpenShared(const std::string& path) {
    auto [fd, size] = OpenRegularFile(path);
    return std::make_unique<PosixReadOnlyFile>(std::move(fd), size);
}

std::unique_ptr<ReadOnlyFile> PosixFileOpener::OpenExclusive(const std::string& path) {
    auto [fd, size] = OpenRegularFile(path);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            // In use: the capture tries again for a while, as on Windows.
            throw FileOpenError(path, Text(TextId::WatchCauseLockedByAnother), true);
        }
        if (errno == ENOLCK || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP) {
            break;  // a file system without locks: the file is read all the same
        }
        if (errno != EINTR) {
            throw FileOpenError(path, SystemErrorText(errno));
        }
    }
    return std::make_unique<PosixReadOnlyFile>(std::move(fd), size);
}

}  // namespace morvasket::posix

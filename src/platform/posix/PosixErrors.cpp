// System error texts, folders of paths, and flushes to the disk.
#include "platform/posix/PosixErrors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/UniqueFd.h"

namespace morvasket::posix {

std::string SystemErrorText(int error) {
    char buffer[256] = {};
    // The GNU form gives a pointer that may or may not be the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

std::string ContainingFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FlushFile(int fd) {
    for (;;) {
        if (::fsync(fd) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

void FlushFolder(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        FlushFile(fd.get());
    }
}

}  // namespace morvasket::posix

// Reads a small file whole through one descriptor, retrying interrupted reads.
#include "platform/posix/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/UniqueFd.h"

namespace morvasket::posix {

std::optional<std::string> WholeFile(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    // Reads until the end is met and asks for no size beforehand: files under /proc mostly report
    // a size of 0.
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return text;
        } else if (errno != EINTR) {
            // The part read so far is dropped, so a caller gets the whole text or nothing; an
            // empty file gives an empty string instead.
            return std::nullopt;
        }
    }
}

}  // namespace morvasket::posix

// Runs first in main, before anything else opens a descriptor.
#include "platform/posix/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

namespace morvasket::posix {

void KeepStandardStreamsOpen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) {
            continue;
        }
        // open gives the lowest free number, which is this one.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened == -1) {
            opened = ::open("/", O_RDONLY | O_DIRECTORY);
        }
        if (opened != -1 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace morvasket::posix

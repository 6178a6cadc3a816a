// inotify_init1 and one inotify_add_watch on the folder. Only the one name
// counts: the capture's work files and the stored saves change the save's
// folder at every capture, and ticks for them would only look at the save
// file again. The watch ends with its folder's move too, which the kernel
// would otherwise follow to wherever the folder went.
#include "platform/posix/FolderChanges.h"

#include <sys/vfs.h>

#include <linux/magic.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/posix/PosixErrors.h"

namespace morvasket::posix {
namespace {

// A file closed after writing, a file renamed into the folder (a program
// that writes a scratch file and renames it over the save) and a new file (the
// game's first write after the capture moved its save aside).
constexpr std::uint32_t kWrites = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;
// An entry made or moved in, removed or moved away.
constexpr std::uint32_t kComingAndGoing = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
// The folder itself moved away or removed.
constexpr std::uint32_t kFolderGone = IN_MOVE_SELF | IN_DELETE_SELF;

std::string FailedCall(const char* call, int error) { return std::string(call) + ": " + SystemErrorText(error); }

}  // namespace

FolderChanges::FolderChanges(const std::string& folder, std::string fileName, Counted counted)
    : FolderChanges(
          folder, [name = std::move(fileName)](std::string_view fileName) { return fileName == name; }, counted) {}

FolderChanges::FolderChanges(const std::string& folder, NameTest counts, Counted counted)
    : counts_(std::move(counts)), counted_(counted == Counted::Writes ? kWrites : kComingAndGoing) {
    fd_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd_) {
        unavailable_ = FailedCall("inotify_init1", errno);
        return;
    }
    if (::inotify_add_watch(fd_.get(), folder.c_str(), counted_ | kFolderGone | IN_ONLYDIR) < 0) {
        unavailable_ = FailedCall("inotify_add_watch", errno);
        fd_.reset();
        return;
    }
    watching_ = true;
}

FolderChanges::Taken FolderChanges::Take() {
    Taken taken;
    if (!fd_) {
        return taken;
    }
    for (;;) {
        const ssize_t got = ::read(fd_.get(), buffer_, sizeof buffer_);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // EAGAIN: all read
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer_ + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                taken.fileChanged = true;
            }
            // After a move the kernel would watch the folder where it went.
            if ((event->mask & (IN_IGNORED | kFolderGone)) != 0) {
                taken.watchEnded = true;
            }
            if ((event->mask & counted_) != 0 && event->len > 0 &&
                counts_(std::string_view(event->name, ::strnlen(event->name, event->len)))) {
                taken.fileChanged = true;
            }
        }
    }
    if (taken.watchEnded) {
        // The instance has no watch left, or one on a folder that the path no
        // longer leads to: it is closed, and its descriptor is no more polled.
        watching_ = false;
        fd_.reset();
    }
    return taken;
}

std::string FolderChanges::RemoteKind(const std::string& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) {
        return {};
    }
    // f_type's type differs between architectures; the magic numbers fit in 32 bits.
    switch (static_cast<std::uint32_t>(info.f_type)) {
    case NFS_SUPER_MAGIC:
        return "NFS";
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
        return "SMB";
    case V9FS_MAGIC:
        return "9P";
    case CEPH_SUPER_MAGIC:
        return "Ceph";
    case AFS_SUPER_MAGIC:
        return "AFS";
    case CODA_SUPER_MAGIC:
        return "Coda";
    case FUSE_SUPER_MAGIC:
        return "FUSE";
    default:
        return {};
    }
}

}  // namespace morvasket::posix

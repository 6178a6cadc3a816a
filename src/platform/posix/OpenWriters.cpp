// A walk of /proc/*/fd with one statx per descriptor: the link's target is
// compared by device and inode, so a save renamed while it is open is still
// found under its new name, and a process of another mount namespace (a
// Flatpak or Steam runtime container) whose paths differ from ours too.
#include "platform/posix/OpenWriters.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string_view>

#include "platform/posix/UniqueFd.h"
#include "platform/posix/WholeFile.h"

namespace morvasket::posix {
namespace {

// The number a /proc entry is named by; nothing for any other name.
template <typename Number>
std::optional<Number> NumberNamed(std::string_view name) {
    Number value{};
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (name.empty() || error != std::errc() || end != name.data() + name.size()) {
        return std::nullopt;
    }
    return value;
}

// Empty when the process has ended meanwhile or the entry cannot be read.
std::string TextOf(const std::string& path) { return WholeFile(path).value_or(std::string()); }

// The text of the link `name` in the folder `folderFd`; empty when it cannot be read.
std::string LinkText(int folderFd, const char* name) {
    char text[PATH_MAX];
    const ssize_t length = ::readlinkat(folderFd, name, text, sizeof text);
    return length > 0 && static_cast<std::size_t>(length) < sizeof text ? std::string(text, static_cast<std::size_t>(length))
                                                                         : std::string();
}

// Whether the descriptor link `name` of the folder `folderFd` refers to
// `file`. A plain stat would follow the link into the file's own file system
// and, unless its attributes were fresh, ask it for them; a mount that no
// longer answers would hold the watcher in an uninterruptible sleep, SIGTERM
// waiting with it. statx with AT_STATX_DONT_SYNC and only the inode asked
// takes what the kernel holds. The system call is made directly: the C
// library's statx falls back to a plain stat on a kernel without it, and there
// the link's text, which the kernel makes without asking any file system,
// is compared instead.
bool RefersTo(int folderFd, const char* name, const ScannedFile& file) {
    static bool noStatx = false;
    if (!noStatx) {
        struct statx target {};
        if (::syscall(SYS_statx, folderFd, name, AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, STATX_INO, &target) == 0) {
            return ::makedev(target.stx_dev_major, target.stx_dev_minor) == file.device && target.stx_ino == file.inode;
        }
        if (errno != ENOSYS) {
            return false;
        }
        noStatx = true;
    }
    return !file.linkText.empty() && LinkText(folderFd, name) == file.linkText;
}

}  // namespace

std::optional<ScannedFile> ScannedFileOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    const UniqueDir ownDescriptors(::opendir("/proc/self/fd"));
    ScannedFile file{info.st_dev, info.st_ino, {}};
    if (ownDescriptors) {
        file.linkText = LinkText(::dirfd(ownDescriptors.get()), std::to_string(fd).c_str());
    }
    return file;
}

void ForEachDescriptorOf(const ScannedFile& file, const std::function<bool(pid_t, int)>& visit) {
    const UniqueDir processes(::opendir("/proc"));
    if (!processes) {
        return;
    }
    while (const dirent* process = ::readdir(processes.get())) {
        const auto pid = NumberNamed<pid_t>(process->d_name);
        if (!pid) {
            continue;
        }
        const std::string fdFolder = "/proc/" + std::string(process->d_name) + "/fd";
        const UniqueDir descriptors(::opendir(fdFolder.c_str()));
        if (!descriptors) {
            continue;  // ended meanwhile, or another user's
        }
        const int folderFd = ::dirfd(descriptors.get());
        while (const dirent* entry = ::readdir(descriptors.get())) {
            const auto fd = NumberNamed<int>(entry->d_name);
            if (fd && RefersTo(folderFd, entry->d_name, file) && visit(*pid, *fd)) {
                return;
            }
        }
    }
}

std::string DescriptorInfo(pid_t process, int descriptor) {
    return TextOf("/proc/" + std::to_string(process) + "/fdinfo/" + std::to_string(descriptor));
}

bool InfoShowsWriting(const std::string& fdinfo) {
    std::istringstream lines(fdinfo);
    std::string line;
    while (std::getline(lines, line)) {
        constexpr std::string_view kFlags = "flags:";
        if (line.rfind(kFlags, 0) != 0) {
            continue;
        }
        std::string_view value = std::string_view(line).substr(kFlags.size());
        value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
        unsigned flags = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), flags, 8);
        if (error != std::errc() || end == value.data()) {
            return false;
        }
        const unsigned access = flags & O_ACCMODE;
        return access == O_WRONLY || access == O_RDWR;
    }
    return false;
}

// The file is reached with O_PATH, which opens nothing for reading or
// writing and stands in no program's way; the descriptor is this process's
// own, and fdinfo shows it as no writer.
std::optional<pid_t> ProcessWritingTo(const std::string& path) {
    const UniqueFd reached(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!reached) {
        return std::nullopt;
    }
    const auto file = ScannedFileOf(reached.get());
    if (!file) {
        return std::nullopt;
    }
    std::optional<pid_t> writer;
    ForEachDescriptorOf(*file, [&](pid_t process, int descriptor) {
        if (InfoShowsWriting(DescriptorInfo(process, descriptor))) {
            writer = process;
        }
        return writer.has_value();
    });
    return writer;
}

std::optional<pid_t> OtherProcessHolding(const std::string& path) {
    const UniqueFd reached(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!reached) {
        return std::nullopt;
    }
    const auto file = ScannedFileOf(reached.get());
    if (!file) {
        return std::nullopt;
    }
    const pid_t self = ::getpid();
    std::optional<pid_t> holder;
    ForEachDescriptorOf(*file, [&](pid_t process, int) {
        if (process != self) {
            holder = process;
        }
        return holder.has_value();
    });
    return holder;
}

std::string ProcessNumberAndName(pid_t process) {
    std::string name = TextOf("/proc/" + std::to_string(process) + "/comm");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
        name.pop_back();
    }
    const std::string text = std::to_string(process);
    return name.empty() ? text : text + " (" + name + ")";
}

}  // namespace morvasket::posix

// A walk of /proc/*/fd with one stat per descriptor: the link's target is
// compared by device and inode, so a save renamed while it is open is still
// found under its new name.
#include "platform/posix/OpenWriters.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "platform/posix/UniqueFd.h"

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

std::string TextOf(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void ForEachDescriptorOf(dev_t device, ino_t inode, const std::function<bool(pid_t, int)>& visit) {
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
            if (!fd) {
                continue;
            }
            struct stat target {};
            // stat follows the link to the open file itself.
            if (::fstatat(folderFd, entry->d_name, &target, 0) != 0) {
                continue;
            }
            if (target.st_dev == device && target.st_ino == inode && visit(*pid, *fd)) {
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

std::optional<pid_t> ProcessWritingTo(const std::string& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) {
        return std::nullopt;
    }
    std::optional<pid_t> writer;
    ForEachDescriptorOf(file.st_dev, file.st_ino, [&](pid_t process, int descriptor) {
        if (InfoShowsWriting(DescriptorInfo(process, descriptor))) {
            writer = process;
        }
        return writer.has_value();
    });
    return writer;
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

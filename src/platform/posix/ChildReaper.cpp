// prctl for the subreaper, waitpid on any child, and /proc/<pid>/stat for a
// process's parent.
#include "platform/posix/ChildReaper.h"

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/posix/UniqueFd.h"
#include "platform/posix/WholeFile.h"

namespace morvasket::posix {
namespace {

// The parent's id from /proc/<pid>/stat: the command's name comes in
// parentheses and may itself hold blanks and parentheses, so the fields are
// counted from the last ')'.
pid_t ParentOf(const char* pid) {
    const std::string stat = WholeFile(std::string("/proc/") + pid + "/stat").value_or(std::string());
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) {
        return -1;
    }
    // ") S PPID ..."
    const auto start = stat.find(' ', close + 2);
    if (start == std::string::npos) {
        return -1;
    }
    pid_t parent = -1;
    std::from_chars(stat.data() + start + 1, stat.data() + stat.size(), parent);
    return parent;
}

}  // namespace

bool BecomeSubreaper() { return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0; }

std::vector<EndedChild> ReapEndedChildren() {
    std::vector<EndedChild> ended;
    for (;;) {
        int raw = 0;
        const pid_t pid = ::waitpid(-1, &raw, WNOHANG);
        if (pid < 0 && errno == EINTR) {
            continue;
        }
        if (pid <= 0) {
            return ended;
        }
        if (WIFEXITED(raw)) {
            ended.push_back({pid, WEXITSTATUS(raw)});
        } else if (WIFSIGNALED(raw)) {
            ended.push_back({pid, 128 + WTERMSIG(raw)});
        }
    }
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    const UniqueDir proc(::opendir("/proc"));
    if (!proc) {
        return children;
    }
    while (const dirent* entry = ::readdir(proc.get())) {
        const char* name = entry->d_name;
        if (name[0] < '1' || name[0] > '9') {
            continue;
        }
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(name, name + std::strlen(name), pid);
        if (error == std::errc() && *end == '\0' && ParentOf(name) == parent) {
            children.push_back(pid);
        }
    }
    return children;
}

}  // namespace morvasket::posix

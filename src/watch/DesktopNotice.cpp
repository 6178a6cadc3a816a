// notify-send gets its words as an argument vector, never through a shell, so
// nothing in a save's path can become a command. Its standard streams go to
// /dev/null: the watcher's own may be closed, and its complaints (no
// notification service, say) are not the player's concern.
#include "watch/DesktopNotice.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

namespace morvasket::watch {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// posix_spawn's file actions and attributes, released on every way out.
class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

}  // namespace

std::optional<std::string> FindOnPath(const std::string& program, const char* pathVariable) {
    if (pathVariable == nullptr) {
        return std::nullopt;
    }
    std::string_view folders(pathVariable);
    for (;;) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry is the working folder, which is no place to run a
        // helper from.
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = std::string(folder) + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        folders.remove_prefix(colon + 1);
    }
}

std::optional<pid_t> ShowDesktopNotice(const std::string& summary, const std::string& body) {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    const auto program = FindOnPath("notify-send", std::getenv("PATH"));
    if (!program) {
        return std::nullopt;
    }
    std::vector<std::string> words{*program, "--app-name=morvasket-watch", "--urgency=critical", "--", summary, body};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    for (const int fd : {0, 1, 2}) {
        ::posix_spawn_file_actions_addopen(&setup.actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    ::posix_spawnattr_setsigmask(&setup.attributes_, &none);
    ::posix_spawnattr_setsigdefault(&setup.attributes_, &defaults);
    ::posix_spawnattr_setflags(&setup.attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &setup.actions_, &setup.attributes_, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    return pid;
}

}  // namespace morvasket::watch

// posix_spawnp and waitpid.
#include "platform/posix/GameProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/PosixErrors.h"
#include "texts/Texts.h"

extern char** environ;

namespace morvasket::posix {
namespace {

// posix_spawn's attributes, released on every way out.
class SpawnAttributes {
public:
    SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

GameProcess::GameProcess(const std::vector<std::string>& command, const std::vector<int>& keptIgnored) {
    if (command.empty()) {
        throw GameStartError(Text(TextId::WatchNoGameCommand), 127);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);

    // The game starts with every signal unblocked and at its default action,
    // whatever the watcher set up for itself; a signal ignored when the
    // watcher started is left ignored, as nohup promises the game too.
    SpawnAttributes attributes;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGPIPE}) {
        if (std::find(keptIgnored.begin(), keptIgnored.end(), signal) == keptIgnored.end()) {
            sigaddset(&defaults, signal);
        }
    }
    ::posix_spawnattr_setsigmask(attributes.get(), &none);
    ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
    ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int error = ::posix_spawnp(&pid_, argv[0], nullptr, attributes.get(), argv.data(), environ);
    if (error != 0) {
        throw GameStartError(FormatText(TextId::WatchCannotStartGame, {command[0], SystemErrorText(error)}),
                             error == ENOENT ? 127 : 126);
    }
}

std::optional<int> GameProcess::Ended() {
    if (status_) {
        return status_;
    }
    int raw = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(pid_, &raw, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == pid_) {
        if (WIFEXITED(raw)) {
            status_ = WEXITSTATUS(raw);
        } else if (WIFSIGNALED(raw)) {
            status_ = 128 + WTERMSIG(raw);
        }
    } else if (done < 0) {
        // Someone else reaped it; its status is gone.
        status_ = 1;
    }
    return status_;
}

void GameProcess::NoteEnded(pid_t pid, int status) {
    if (pid == pid_ && !status_) {
        status_ = status;
    }
}

void GameProcess::Signal(int signal) const {
    if (!status_) {
        ::kill(pid_, signal);
    }
}

}  // namespace morvasket::posix

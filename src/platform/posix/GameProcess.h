// The game started by the launch wrapper: a child process of the watcher,
// started with the watcher's own standard streams, working folder and
// environment, and with default signal handling except for the signals that
// were ignored when the watcher started, which stay ignored (nohup's promise).
#pragma once

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvasket::posix {

// The game cannot be started; `ExitStatus` is the shell's for that case.
class GameStartError : public std::runtime_error {
public:
    GameStartError(const std::string& message, int exitStatus)
        : std::runtime_error(message), exitStatus_(exitStatus) {}
    int ExitStatus() const { return exitStatus_; }

private:
    int exitStatus_;
};

class GameProcess {
public:
    // Starts `command` (its first word looked up on the PATH), with the
    // signals of `keptIgnored` left ignored. Throws GameStartError: status 127
    // when it is not found, 126 when it cannot run.
    explicit GameProcess(const std::vector<std::string>& command, const std::vector<int>& keptIgnored = {});
    // The game goes on running if the watcher ends first.
    ~GameProcess() = default;
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The game's exit status once it has ended, in the shell's form (128 + N
    // when signal N ended it); nothing while it runs.
    std::optional<int> Ended();

    // Takes the game's status when a wait on any child reaped it.
    void NoteEnded(pid_t pid, int status);

    // Passes a signal on to the game while it runs.
    void Signal(int signal) const;

    pid_t Id() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace morvasket::posix

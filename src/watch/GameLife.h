// The game's life under the launch wrapper: the game started as the watcher's
// child, the watcher made the reaper of every process the game starts, the
// ending signals passed on, and the moment known when the game and everything
// it started have ended: a launcher may start the real game and exit at once.
// The watcher's own children (its desktop notices) are reaped here too, and
// are never taken for the game's.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/GameProcess.h"
#include "watch/ConsoleFrontEnd.h"

namespace morvasket::watch {

class GameLife {
public:
    // `frontEnd` tells the steps with --verbose.
    explicit GameLife(ConsoleFrontEnd& frontEnd) : frontEnd_(frontEnd) {}
    GameLife(const GameLife&) = delete;
    GameLife& operator=(const GameLife&) = delete;

    // Starts the game with the signals of `keptIgnored` left ignored, after
    // making the watcher the reaper of all it starts. Throws
    // posix::GameStartError.
    void Start(const std::vector<std::string>& command, const std::vector<int>& keptIgnored);
    bool Started() const { return game_.has_value(); }

    // A child of the watcher's own, reaped when it ends, never waited for.
    void AddOwnChild(pid_t pid) { ownChildren_.insert(pid); }

    // Reaps every child that has ended, and notes the game's own end.
    void Reap();

    // An ending signal for the game: to the game while it runs; once it has
    // ended, to the processes it left running, which are the game now.
    void PassOn(int signal, const std::string& signalName);

    // The game's exit status once the game itself has ended.
    const std::optional<int>& GameStatus() const { return gameStatus_; }

    // Whether the game has ended and every process it started has ended too.
    // `nowMs` is of a clock that never goes back.
    bool AllEnded(std::uint64_t nowMs);

    // Whether processes the game started were seen to outlive it.
    bool LeftRunningSeen() const { return leftRunningSeen_; }

private:
    // The processes the game started that outlived it, now the watcher's
    // children; the watcher's own are not among them.
    std::vector<pid_t> LeftRunning() const;
    // Whether any of them still runs, read again only when needed.
    bool AnyLeftRunning(std::uint64_t nowMs);

    ConsoleFrontEnd& frontEnd_;
    std::optional<posix::GameProcess> game_;
    std::optional<int> gameStatus_;
    std::set<pid_t> ownChildren_;
    bool subreaper_ = false;
    bool allEnded_ = false;
    bool leftRunningSeen_ = false;
    bool reapedSinceLook_ = false;
    bool anyLeftRunning_ = false;
    std::optional<std::uint64_t> lastLookMs_;
};

}  // namespace morvasket::watch

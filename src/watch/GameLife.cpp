// Every ended child is reaped at once, whoever it is: the game, a process it
// left to the watcher, or a notice. The list of processes is read again only
// when a child has ended, which is how the last of the game's goes (a process
// whose parent dies becomes the watcher's child before that parent's end is
// reported), and now and then in case a SIGCHLD was lost; a game left running
// by its launcher does not cost a read of every process at every wake.
#include "watch/GameLife.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/ChildReaper.h"
#include "platform/posix/PosixErrors.h"
#include "texts/Texts.h"

namespace morvasket::watch {
namespace {

// How often the processes the game left running are counted when none of
// them is seen to end.
constexpr std::uint64_t kLeftRunningLookMs = 10000;

}  // namespace

void GameLife::Start(const std::vector<std::string>& command, const std::vector<int>& keptIgnored) {
    subreaper_ = posix::BecomeSubreaper();
    if (!subreaper_) {
        frontEnd_.TellVerbose(FormatText(TextId::WatchNoSubreaper, {posix::SystemErrorText(errno)}));
    }
    game_.emplace(command, keptIgnored);
}

void GameLife::Reap() {
    for (const posix::EndedChild& ended : posix::ReapEndedChildren()) {
        reapedSinceLook_ = true;
        ownChildren_.erase(ended.pid);
        if (game_) {
            game_->NoteEnded(ended.pid, ended.status);
        }
    }
    if (game_ && !gameStatus_) {
        gameStatus_ = game_->Ended();
        if (gameStatus_) {
            frontEnd_.TellVerbose(FormatText(TextId::WatchGameEnded, {std::to_string(*gameStatus_)}));
        }
    }
}

void GameLife::PassOn(int signal, const std::string& signalName) {
    if (!game_) {
        return;
    }
    if (!gameStatus_) {
        frontEnd_.TellVerbose(FormatText(TextId::WatchPassingToGame, {signalName}));
        game_->Signal(signal);
        return;
    }
    frontEnd_.TellVerbose(FormatText(TextId::WatchPassingToLeft, {signalName}));
    for (const pid_t pid : LeftRunning()) {
        ::kill(pid, signal);
    }
}

bool GameLife::AllEnded(std::uint64_t nowMs) {
    if (!gameStatus_) {
        return false;
    }
    if (!allEnded_) {
        if (AnyLeftRunning(nowMs)) {
            if (!leftRunningSeen_) {
                leftRunningSeen_ = true;
                frontEnd_.TellVerbose(Text(TextId::WatchWatchingOn));
            }
            return false;
        }
        allEnded_ = true;
    }
    return true;
}

std::vector<pid_t> GameLife::LeftRunning() const {
    std::vector<pid_t> left;
    if (subreaper_) {
        for (const pid_t pid : posix::ChildrenOf(::getpid())) {
            if (!ownChildren_.contains(pid)) {
                left.push_back(pid);
            }
        }
    }
    return left;
}

bool GameLife::AnyLeftRunning(std::uint64_t nowMs) {
    if (reapedSinceLook_ || !lastLookMs_ || nowMs - *lastLookMs_ >= kLeftRunningLookMs) {
        reapedSinceLook_ = false;
        lastLookMs_ = nowMs;
        anyLeftRunning_ = !LeftRunning().empty();
    }
    return anyLeftRunning_;
}

}  // namespace morvasket::watch

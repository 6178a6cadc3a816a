// One thread. The loop sleeps until the next tick of the capture period, a
// signal or a change of the save file, runs the capture cycle's tick, and
// notes signals, changes and the game's end between ticks and at the cycle's
// event pumps inside a tick, so that a tick under way always runs to its end.
// With a game command the watcher is the reaper of every process the game
// starts, and the watch goes on until the last of them has ended: a launcher
// may start the real game and exit at once.
#include "watch/Watcher.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "engine/CaptureCycle.h"
#include "engine/CaptureStartChecks.h"
#include "platform/Errors.h"
#include "texts/Texts.h"
#include "platform/posix/ChildReaper.h"
#include "platform/posix/FolderChanges.h"
#include "platform/posix/FolderLock.h"
#include "platform/posix/GameProcess.h"
#include "watch/InProcessUnpacker.h"
#include "platform/posix/PosixErrors.h"
#include "platform/posix/PosixFileOpener.h"
#include "platform/posix/PosixPathText.h"
#include "platform/posix/PosixSystemOps.h"
#include "platform/posix/SignalPipe.h"
#include "watch/ConsoleFrontEnd.h"
#include "watch/DesktopNotice.h"
#include "watch/WatchLog.h"

#ifndef MORVASKET_VERSION
#define MORVASKET_VERSION "unknown"
#endif

namespace morvasket::watch {
namespace {

// Longest sleep while a game runs and nothing is due. Its end comes as a
// SIGCHLD through the signal pipe; the poll, as seldom as the capture's own
// look, only sees to it that an end whose signal went astray is not missed.
constexpr unsigned kLongestSleepMs = 5000;

// Longest sleep of a watcher without a game. The capture's tick, a signal or
// a change in the save's folder wakes it sooner; each needless wake costs
// processor time the player's battery pays for.
constexpr unsigned kLongestIdleSleepMs = 60000;

// How often the processes the game left running are counted when none of
// them is seen to end.
constexpr std::uint64_t kLeftRunningLookMs = 10000;

// Capture refused at its start, as for a bad command line.
constexpr int kRefusedStatus = 2;

// The signals that end the watcher in good order (or, with a game, that it
// passes on to the game), unless they were ignored when it started.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signals whose action the game inherits: a handler of the watcher's
// becomes the default action in the game, an ignored one stays ignored.
constexpr int kInheritedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// The capture period in seconds, as the verbose lines show it.
std::string SecondsText(unsigned milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    if (const unsigned rest = milliseconds % 1000; rest != 0) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.back() == '0') {
            fraction.pop_back();
        }
        text += "." + fraction;
    }
    return text;
}

std::string SignalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(signal);
    }
}

class WatchSession final : public WatchEvents {
public:
    // Without `capture`, only the game is run, its signals passed on.
    WatchSession(const WatchOptions& options, std::vector<int> ignoredAtStart, std::FILE* out, std::FILE* err,
                 bool capture)
        : options_(options),
          capture_(capture),
          ignoredAtStart_(std::move(ignoredAtStart)),
          signals_(HandledSignals(ignoredAtStart_)),
          log_(ChosenLogPath(options.logPath), options.logPath.empty(), err),
          frontEnd_(Settings(options), *this, out, err) {
        frontEnd_.SetJournal([this](const std::string& line) { log_.Write(line); });
    }

    // Runs the watch; an error that no step of it expects ends it with status
    // 1, told, logged and shown like a save not stored.
    int Run() {
        try {
            return Watch();
        } catch (const std::exception& error) {
            const std::string text = ErrorReportText(error.what());
            frontEnd_.Tell(text);
            Notice(Text(TextId::WatchNoticeStopped), text);
            return End(Text(TextId::WatchEndedByError), 1);
        }
    }

    void Pump() override {
        TakeChanges();
        if (std::exchange(fileChanged_, false)) {
            frontEnd_.FolderChanged();
        }
        for (const int signal : signals_.Take()) {
            if (signal == SIGCHLD) {
                continue;  // ended children are reaped below
            }
            if (game_ && !gameStatus_) {
                frontEnd_.TellVerbose(FormatText(TextId::WatchPassingToGame, {SignalName(signal)}));
                game_->Signal(signal);
            } else if (game_) {
                // The game has ended, but what it started runs on: that is the game now.
                frontEnd_.TellVerbose(FormatText(TextId::WatchPassingToLeft, {SignalName(signal)}));
                for (const pid_t pid : LeftRunning()) {
                    ::kill(pid, signal);
                }
            } else if (!quit_) {
                quit_ = true;
                endReason_ = FormatText(TextId::WatchEndedBySignal, {SignalName(signal)});
                if (cycle_ && cycle_->State() == CaptureState::Processing) {
                    frontEnd_.TellVerbose(Text(TextId::WatchStoppingAfterSave));
                }
            }
        }
        Reap();
    }

    // Changes that wake the wait are read at once, so that a wait called
    // again before the next Pump sleeps instead of finding them still there.
    void Wait(unsigned milliseconds) override {
        // poll passes over a negative descriptor: without a watch, signals alone wake it.
        pollfd ready[] = {{signals_.Descriptor(), POLLIN, 0},
                          {changes_ ? changes_->Descriptor() : -1, POLLIN, 0}};
        // An interrupted poll has seen the signal it was waiting for.
        if (::poll(ready, 2, static_cast<int>(milliseconds)) > 0 && (ready[1].revents & POLLIN) != 0) {
            TakeChanges();
        }
    }

    std::uint64_t NowMs() override { return system_.MonotonicMs(); }

private:
    int Watch() {
        log_.Write(StartLine());
        // Capture is switched on before the game starts: what would halt it
        // at the first save is told now. A wrapper never keeps the player
        // from the game: it starts the game all the same, without capture.
        if (capture_ && !StartCapture()) {
            if (options_.game.empty()) {
                return End(Text(TextId::WatchEndedNotStarted), kRefusedStatus);
            }
            frontEnd_.Tell(Text(TextId::WatchWithoutCapture));
        }
        if (!options_.game.empty()) {
            subreaper_ = posix::BecomeSubreaper();
            if (!subreaper_) {
                frontEnd_.TellVerbose(FormatText(TextId::WatchNoSubreaper, {posix::SystemErrorText(errno)}));
            }
            try {
                game_.emplace(options_.game, ignoredAtStart_);
            } catch (const posix::GameStartError& error) {
                frontEnd_.Tell(error.what());
                Notice(Text(TextId::WatchNoticeCannotStartGame), error.what());
                return End(Text(TextId::WatchEndedGameNotStarted), error.ExitStatus());
            }
        }
        if (frontEnd_.CaptureTimerOn()) {
            frontEnd_.TellVerbose(FormatText(options_.unpack ? TextId::WatchWatchingUnpacked : TextId::WatchWatching,
                                             {options_.saveFile, EffectivePrefix(options_)}));
        }
        for (;;) {
            Pump();
            if (const auto status = Ending()) {
                return End(endReason_, *status);
            }
            const std::uint64_t now = NowMs();
            const auto next = frontEnd_.NextTickMs();
            if (next && now >= *next) {
                frontEnd_.TickTaken();
                if (!Tick()) {
                    // A stop asked for while the capture retried: its message
                    // says where the save stays, and the stop is what ends it.
                    return quit_ ? End(endReason_, 0) : End(Text(TextId::WatchEndedSaveNotStored), 1);
                }
                continue;
            }
            const std::uint64_t longest = game_ ? kLongestSleepMs : kLongestIdleSleepMs;
            const std::uint64_t sleep = next ? std::min<std::uint64_t>(*next - now, longest) : longest;
            Wait(static_cast<unsigned>(sleep));
        }
    }

    static ConsoleSettings Settings(const WatchOptions& options) {
        ConsoleSettings settings;
        settings.sourcePath = options.saveFile;
        settings.prefix = EffectivePrefix(options);
        settings.unpack = options.unpack;
        settings.verbose = options.verbose;
        settings.periodMs = options.periodMs;
        settings.tickDelayMs = options.tickDelayMs;
        return settings;
    }

    // SIGCHLD always, for the game and the notices; the ending signals unless
    // ignored at the start, so that they stay ignored.
    static std::vector<int> HandledSignals(const std::vector<int>& ignoredAtStart) {
        std::vector<int> handled{SIGCHLD};
        for (const int signal : kEndingSignals) {
            if (std::find(ignoredAtStart.begin(), ignoredAtStart.end(), signal) == ignoredAtStart.end()) {
                handled.push_back(signal);
            }
        }
        return handled;
    }

    std::string StartLine() const {
        std::string game;
        for (const std::string& word : options_.game) {
            game += (game.empty() ? "" : " ") + word;
        }
        const bool withGame = !options_.game.empty();
        if (!capture_) {
            return withGame ? FormatText(TextId::WatchStartedWithoutCaptureGame, {MORVASKET_VERSION, game})
                            : FormatText(TextId::WatchStartedWithoutCapture, {MORVASKET_VERSION});
        }
        const TextId id = options_.unpack ? (withGame ? TextId::WatchStartedUnpackedGame : TextId::WatchStartedUnpacked)
                                          : (withGame ? TextId::WatchStartedGame : TextId::WatchStarted);
        return FormatText(id, {MORVASKET_VERSION, options_.saveFile, EffectivePrefix(options_), game});
    }

    // The one line that says why capture ended, on standard error and in the log.
    int End(const std::string& line, int status) {
        frontEnd_.Tell(line);
        return status;
    }

    // A desktop notice, never waited for: its process is reaped with the others.
    void Notice(const std::string& summary, const std::string& body) {
        if (const auto pid = ShowDesktopNotice(summary, body)) {
            notices_.insert(*pid);
        }
    }

    void Reap() {
        for (const posix::EndedChild& ended : posix::ReapEndedChildren()) {
            reapedSinceLook_ = true;
            notices_.erase(ended.pid);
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

    // The processes the game started that outlived it, now the watcher's
    // children; the watcher's own notices are not among them.
    std::vector<pid_t> LeftRunning() const {
        std::vector<pid_t> left;
        if (subreaper_) {
            for (const pid_t pid : posix::ChildrenOf(::getpid())) {
                if (!notices_.contains(pid)) {
                    left.push_back(pid);
                }
            }
        }
        return left;
    }

    // Whether any process of the game still runs. The list of processes is
    // read again only when a child of the watcher has ended, which is how the
    // last of them goes (a process whose parent dies becomes the watcher's
    // child before that parent's end is reported), and now and then in case
    // a SIGCHLD was lost; a game left running by its launcher does not cost
    // a read of every process at every wake.
    bool AnyLeftRunning() {
        const std::uint64_t now = NowMs();
        if (reapedSinceLook_ || !lastLookMs_ || now - *lastLookMs_ >= kLeftRunningLookMs) {
            reapedSinceLook_ = false;
            lastLookMs_ = now;
            anyLeftRunning_ = !LeftRunning().empty();
        }
        return anyLeftRunning_;
    }

    // The save folder's lock, then a fresh capture; false when either is
    // refused, which is told.
    bool StartCapture() {
        const std::string folder = posix::ContainingFolder(options_.saveFile);
        try {
            folderLock_.emplace(folder);
        } catch (const posix::FolderLockError& error) {
            frontEnd_.Tell(error.what());
            Notice(Text(TextId::WatchNoticeCannotKeep), error.what());
            return false;
        }
        if (!folderLock_->Held()) {
            frontEnd_.TellVerbose(FormatText(TextId::WatchFolderNotLocked, {folder, folderLock_->Unsupported()}));
        }
        if (!NewCycle()) {
            return false;
        }
        WatchChanges();
        return true;
    }

    // A fresh capture, switched on: its first tick comes one period later.
    // False when Start refuses it, which is told; capture then stays off.
    bool NewCycle() {
        cycle_ = std::make_unique<CaptureCycle>(frontEnd_, system_, files_, unpacker_, pathText_);
        frontEnd_.SetStatusText("");
        frontEnd_.EnableStart(true);
        try {
            cycle_->StartClick();
        } catch (const CaptureStartError& refusal) {
            const std::string text = ErrorReportText(refusal.what());
            frontEnd_.Tell(text);
            Notice(Text(TextId::WatchNoticeCannotKeep), text);
            return false;
        }
        return true;
    }

    // The save folder's changes, watched for as long as capture runs. Where
    // the system cannot tell them, or may leave some untold, --verbose says
    // so: the capture period then finds what they would have told.
    void WatchChanges() {
        const std::string folder = posix::ContainingFolder(options_.saveFile);
        const std::string period = SecondsText(options_.periodMs);
        if (options_.noInotify) {
            frontEnd_.TellVerbose(FormatText(TextId::WatchChangesUntold, {folder, "--no-inotify", period}));
            return;
        }
        changes_.emplace(folder, options_.saveFile.substr(options_.saveFile.rfind('/') + 1));
        if (!changes_->Watching()) {
            frontEnd_.TellVerbose(FormatText(TextId::WatchChangesUntold, {folder, changes_->Unavailable(), period}));
        } else if (const std::string kind = posix::FolderChanges::RemoteKind(folder); !kind.empty()) {
            frontEnd_.TellVerbose(FormatText(TextId::WatchChangesMayGoUntold, {folder, kind, period}));
        }
    }

    void TakeChanges() {
        if (!changes_ || !changes_->Watching()) {
            return;
        }
        const auto taken = changes_->Take();
        fileChanged_ = fileChanged_ || taken.fileChanged;
        if (taken.watchEnded) {
            frontEnd_.TellVerbose(FormatText(TextId::WatchChangesUntold,
                                             {posix::ContainingFolder(options_.saveFile),
                                              Text(TextId::WatchCauseWatchEnded), SecondsText(options_.periodMs)}));
        }
    }

    // One tick; false when a capture failed and the watcher is to end.
    bool Tick() {
        try {
            cycle_->OnTimerSave();
            return true;
        } catch (const std::exception& error) {
            const std::string text = ErrorReportText(error.what());
            frontEnd_.Tell(text);
            Notice(Text(TextId::WatchNoticeNotStored), text);
        }
        if (!game_) {
            return false;
        }
        // The game goes on writing saves: capture starts afresh, and its
        // next capture sets aside the save this one left in the work files.
        // Refused (the save's folder has gone), it stays off until the game ends.
        frontEnd_.TellVerbose(Text(TextId::WatchStartsAfresh));
        NewCycle();
        return true;
    }

    // The watcher's exit status once it is to end; nothing while it goes on.
    std::optional<int> Ending() {
        if (!game_) {
            return quit_ ? std::optional<int>(0) : std::nullopt;
        }
        if (!gameStatus_) {
            return std::nullopt;
        }
        if (!allEnded_) {
            if (AnyLeftRunning()) {
                if (!leftRunning_) {
                    leftRunning_ = true;
                    frontEnd_.TellVerbose(Text(TextId::WatchWatchingOn));
                }
                return std::nullopt;
            }
            allEnded_ = true;
        }
        if (!cycle_ || !frontEnd_.CaptureTimerOn()) {
            return GameEnded();
        }
        // The game has ended. A save already seen is taken at its tick; a
        // save written as the game ended is seen now and taken one period
        // later, in case a process of the game still writes it.
        if (cycle_->State() == CaptureState::Settling) {
            return std::nullopt;
        }
        if (!lookedAtEnd_) {
            lookedAtEnd_ = true;
            if (cycle_->State() == CaptureState::Watching) {
                Tick();
                frontEnd_.TickTaken();
                if (cycle_->State() == CaptureState::Settling) {
                    return std::nullopt;
                }
            }
        }
        return GameEnded();
    }

    int GameEnded() {
        endReason_ = FormatText(leftRunning_ ? TextId::WatchEndedGameStatusAndLeft : TextId::WatchEndedGameStatus,
                                {std::to_string(*gameStatus_)});
        return *gameStatus_;
    }

    const WatchOptions& options_;
    const bool capture_;
    const std::vector<int> ignoredAtStart_;
    posix::SignalPipe signals_;
    WatchLog log_;
    posix::PosixSystemOps system_;
    posix::PosixFileOpener files_;
    posix::PosixPathText pathText_;
    ConsoleFrontEnd frontEnd_;
    InProcessUnpacker unpacker_;
    std::unique_ptr<CaptureCycle> cycle_;
    // From the start of capture to the watcher's end.
    std::optional<posix::FolderChanges> changes_;
    bool fileChanged_ = false;
    // Held from before the first tick to the watcher's end: one watcher per folder.
    std::optional<posix::FolderLock> folderLock_;
    std::optional<posix::GameProcess> game_;
    std::optional<int> gameStatus_;
    std::set<pid_t> notices_;
    std::string endReason_;
    bool subreaper_ = false;
    bool quit_ = false;
    bool allEnded_ = false;
    bool leftRunning_ = false;
    bool reapedSinceLook_ = false;
    bool anyLeftRunning_ = false;
    std::optional<std::uint64_t> lastLookMs_;
    bool lookedAtEnd_ = false;
};

}  // namespace

namespace {

// Read before the watcher sets up its own: nohup, or a shell running the
// watcher in the background, ignores signals that must stay ignored.
std::vector<int> SignalsIgnoredAtStart() {
    std::vector<int> ignoredAtStart;
    for (const int signal : kInheritedSignals) {
        if (posix::SignalIgnored(signal)) {
            ignoredAtStart.push_back(signal);
        }
    }
    return ignoredAtStart;
}

int RunSession(const WatchOptions& options, std::FILE* out, std::FILE* err, bool capture) {
    std::vector<int> ignoredAtStart = SignalsIgnoredAtStart();
    // A closed standard output must not end the watcher in the middle of a store.
    ::signal(SIGPIPE, SIG_IGN);
    WatchSession session(options, std::move(ignoredAtStart), out, err, capture);
    return session.Run();
}

}  // namespace

int RunWatch(const WatchOptions& options, std::FILE* out, std::FILE* err) { return RunSession(options, out, err, true); }

int RunGameWithoutCapture(const WatchOptions& options, std::FILE* out, std::FILE* err) {
    return RunSession(options, out, err, false);
}

}  // namespace morvasket::watch

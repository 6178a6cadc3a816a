// One thread. The loop sleeps until the next tick of the capture period, a
// signal or a change of the save file, runs the capture cycle's tick, and
// notes signals, changes and the game's end between ticks and at the cycle's
// event pumps inside a tick, so that a tick under way always runs to its end.
// The capture itself is CaptureRun's, the game's life GameLife's.
#include "watch/Watcher.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

#include "platform/Errors.h"
#include "platform/posix/PosixFileOpener.h"
#include "platform/posix/PosixPathText.h"
#include "platform/posix/PosixSystemOps.h"
#include "platform/posix/SignalPipe.h"
#include "texts/Texts.h"
#include "watch/CaptureRun.h"
#include "watch/ConsoleFrontEnd.h"
#include "watch/DesktopNotice.h"
#include "watch/GameLife.h"
#include "watch/InProcessUnpacker.h"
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

// Capture refused at its start, as for a bad command line.
constexpr int kRefusedStatus = 2;

// The signals that end the watcher in good order (or, with a game, that it
// passes on to the game), unless they were ignored when it started.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signals whose action the game inherits: a handler of the watcher's
// becomes the default action in the game, an ignored one stays ignored.
constexpr int kInheritedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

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
          ignoredAtStart_(std::move(ignoredAtStart)),
          signals_(HandledSignals(ignoredAtStart_)),
          log_(ChosenLogPath(options.logPath), options.logPath.empty(), err),
          frontEnd_(Settings(options), *this, out, err),
          game_(frontEnd_) {
        frontEnd_.SetJournal([this](const std::string& line) { log_.Write(line); });
        if (capture) {
            capture_.emplace(options_, frontEnd_, CaptureOps{system_, files_, unpacker_, pathText_},
                             [this](const std::string& summary, const std::string& body) { Notice(summary, body); });
        }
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
            if (game_.Started()) {
                game_.PassOn(signal, SignalName(signal));
            } else if (!quit_) {
                quit_ = true;
                endReason_ = FormatText(TextId::WatchEndedBySignal, {SignalName(signal)});
                if (capture_ && capture_->State() == CaptureState::Processing) {
                    frontEnd_.TellVerbose(Text(TextId::WatchStoppingAfterSave));
                }
            }
        }
        game_.Reap();
    }

    // Changes that wake the wait are read at once, so that a wait called
    // again before the next Pump sleeps instead of finding them still there.
    void Wait(unsigned milliseconds) override {
        // poll passes over a negative descriptor: without a watch, signals alone wake it.
        pollfd ready[] = {{signals_.Descriptor(), POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
        if (capture_) {
            const auto descriptors = capture_->Descriptors();
            ready[1].fd = descriptors[0];
            ready[2].fd = descriptors[1];
        }
        // An interrupted poll has seen the signal it was waiting for.
        if (::poll(ready, 3, static_cast<int>(milliseconds)) > 0 &&
            ((ready[1].revents | ready[2].revents) & POLLIN) != 0) {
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
        if (capture_ && !capture_->Start()) {
            if (options_.game.empty()) {
                return End(Text(TextId::WatchEndedNotStarted), kRefusedStatus);
            }
            frontEnd_.Tell(Text(TextId::WatchWithoutCapture));
        }
        if (!options_.game.empty()) {
            try {
                game_.Start(options_.game, ignoredAtStart_);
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
                    // A signal that came in the retry's last wait counts too.
                    Pump();
                    return quit_ ? End(endReason_, 0) : End(Text(TextId::WatchEndedSaveNotStored), 1);
                }
                continue;
            }
            const std::uint64_t longest = game_.Started() ? kLongestSleepMs : kLongestIdleSleepMs;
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
            game_.AddOwnChild(*pid);
        }
    }

    void TakeChanges() {
        if (capture_ && capture_->TakeChanges()) {
            fileChanged_ = true;
        }
    }

    // One tick; false when a capture failed and the watcher is to end. With
    // a game, which goes on writing saves, capture starts afresh instead.
    bool Tick() {
        if (capture_->Tick()) {
            return true;
        }
        if (!game_.Started()) {
            return false;
        }
        capture_->StartAfresh();
        return true;
    }

    // The watcher's exit status once it is to end; nothing while it goes on.
    std::optional<int> Ending() {
        if (!game_.Started()) {
            return quit_ ? std::optional<int>(0) : std::nullopt;
        }
        if (!game_.AllEnded(NowMs())) {
            return std::nullopt;
        }
        if (!capture_ || !frontEnd_.CaptureTimerOn()) {
            return GameEnded();
        }
        // The game has ended. A save already seen is taken at its tick; a
        // save written as the game ended is seen now and taken one period
        // later, in case a process of the game still writes it.
        if (capture_->State() == CaptureState::Settling) {
            return std::nullopt;
        }
        if (!lookedAtEnd_) {
            lookedAtEnd_ = true;
            if (capture_->State() == CaptureState::Watching) {
                Tick();
                frontEnd_.TickTaken();
                if (capture_->State() == CaptureState::Settling) {
                    return std::nullopt;
                }
            }
        }
        return GameEnded();
    }

    int GameEnded() {
        const int status = *game_.GameStatus();
        endReason_ = FormatText(game_.LeftRunningSeen() ? TextId::WatchEndedGameStatusAndLeft
                                                        : TextId::WatchEndedGameStatus,
                                {std::to_string(status)});
        return status;
    }

    const WatchOptions& options_;
    const std::vector<int> ignoredAtStart_;
    posix::SignalPipe signals_;
    WatchLog log_;
    posix::PosixSystemOps system_;
    posix::PosixFileOpener files_;
    posix::PosixPathText pathText_;
    InProcessUnpacker unpacker_;
    ConsoleFrontEnd frontEnd_;
    GameLife game_;
    // Without it, only the game is run.
    std::optional<CaptureRun> capture_;
    bool fileChanged_ = false;
    std::string endReason_;
    bool quit_ = false;
    bool lookedAtEnd_ = false;
};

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

// One thread. The loop sleeps until the next tick of the capture period or a
// signal, runs the capture cycle's tick, and notes signals and the game's end
// between ticks and at the cycle's event pumps inside a tick, so that a tick
// under way always runs to its end.
#include "watch/Watcher.h"

#include <signal.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "engine/CaptureCycle.h"
#include "engine/CaptureStartChecks.h"
#include "platform/Errors.h"
#include "platform/posix/FolderLock.h"
#include "platform/posix/GameProcess.h"
#include "platform/posix/InProcessUnpacker.h"
#include "platform/posix/PosixFileOpener.h"
#include "platform/posix/PosixErrors.h"
#include "platform/posix/PosixPathText.h"
#include "platform/posix/PosixSystemOps.h"
#include "platform/posix/SignalPipe.h"
#include "watch/ConsoleFrontEnd.h"

namespace morvasket::watch {
namespace {

// Longest sleep while nothing is due: the game's end is also seen by polling,
// in case its SIGCHLD was lost.
constexpr unsigned kLongestSleepMs = 1000;

// Capture refused at its start, as for a bad command line.
constexpr int kRefusedStatus = 2;

constexpr const char* kWithoutCaptureText = "starting the game without capture";

class WatchSession final : public WatchEvents {
public:
    // Without `capture`, only the game is run, its signals passed on.
    WatchSession(const WatchOptions& options, std::FILE* out, std::FILE* err, bool capture)
        : options_(options),
          capture_(capture),
          signals_({SIGINT, SIGTERM, SIGHUP, SIGCHLD}),
          frontEnd_(Settings(options), *this, out, err),
          unpacker_([this](const std::string& message) { frontEnd_.Tell(message); }) {}

    int Run() {
        // Capture is switched on before the game starts: what would halt it
        // at the first save is told now. A wrapper never keeps the player
        // from the game: it starts the game all the same, without capture.
        if (capture_ && !StartCapture()) {
            if (options_.game.empty()) {
                return kRefusedStatus;
            }
            frontEnd_.Tell(kWithoutCaptureText);
        }
        if (!options_.game.empty()) {
            try {
                game_.emplace(options_.game);
            } catch (const posix::GameStartError& error) {
                frontEnd_.Tell(error.what());
                return error.ExitStatus();
            }
        }
        if (frontEnd_.CaptureTimerOn()) {
            frontEnd_.TellVerbose("watching \"" + options_.saveFile + "\"; stored saves begin with \"" +
                              EffectivePrefix(options_) + " \"" + (options_.unpack ? ", unpacked" : ""));
        }
        for (;;) {
            Pump();
            if (const auto status = Ending()) {
                return *status;
            }
            const std::uint64_t now = NowMs();
            const auto next = frontEnd_.NextTickMs();
            if (next && now >= *next) {
                frontEnd_.TickTaken();
                if (!Tick()) {
                    return 1;
                }
                continue;
            }
            const std::uint64_t sleep = next ? std::min<std::uint64_t>(*next - now, kLongestSleepMs) : kLongestSleepMs;
            Wait(static_cast<unsigned>(sleep));
        }
    }

    void Pump() override {
        for (const int signal : signals_.Take()) {
            if (signal == SIGCHLD) {
                continue;  // the game's end is asked for below
            }
            if (game_) {
                frontEnd_.TellVerbose("passing signal " + std::to_string(signal) + " on to the game");
                game_->Signal(signal);
            } else if (!quit_) {
                quit_ = true;
                if (cycle_ && cycle_->State() == CaptureState::Processing) {
                    frontEnd_.TellVerbose("stopping once the save in hand is stored");
                }
            }
        }
        if (game_ && !gameStatus_) {
            gameStatus_ = game_->Ended();
            if (gameStatus_) {
                frontEnd_.TellVerbose("the game ended with status " + std::to_string(*gameStatus_));
            }
        }
    }

    void Wait(unsigned milliseconds) override { signals_.Wait(milliseconds); }

    std::uint64_t NowMs() override { return system_.MonotonicMs(); }

private:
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

    // The save folder's lock, then a fresh capture; false when either is
    // refused, which is told.
    bool StartCapture() {
        const std::string folder = posix::ContainingFolder(options_.saveFile);
        try {
            folderLock_.emplace(folder);
        } catch (const posix::FolderLockError& error) {
            frontEnd_.Tell(error.what());
            return false;
        }
        if (!folderLock_->Held()) {
            frontEnd_.TellVerbose("the folder \"" + folder + "\" cannot be locked (" + folderLock_->Unsupported() +
                                  "); a second watcher of it would not be noticed");
        }
        return NewCycle();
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
            frontEnd_.Tell(ErrorReportText(refusal.what()));
            return false;
        }
        return true;
    }

    // One tick; false when a capture failed and the watcher is to end.
    bool Tick() {
        try {
            cycle_->OnTimerSave();
            return true;
        } catch (const std::exception& error) {
            frontEnd_.Tell(ErrorReportText(error.what()));
        }
        if (!game_) {
            return false;
        }
        // The game goes on writing saves: capture starts afresh, and its
        // next capture sets aside the save this one left in the work files.
        // Refused (the save's folder has gone), it stays off until the game ends.
        frontEnd_.TellVerbose("capture starts afresh");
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
        if (!cycle_) {
            return *gameStatus_;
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
        return *gameStatus_;
    }

    const WatchOptions& options_;
    const bool capture_;
    posix::SignalPipe signals_;
    posix::PosixSystemOps system_;
    posix::PosixFileOpener files_;
    posix::PosixPathText pathText_;
    ConsoleFrontEnd frontEnd_;
    posix::InProcessUnpacker unpacker_;
    // Held from before the first tick to the watcher's end: one watcher per folder.
    std::optional<posix::FolderLock> folderLock_;
    std::unique_ptr<CaptureCycle> cycle_;
    std::optional<posix::GameProcess> game_;
    std::optional<int> gameStatus_;
    bool quit_ = false;
    bool lookedAtEnd_ = false;
};

}  // namespace

int RunWatch(const WatchOptions& options, std::FILE* out, std::FILE* err) {
    // A closed standard output must not end the watcher in the middle of a store.
    ::signal(SIGPIPE, SIG_IGN);
    WatchSession session(options, out, err, true);
    return session.Run();
}

int RunGameWithoutCapture(const WatchOptions& options, std::FILE* out, std::FILE* err) {
    ::signal(SIGPIPE, SIG_IGN);
    WatchSession session(options, out, err, false);
    return session.Run();
}

}  // namespace morvasket::watch

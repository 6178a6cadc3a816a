// The capture's front end on a console: the capture timer is a deadline the
// watch loop keeps, the settings are the command line's, a stored save is one
// line on standard output, and status texts go to standard error with
// --verbose. Events (signals, the game's end, changes in the save's folder)
// come from the watch loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/CaptureFrontEnd.h"

namespace morvasket::watch {

// What the front end needs of the loop that runs it.
class WatchEvents {
public:
    virtual ~WatchEvents() = default;
    // Handles whatever has arrived (signals, the game's end), without waiting.
    virtual void Pump() = 0;
    // Sleeps until something arrives or the time has passed.
    virtual void Wait(unsigned milliseconds) = 0;
    // Milliseconds of a clock that never goes back.
    virtual std::uint64_t NowMs() = 0;
};

struct ConsoleSettings {
    std::string sourcePath;
    std::string prefix;
    bool unpack = false;
    bool verbose = false;
    unsigned periodMs = 5000;
    unsigned tickDelayMs = 0;  // for tests: a pause right after "unpacking..."
};

class ConsoleFrontEnd final : public CaptureFrontEnd {
public:
    ConsoleFrontEnd(ConsoleSettings settings, WatchEvents& events, std::FILE* out, std::FILE* err);

    void SetStatusText(const std::string& text) override;
    void EnableStart(bool enabled) override { startEnabled_ = enabled; }
    void SetStartCaption(const std::string& caption) override { startCaption_ = caption; }
    void SwitchCaptureTimer(bool on) override;
    bool CaptureTimerOn() const override { return nextTickMs_.has_value(); }
    void ScheduleCaptureTick(unsigned milliseconds) override;
    // Told on standard error and kept in the journal.
    void ShowNote(const std::string& message) override { Tell(message); }
    std::string SourcePath() const override { return settings_.sourcePath; }
    std::string PrefixText() const override { return settings_.prefix; }
    bool UnpackSavesChecked() const override { return settings_.unpack; }
    void SetLastSave(const std::string& name) override;
    // Told, and kept in the journal: the player finds the save under its new name.
    void SaveSetAside(const std::string& workFile, const std::string& unstoredSave) override;
    std::string LastSave() const override { return lastSave_; }
    void ProcessPendingEvents() override;
    void WaitForEvents(unsigned milliseconds) override { events_.Wait(milliseconds); }
    std::string ExecutablePath() const override;

    // When the capture timer ticks next; nothing while it is off.
    std::optional<std::uint64_t> NextTickMs() const { return nextTickMs_; }
    // The timer has ticked: the next tick comes one period later.
    void TickTaken();
    // The save file has changed: the timer ticks at once. A change while the
    // timer is off (a processing tick runs, or capture has halted) makes it
    // tick as soon as it is on again, as the change may be a save the game
    // wrote meanwhile.
    void FolderChanged();

    bool StartEnabled() const { return startEnabled_; }

    // Where each told line and each stored save's name is kept as well: the
    // watcher's log.
    void SetJournal(std::function<void(const std::string&)> journal) { journal_ = std::move(journal); }

    // A line on standard error, with the program's name in front, and in the journal.
    void Tell(const std::string& line) const;
    // A line on standard error with --verbose only.
    void TellVerbose(const std::string& line) const;

private:
    void Print(const std::string& line) const;

    ConsoleSettings settings_;
    WatchEvents& events_;
    std::FILE* out_;
    std::FILE* err_;
    std::optional<std::uint64_t> nextTickMs_;
    bool changedWhileOff_ = false;
    bool startEnabled_ = true;
    std::string startCaption_ = "Start";
    std::string status_;
    std::string lastSave_;
    bool delayedThisTick_ = false;
    std::function<void(const std::string&)> journal_;
};

// "YYYY-MM-DD HH:MM:SS" of the local time now.
std::string LocalTimeText();

}  // namespace morvasket::watch

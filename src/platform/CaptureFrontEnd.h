// The capture's front end: what the capture cycle and the save scanner need of
// whatever runs them. The window implements it with its controls, timer and
// event pump; a console front end with its own state and clock; tests with
// recording fakes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace morvasket {

class CaptureFrontEnd {
public:
    virtual ~CaptureFrontEnd() = default;

    // The status line; the empty text clears it.
    virtual void SetStatusText(const std::string& text) = 0;

    // The `Start` button: disabled from the moment a save is seen until it is
    // stored, and for good once a capture has halted.
    virtual void EnableStart(bool enabled) = 0;
    virtual void SetStartCaption(const std::string& caption) = 0;

    // `TimerSave`: switching it on always starts a fresh period, and it then
    // ticks once a period. While it is on, a change among the files of the
    // source file's folder makes it tick at once, wherever the system tells
    // of such changes: the period is the look of last resort, for folders
    // whose changes go untold (network shares, some FUSE file systems).
    virtual void SwitchCaptureTimer(bool on) = 0;
    virtual bool CaptureTimerOn() const = 0;
    // While the timer is on, its next tick comes `milliseconds` from now,
    // sooner or later than the period would bring it; the period runs on
    // from that tick. A change in the folder still ticks it at once.
    virtual void ScheduleCaptureTick(unsigned milliseconds) = 0;

    // The source file path, the prefix and the storage choice. The cycle
    // reads them once, when it first sees a save, and keeps them to its end.
    virtual std::string SourcePath() const = 0;
    virtual std::string PrefixText() const = 0;
    virtual bool UnpackSavesChecked() const = 0;

    // Where the source file is chosen (Browse and the edition box): disabled
    // while a processing tick runs, so that no modal dialog opens inside the
    // tick and holds it up while its time limits run out. A front end whose
    // settings cannot change keeps the default.
    virtual void EnableSourceChoice(bool /*enabled*/) {}

    // A save that an earlier capture left in a work file has been renamed
    // to an unstored save's name, as the capture's next take does. A front
    // end that keeps no journal keeps the default.
    virtual void SaveSetAside(const std::string& /*workFile*/, const std::string& /*unstoredSave*/) {}

    // A note for the player that stops nothing, such as a file the capture
    // passes over: the cycle gives it once its tick is over, and the front
    // end shows it without holding up the next tick.
    virtual void ShowNote(const std::string& message) = 0;

    // The name of the last stored save.
    virtual void SetLastSave(const std::string& name) = 0;
    virtual std::string LastSave() const = 0;

    // Handles every event waiting for the front end's thread, then returns
    // without waiting for more. A quit request found among them is noted; the
    // front end ends once the running handler has returned.
    virtual void ProcessPendingEvents() = 0;

    // Sleeps until an event arrives or the time has passed, without handling
    // anything. Lets a wait that polls the file system stay responsive without
    // spinning the processor.
    virtual void WaitForEvents(unsigned milliseconds) = 0;

    // Full path of the running program's own executable file.
    virtual std::string ExecutablePath() const = 0;

    // Milliseconds on a clock that never goes back: a long scan lets events
    // run by it, as often as a person could notice and no more. The steady
    // clock serves every real front end; tests give a clock they move themselves.
    virtual std::uint64_t MonotonicMs() const {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
};

}  // namespace morvasket

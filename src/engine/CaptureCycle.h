// The capture cycle: `StartClick` switches capture on and off; each tick of
// `TimerSave` runs `OnTimerSave`, which either looks for the source file or,
// when it was seen on the tick before, moves it aside, has the companions
// unpack it, names it from the scan and stores it.
#pragma once

#include <functional>
#include <string>

#include "platform/CodePage.h"
#include "platform/ReadOnlyFile.h"
#include "platform/WindowOps.h"

namespace morvasket {

class SystemOps;

// The capture states; they follow from `TimerSave`, `SavePending`, the
// enabled state of `Start` and whether a processing tick is running.
enum class CaptureState { Stopped, Watching, Settling, Processing, Halted };

// Bounds of the waits of a processing tick.
struct CaptureLimits {
    static constexpr unsigned kScriptMs = 60000;   // the unpack script, from its start to its end
    static constexpr unsigned kBusyFileMs = 5000;  // a work file or the target held open by another process
    static constexpr unsigned kWaitSliceMs = 25;   // one pass of a wait: events, then at most this long asleep
};

class CaptureCycle {
public:
    // `refreshTitles` runs right after `LastSave` shows a stored name.
    CaptureCycle(WindowOps& window, SystemOps& system, FileOpener& files, const CodePage& codePage,
                 std::function<void()> refreshTitles = {});

    void StartClick();

    // One tick of `TimerSave`. An error that escapes it leaves the capture
    // `Halted`: the timer off, `Start` disabled, the status text as it was.
    void OnTimerSave();

    bool SavePending() const { return savePending_; }
    CaptureState State() const;

private:
    void Detect();
    void Process();

    // Processing step 8: sets aside a save an earlier cycle left in the work
    // files and clears the scratch.
    void ClearWorkFiles(const std::string& saveFolder, const std::string& extension);
    void SetAside(const std::string& path, const std::string& saveFolder, const std::string& extension, bool unpacked);
    void RemoveWithin(const std::string& path, unsigned limitMs);

    // Processing step 13.
    void WaitForScript(const std::string& saveFolder);

    // Processing steps 18 and 19.
    void Store(const std::string& saveFolder, const std::string& archiveName);

    WindowOps& window_;
    SystemOps& system_;
    FileOpener& files_;
    const CodePage& codePage_;
    std::function<void()> refreshTitles_;
    bool savePending_ = false;
    bool processing_ = false;
    bool halted_ = false;
};

}  // namespace morvasket

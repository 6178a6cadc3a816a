// The capture cycle: `StartClick` switches capture on and off; each tick of
// `TimerSave` runs `OnTimerSave`, which either looks for the source file or,
// when it was seen on the tick before, moves it aside, has it unpacked, names
// it from the scan and stores it.
#pragma once

#include <functional>
#include <string>

#include "engine/CaptureLimits.h"
#include "engine/SaveUnpacker.h"
#include "platform/CaptureFrontEnd.h"
#include "platform/CodePage.h"
#include "platform/ReadOnlyFile.h"

namespace morvasket {

class SystemOps;

// The capture states; they follow from `TimerSave`, `SavePending`, the
// enabled state of `Start` and whether a processing tick is running.
enum class CaptureState { Stopped, Watching, Settling, Processing, Halted };

class CaptureCycle {
public:
    // `refreshTitles` runs right after `LastSave` shows a stored name;
    // `captureHalted` when an error has halted the capture, before the error
    // leaves the tick to be reported.
    CaptureCycle(CaptureFrontEnd& frontEnd, SystemOps& system, FileOpener& files, SaveUnpacker& unpacker,
                 const CodePage& codePage, std::function<void()> refreshTitles = {},
                 std::function<void()> captureHalted = {});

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

    // Processing step 9: the source file becomes "temp.gz".
    void MoveSourceAside(const std::string& sourcePath, const std::string& packed);

    // Processing steps 18 and 19.
    void Store(const std::string& saveFolder, const std::string& archiveName);
    // Removes a file if it is there, trying again while another process holds
    // it, within the bound for busy files; what stays held is left.
    void RemoveLettingEventsRun(const std::string& path);

    void BetweenTries();

    CaptureFrontEnd& frontEnd_;
    SystemOps& system_;
    FileOpener& files_;
    SaveUnpacker& unpacker_;
    const CodePage& codePage_;
    std::function<void()> refreshTitles_;
    std::function<void()> captureHalted_;
    bool savePending_ = false;
    bool processing_ = false;
    bool halted_ = false;
};

}  // namespace morvasket

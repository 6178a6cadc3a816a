// The capture cycle: `StartClick` switches capture on and off; each tick of
// `TimerSave` runs `OnTimerSave`, which either looks for the source file or,
// when it was seen on the tick before, moves it aside, has the companions
// unpack it, names it from the scan and stores it.
#pragma once

#include <functional>

#include "platform/CodePage.h"
#include "platform/ReadOnlyFile.h"
#include "platform/WindowOps.h"

namespace morvasket {

class SystemOps;

class CaptureCycle {
public:
    // `refreshTitles` runs right after `LastSave` shows a stored name.
    CaptureCycle(WindowOps& window, SystemOps& system, FileOpener& files, const CodePage& codePage,
                 std::function<void()> refreshTitles = {});

    void StartClick();
    void OnTimerSave();

    bool SavePending() const { return savePending_; }

private:
    WindowOps& window_;
    SystemOps& system_;
    FileOpener& files_;
    const CodePage& codePage_;
    std::function<void()> refreshTitles_;
    bool savePending_ = false;
};

}  // namespace morvasket

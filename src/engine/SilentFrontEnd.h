// A front end that shows nothing and has no events to run: for the scan tool
// and the benchmark, which scan without a user interface.
#pragma once

#include <string>

#include "platform/CaptureFrontEnd.h"

namespace morvasket {

class SilentFrontEnd final : public CaptureFrontEnd {
public:
    void SetStatusText(const std::string&) override {}
    void EnableStart(bool) override {}
    void SetStartCaption(const std::string&) override {}
    void SwitchCaptureTimer(bool) override {}
    void ScheduleCaptureTick(unsigned) override {}
    bool CaptureTimerOn() const override { return false; }
    std::string SourcePath() const override { return {}; }
    std::string PrefixText() const override { return {}; }
    bool UnpackSavesChecked() const override { return false; }
    void ShowNote(const std::string&) override {}
    void SetLastSave(const std::string&) override {}
    std::string LastSave() const override { return {}; }
    void ProcessPendingEvents() override {}
    void WaitForEvents(unsigned) override {}
    std::string ExecutablePath() const override { return {}; }
};

}  // namespace morvasket

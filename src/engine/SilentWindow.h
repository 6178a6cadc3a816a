// A window that shows nothing and has no events to run: for the scan tool and
// the benchmark, which scan without a user interface.
#pragma once

#include <string>

#include "platform/WindowOps.h"

namespace morvasket {

// Answers the whole window interface with constants: setters drop their argument, getters give
// empty text, false or -1. It keeps no state, so nothing set can be read back: after SetLastSave,
// LastSave is still empty.
class SilentWindow final : public WindowOps {
public:
    void SetStatusText(const std::string&) override {}
    void EnableStart(bool) override {}
    void SetStartCaption(const std::string&) override {}
    void SwitchCaptureTimer(bool) override {}
    // Stays false even after SwitchCaptureTimer(true).
    bool CaptureTimerOn() const override { return false; }
    std::string SourcePath() const override { return {}; }
    void SetSourcePath(const std::string&) override {}
    std::string PrefixText() const override { return {}; }
    bool UnpackSavesChecked() const override { return false; }
    void SetLastSave(const std::string&) override {}
    std::string LastSave() const override { return {}; }
    int EditionItemIndex() const override { return -1; }
    void SelectEditionItem(int) override {}
    std::string EditionText() const override { return {}; }
    // Gives -1 for every text, the same value EditionItemIndex holds whatever was selected.
    int FindEditionItem(const std::string&) const override { return -1; }
    void SetDialogInitialFolder(const std::string&) override {}
    bool RunOpenDialog() override { return false; }
    std::string DialogFileName() const override { return {}; }
    void SetWindowVisible(bool) override {}
    void ProcessPendingEvents() override {}
    // Returns at once whatever the argument, so a loop around it gets no pause from it.
    void WaitForEvents(unsigned) override {}
    std::string ExecutablePath() const override { return {}; }
};

}  // namespace morvasket

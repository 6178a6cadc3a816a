// A window-operations implementation without a window, for tests of the
// capture cycle on the real system: the controls are plain fields, but the
// event pump and the wait for events are the real message-queue calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WindowOps.h"

namespace morvasket::testing {

class HeadlessWindow final : public WindowOps {
public:
    std::string status;
    std::vector<std::string> statusTexts;  // every text set, in order
    bool startEnabled = true;
    std::string startCaption = "Start";
    bool captureTimerOn = false;
    std::string sourcePath;
    std::string prefix;
    bool unpackSaves = false;
    std::string lastSave = "No info";
    std::string executablePath;
    int pumps = 0;
    int waits = 0;
    bool quitSeen = false;
    std::vector<std::string> warnings;  // every warning shown, in order
    // Runs after each event pump, with the number of the pump (1 for the first).
    std::function<void(int)> onPump;
    // Runs after each status text is set, with the text.
    std::function<void(const std::string&)> onStatus;

    void SetStatusText(const std::string& text) override;
    void EnableStart(bool enabled) override { startEnabled = enabled; }
    void SetStartCaption(const std::string& caption) override { startCaption = caption; }
    void SwitchCaptureTimer(bool on) override { captureTimerOn = on; }
    void ScheduleCaptureTick(unsigned) override {}
    void ShowNote(const std::string& message) override { notes.push_back(message); }
    std::vector<std::string> notes;
    bool CaptureTimerOn() const override { return captureTimerOn; }
    std::string SourcePath() const override { return sourcePath; }
    void SetSourcePath(const std::string& path) override { sourcePath = path; }
    std::string PrefixText() const override { return prefix; }
    bool UnpackSavesChecked() const override { return unpackSaves; }
    void SetLastSave(const std::string& name) override { lastSave = name; }
    std::string LastSave() const override { return lastSave; }
    int EditionItemIndex() const override { return -1; }
    void SelectEditionItem(int) override {}
    std::string EditionText() const override { return {}; }
    int FindEditionItem(const std::string&) const override { return -1; }
    void SetDialogInitialFolder(const std::string&) override {}
    bool RunOpenDialog() override { return false; }
    std::string DialogFileName() const override { return {}; }
    void SetWindowVisible(bool) override {}
    void ShowWarning(const std::string& message) override { warnings.push_back(message); }
    void ProcessPendingEvents() override;
    void WaitForEvents(unsigned milliseconds) override;
    std::string ExecutablePath() const override { return executablePath; }
};

}  // namespace morvasket::testing

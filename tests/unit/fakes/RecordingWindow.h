// A fake window for the core's tests: it keeps the controls' state in plain
// fields and records every operation, in order, as one line of text
// ("status: unpacking...  ", "pump", "start: disabled", ...).
// Hooks let a test act at the moments the user could: during an event pump
// or while the open dialog is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/WindowOps.h"

namespace morvasket::testing {

class RecordingWindow : public WindowOps {
public:
    // The controls.
    std::string status;
    bool startEnabled = true;
    std::string startCaption = "Start";
    bool captureTimerOn = false;
    unsigned nextTickInMs = 0;  // as the last ScheduleCaptureTick asked
    std::string sourcePath;
    std::string prefix;
    bool unpackSaves = false;
    bool sourceChoiceEnabled = true;  // Browse and the edition box
    std::string lastSave = "No info";
    std::vector<std::string> editionItems{"Heroes 3.5: TE or WoG", "Heroes III: SoD or other"};
    int editionIndex = -1;
    std::string editionText = "Heroes 3.5: TE or WoG";
    std::string dialogInitialFolder;
    bool dialogConfirms = false;
    std::string dialogFileName;
    bool windowVisible = true;
    std::string executablePath = "C:\\Program Files\\Morvasket\\morvasket.exe";

    // Every operation, in order.
    std::vector<std::string> log;
    // Each save set aside, as "<work file> -> <unstored save>"; not in `log`,
    // which stays the list of what the window shows and does.
    std::vector<std::string> setAside;

    // Called on each event pump, with the number of the pump (1 for the first).
    std::function<void(int)> onPump;
    // Called when the dialog runs, before it gives its answer.
    std::function<void()> onDialog;
    int pumps = 0;
    int waits = 0;

    // The clock a long scan paces its event pumps by. Each reading finds
    // `clockStepMs` gone since the one before: by default 10 ms, as though the
    // work between two readings were slow, so every chance to let events run
    // is taken. Tests of the pacing choose the step and move `clockMs` themselves.
    mutable std::uint64_t clockMs = 0;
    std::uint64_t clockStepMs = 10;
    mutable int clockReadings = 0;
    // The clock at each event pump, in order.
    std::vector<std::uint64_t> pumpClock;

    void SetStatusText(const std::string& text) override;
    void EnableStart(bool enabled) override;
    void SetStartCaption(const std::string& caption) override;
    void SwitchCaptureTimer(bool on) override;
    void ScheduleCaptureTick(unsigned milliseconds) override;
    void ShowNote(const std::string& message) override { log.push_back("note: " + message); }
    bool CaptureTimerOn() const override;
    std::string SourcePath() const override;
    void SetSourcePath(const std::string& path) override;
    std::string PrefixText() const override;
    bool UnpackSavesChecked() const override;
    void EnableSourceChoice(bool enabled) override;
    void SetLastSave(const std::string& name) override;
    void SaveSetAside(const std::string& workFile, const std::string& unstoredSave) override {
        setAside.push_back(workFile + " -> " + unstoredSave);
    }
    std::string LastSave() const override;
    int EditionItemIndex() const override;
    void SelectEditionItem(int index) override;
    std::string EditionText() const override;
    int FindEditionItem(const std::string& text) const override;
    void SetDialogInitialFolder(const std::string& folder) override;
    bool RunOpenDialog() override;
    std::string DialogFileName() const override;
    bool StartEnabled() const override { return startEnabled; }
    std::string StartCaption() const override { return startCaption; }
    void SetWindowVisible(bool visible) override;
    void ShowWarning(const std::string& message) override;
    void ProcessPendingEvents() override;
    void WaitForEvents(unsigned milliseconds) override;
    std::string ExecutablePath() const override;
    std::uint64_t MonotonicMs() const override;

    // The entries of `log` that start with `prefix`, in order.
    std::vector<std::string> LogOf(const std::string& prefix) const;
};

}  // namespace morvasket::testing

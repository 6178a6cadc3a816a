// A window-operations implementation without a window, for tests of the
// capture cycle on the real system: the controls are plain fields, but the
// event pump and the wait for events are the real message-queue calls.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/CaptureCycle.h"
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
    void SwitchCaptureTimer(bool on) override {
        captureTimerOn = on;
        askedTick.reset();
    }
    void ScheduleCaptureTick(unsigned milliseconds) override {
        askedTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    }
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
    bool StartEnabled() const override { return startEnabled; }
    std::string StartCaption() const override { return startCaption; }
    void SetWindowVisible(bool) override {}
    void ShowWarning(const std::string& message) override { warnings.push_back(message); }
    void ProcessPendingEvents() override;
    void WaitForEvents(unsigned milliseconds) override;
    std::string ExecutablePath() const override { return executablePath; }

    // The tick the cycle asked for last, on the steady clock; none when it
    // has asked for none since the last tick or since the timer was switched.
    std::optional<std::chrono::steady_clock::time_point> askedTick;
    // Sleeps until the tick asked for is due, as the timer would.
    void WaitForAskedTick();
    // A tick of the timer: one the cycle asked for comes at its time; any
    // other comes at once, as a change in the save's folder ticks the timer.
    // On a save seen before, the ticks the cycle asks for follow one another
    // until one of them takes the save or lets it go, as the timer brings
    // them: the test's "next tick" is the one that decides.
    template <typename Cycle>
    void Tick(Cycle& cycle) {
        const bool settling = cycle.State() == CaptureState::Settling;
        for (int tick = 0; tick < kMostSettlingTicks; ++tick) {
            WaitForAskedTick();
            cycle.OnTimerSave();
            if (!settling || cycle.State() != CaptureState::Settling) {
                return;
            }
        }
    }

private:
    // Far more than a settle takes, at its bound, in ticks the cycle asks for.
    static constexpr int kMostSettlingTicks = 200;
};

}  // namespace morvasket::testing

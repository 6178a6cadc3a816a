// The recording fake window.
#include "fakes/RecordingWindow.h"

#include <algorithm>
#include <cctype>

namespace morvasket::testing {
namespace {

// Plays the window from plain fields: what changes a control stores the new state and appends a
// line to `log`, while the plain getters hand back a field and log nothing. The dialog and the
// event pump call a test's hook midway, so state can change while the code under test is still
// inside the call. Time moves only when the clock is read or a test sets it.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void RecordingWindow::SetStatusText(const std::string& text) {
    status = text;
    log.push_back("status: " + text);
}

void RecordingWindow::EnableStart(bool enabled) {
    startEnabled = enabled;
    log.push_back(enabled ? "start: enabled" : "start: disabled");
}

void RecordingWindow::SetStartCaption(const std::string& caption) {
    startCaption = caption;
    log.push_back("caption: " + caption);
}

void RecordingWindow::SwitchCaptureTimer(bool on) {
    captureTimerOn = on;
    log.push_back(on ? "timer: on" : "timer: off");
}

void RecordingWindow::ScheduleCaptureTick(unsigned milliseconds) {
    nextTickInMs = milliseconds;
    log.push_back("next tick: " + std::to_string(milliseconds));
}

bool RecordingWindow::CaptureTimerOn() const { return captureTimerOn; }

std::string RecordingWindow::SourcePath() const { return sourcePath; }

void RecordingWindow::SetSourcePath(const std::string& path) {
    sourcePath = path;
    log.push_back("filename: " + path);
}

std::string RecordingWindow::PrefixText() const { return prefix; }

bool RecordingWindow::UnpackSavesChecked() const { return unpackSaves; }

void RecordingWindow::EnableSourceChoice(bool enabled) {
    sourceChoiceEnabled = enabled;
    log.push_back(enabled ? "source choice: enabled" : "source choice: disabled");
}

void RecordingWindow::SetLastSave(const std::string& name) {
    lastSave = name;
    log.push_back("lastsave: " + name);
}

std::string RecordingWindow::LastSave() const { return lastSave; }

int RecordingWindow::EditionItemIndex() const { return editionIndex; }

void RecordingWindow::SelectEditionItem(int index) {
    log.push_back("select: " + std::to_string(index));
    // Logged even when nothing changes, but the text is left alone: an `editionText` the test set
    // by hand survives choosing the same index again.
    if (index == editionIndex) {
        return;
    }
    editionIndex = index;
    // An index outside the list, such as -1, is stored but keeps the previous text.
    if (index >= 0 && index < static_cast<int>(editionItems.size())) {
        editionText = editionItems[static_cast<std::size_t>(index)];
    }
}

std::string RecordingWindow::EditionText() const { return editionText; }

int RecordingWindow::FindEditionItem(const std::string& text) const {
    // The first match wins: "HEROES III: SOD OR OTHER" gives 1 with the default items.
    for (std::size_t i = 0; i < editionItems.size(); ++i) {
        if (EqualIgnoringCase(editionItems[i], text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void RecordingWindow::SetDialogInitialFolder(const std::string& folder) {
    dialogInitialFolder = folder;
    log.push_back("dialog folder: " + folder);
}

bool RecordingWindow::RunOpenDialog() {
    log.push_back("dialog");
    // The hook runs before `dialogConfirms` is read, so it can still decide the answer and set
    // `dialogFileName`.
    if (onDialog) {
        onDialog();
    }
    return dialogConfirms;
}

std::string RecordingWindow::DialogFileName() const { return dialogFileName; }

void RecordingWindow::SetWindowVisible(bool visible) {
    windowVisible = visible;
    log.push_back(visible ? "window: shown" : "window: hidden");
}

void RecordingWindow::ShowWarning(const std::string& message) { log.push_back("warning: " + message); }

void RecordingWindow::ProcessPendingEvents() {
    // Counted before the hook, which therefore gets 1 on the first pump. `clockMs` is taken
    // directly, since a call to MonotonicMs would move the clock.
    ++pumps;
    pumpClock.push_back(clockMs);
    log.push_back("pump");
    if (onPump) {
        onPump(pumps);
    }
}

void RecordingWindow::WaitForEvents(unsigned milliseconds) {
    ++waits;
    log.push_back("wait: " + std::to_string(milliseconds));
}

std::string RecordingWindow::ExecutablePath() const { return executablePath; }

std::uint64_t RecordingWindow::MonotonicMs() const {
    ++clockReadings;
    // The step is added before the return: from 0 with a step of 10, the first reading gives 10
    // and the second 20.
    clockMs += clockStepMs;
    return clockMs;
}

std::vector<std::string> RecordingWindow::LogOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& entry : log) {
        // Matches only at the start of an entry, so "dialog" also picks up "dialog folder: ..."
        // lines, and an empty prefix returns the whole log.
        if (entry.rfind(prefix, 0) == 0) {
            out.push_back(entry);
        }
    }
    return out;
}

}  // namespace morvasket::testing

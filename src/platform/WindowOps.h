// The window operations: the only way the capture engine and the settings
// reach the window's controls, timers, dialog and the application's event
// pump. The shell implements it over the real window; tests use a recording fake.
#pragma once

#include <string>

namespace morvasket {

class WindowOps {
public:
    virtual ~WindowOps() = default;

    // Status line `Now`; the empty text clears it.
    virtual void SetStatusText(const std::string& text) = 0;

    // The `Start` button.
    virtual void EnableStart(bool enabled) = 0;
    virtual void SetStartCaption(const std::string& caption) = 0;

    // `TimerSave`: switching it on always starts a fresh period.
    virtual void SwitchCaptureTimer(bool on) = 0;
    virtual bool CaptureTimerOn() const = 0;

    // `filename`, the source file path (read-only for the user).
    virtual std::string SourcePath() const = 0;
    virtual void SetSourcePath(const std::string& path) = 0;

    // `Prefix` and the "Unpack saves" check box.
    virtual std::string PrefixText() const = 0;
    virtual bool UnpackSavesChecked() const = 0;

    // `LastSave`, the name of the last stored save.
    virtual void SetLastSave(const std::string& name) = 0;
    virtual std::string LastSave() const = 0;

    // The edition box `H3_Version`. The item index is -1 while no item is
    // selected; selecting from the program raises no change event; the lookup
    // compares whole texts with letter case ignored and gives -1 for none.
    virtual int EditionItemIndex() const = 0;
    virtual void SelectEditionItem(int index) = 0;
    virtual std::string EditionText() const = 0;
    virtual int FindEditionItem(const std::string& text) const = 0;

    // The open dialog `OpenDialogSave`.
    virtual void SetDialogInitialFolder(const std::string& folder) = 0;
    virtual bool RunOpenDialog() = 0;  // modal; true when the user confirmed a file
    virtual std::string DialogFileName() const = 0;

    // Shows or hides the main window.
    virtual void SetWindowVisible(bool visible) = 0;

    // Handles every message waiting for the user-interface thread, then
    // returns without waiting for more. A quit request found among them is
    // noted; the message loop ends once the running handler has returned.
    virtual void ProcessPendingEvents() = 0;

    // Sleeps until a message arrives for the user-interface thread or the
    // time has passed, without handling anything. Lets a wait that polls the
    // file system stay responsive without spinning the processor.
    virtual void WaitForEvents(unsigned milliseconds) = 0;

    // Full path of the running program's own executable file.
    virtual std::string ExecutablePath() const = 0;
};

}  // namespace morvasket

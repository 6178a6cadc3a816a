// The window operations: the only way the capture engine and the settings
// reach the window's controls, timers, dialog and the application's event
// pump. The shell implements it over the real window; tests use a recording fake.
#pragma once

#include <string>

#include "platform/CaptureFrontEnd.h"

namespace morvasket {

// The capture's front end as the main window gives it, and what the settings
// and the tray need of the window besides.
class WindowOps : public CaptureFrontEnd {
public:
    // `filename`, the source file path (read-only for the user).
    virtual void SetSourcePath(const std::string& path) = 0;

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

    // `Start` as the player sees it: whether it can be pressed, and its caption.
    virtual bool StartEnabled() const = 0;
    virtual std::string StartCaption() const = 0;

    // Shows or hides the main window. Hiding a window not yet shown (a start
    // in the tray) takes its taskbar button away all the same.
    virtual void SetWindowVisible(bool visible) = 0;

    // Shows the program's report of a problem, as the error report shows an
    // error, and returns once the player has closed it: the handler goes on.
    virtual void ShowWarning(const std::string& message) = 0;
};

}  // namespace morvasket

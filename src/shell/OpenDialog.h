// `OpenDialogSave`: the system's file-open dialog in its Explorer style, with
// no filter, no default extension and the system's own title; the read-only
// box hidden, the dialog resizable, the chosen file not required to exist.
// It offers the name it returned last at its next run.
#pragma once

#include <windows.h>

#include <string>

#include "platform/CodePage.h"

namespace morvasket::shell {

// The folder the dialog is given: one trailing separator dropped, unless it
// follows a drive colon ("C:\Games\" gives "C:\Games", "C:\" stays).
std::string DialogFolder(const std::string& folder, const CodePage& codePage);

class OpenDialog {
public:
    explicit OpenDialog(const CodePage& codePage) : codePage_(codePage) {}

    void SetInitialFolder(const std::string& folder) { initialFolder_ = folder; }
    // Modal; true when the user confirmed a file name.
    bool Run(HWND owner);
    const std::string& FileName() const { return fileName_; }

private:
    const CodePage& codePage_;
    std::string initialFolder_;
    std::string fileName_;
};

}  // namespace morvasket::shell

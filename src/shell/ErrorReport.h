// The program's error report and the barrier every Win32 callback runs its
// handlers behind: whatever a handler throws ends in the report, and the
// message loop goes on. No exception crosses a window procedure.
#pragma once

#include <exception>
#include <string>

namespace morvasket::shell {

// A message box with the application title as caption, an error icon and OK,
// showing the message with a "." added when its last character's code is
// above that of ".". Throws nothing.
void ShowErrorReport(const std::string& message) noexcept;

// Shows what the running handler threw.
void ReportCurrentException() noexcept;

template <typename Handler>
void RunGuarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        ReportCurrentException();
    }
}

}  // namespace morvasket::shell

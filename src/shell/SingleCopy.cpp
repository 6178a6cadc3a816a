// The session's mark of a running copy, and the request a second start sends.
#include "shell/SingleCopy.h"

#include "platform/Errors.h"
#include "platform/win32/SystemText.h"
#include "texts/Texts.h"

namespace morvasket::shell {
namespace {

// A copy started a moment before this one may not have made its window yet.
constexpr DWORD kWindowWaitMs = 10000;
constexpr DWORD kWindowPollMs = 100;

}  // namespace

SingleCopy::SingleCopy() {
    mutex_.reset(::CreateMutexA(nullptr, FALSE, kSingleCopyMutex));
    const DWORD error = ::GetLastError();
    if (mutex_) {
        first_ = error != ERROR_ALREADY_EXISTS;
        return;
    }
    // A copy run as administrator made the mark: a copy of lower rights may
    // not open it, which tells as plainly that a copy runs.
    if (error == ERROR_ACCESS_DENIED) {
        first_ = false;
        return;
    }
    ::SetLastError(error);
    throw win32::LastSystemError(TextId::SingleCopyUnknown);
}

void SingleCopy::ShowRunningCopy() {
    const UINT request = ::RegisterWindowMessageA(kShowRequestMessage);
    if (request == 0) {
        throw win32::LastSystemError(TextId::RunningCopyNotAsked);
    }
    HWND window = nullptr;
    for (DWORD waited = 0;; waited += kWindowPollMs) {
        window = ::FindWindowA(kApplicationClass, nullptr);
        if (window != nullptr || waited >= kWindowWaitMs) {
            break;
        }
        ::Sleep(kWindowPollMs);
    }
    if (window == nullptr) {
        throw Error(FormatText(TextId::RunningCopyNoWindow, {std::to_string(kWindowWaitMs / 1000)}));
    }
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // Windows lets only the program the player works with take the
    // foreground; this copy was just started by the player and may pass that on.
    ::AllowSetForegroundWindow(processId);
    // Posted, never sent: the running copy may be busy with a save, or showing
    // a dialog or a message box, and this copy does not wait for it.
    if (!::PostMessageA(window, request, 0, 0)) {
        throw win32::LastSystemError(TextId::RunningCopyNotAsked);
    }
}

}  // namespace morvasket::shell

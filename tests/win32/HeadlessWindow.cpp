// The headless window's event pump (PeekMessageA and DispatchMessageA) and
// its wait (MsgWaitForMultipleObjects on the thread's message queue).
#include "HeadlessWindow.h"

#include <windows.h>

namespace morvasket::testing {

void HeadlessWindow::SetStatusText(const std::string& text) {
    status = text;
    statusTexts.push_back(text);
    if (onStatus) {
        onStatus(text);
    }
}

void HeadlessWindow::ProcessPendingEvents() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitSeen = true;
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    ++pumps;
    if (onPump) {
        onPump(pumps);
    }
}

void HeadlessWindow::WaitForEvents(unsigned milliseconds) {
    ++waits;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

}  // namespace morvasket::testing

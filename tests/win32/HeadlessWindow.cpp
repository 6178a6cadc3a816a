// The headless window's event pump (PeekMessageA and DispatchMessageA), its
// wait (MsgWaitForMultipleObjects on the thread's message queue), and the
// wait for a tick the cycle asked for.
#include "HeadlessWindow.h"

#include <windows.h>

#include <chrono>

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

// Asleep in a wait on the message queue, as the program is while its timer
// runs: Wine moves the tick count the cycle's clock reads only as its server
// is asked for something, and a plain sleep asks it nothing.
void HeadlessWindow::WaitForAskedTick() {
    if (!askedTick) {
        return;
    }
    for (auto now = std::chrono::steady_clock::now(); now < *askedTick; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*askedTick - now);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
    askedTick.reset();
}

void HeadlessWindow::WaitForEvents(unsigned milliseconds) {
    ++waits;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

}  // namespace morvasket::testing

// The window procedure of every window class of the program: binds the owning
// object on WM_NCCREATE, unbinds it on WM_NCDESTROY, and hands each message to
// the owner's HandleMessage behind the error barrier, so no exception crosses
// the window manager's frames.
#pragma once

#include <windows.h>

#include "shell/ErrorReport.h"

namespace morvasket::shell {

// `Owner` has `HWND Handle() const` and `LRESULT HandleMessage(UINT, WPARAM, LPARAM)`
// (private is fine when it befriends this template).
template <typename Owner>
LRESULT CALLBACK BoundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Owner*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    }
    // Until CreateWindowEx has returned, the owner does not know its window yet.
    if (self == nullptr || self->Handle() != window) {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    RunGuarded([&] { result = self->HandleMessage(message, wParam, lParam); });
    return result;
}

}  // namespace morvasket::shell

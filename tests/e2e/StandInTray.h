// A stand-in for the shell's tray window, for the logon, where the taskbar
// is not there yet: it refuses the program's icon as long as a test wants it
// to, and counts what the program asks of it.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace morvasket::e2e {

// What a program asks of the shell's tray: the NIM_ code of each call, in
// order. Wine's Shell_NotifyIcon sends it, as Windows' does, to the first
// window of class "Shell_TrayWnd" it finds; this one, above the shell's own,
// answers as `accepts` says. Its thread answers while the test waits.
class StandInTray {
public:
    explicit StandInTray(bool accepts) : accepts_(accepts) {
        std::promise<void> ready;
        auto made = ready.get_future();
        thread_ = std::thread([this, &ready] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = Procedure;
            windowClass.hInstance = ::GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "Shell_TrayWnd";
            ::RegisterClassA(&windowClass);
            window_ = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Shell_TrayWnd", nullptr, WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
            ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            ready.set_value();
            MSG message;
            while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
                ::DispatchMessageA(&message);
            }
            ::DestroyWindow(window_);
            ::UnregisterClassA("Shell_TrayWnd", windowClass.hInstance);
        });
        made.wait();
    }
    ~StandInTray() {
        ::PostThreadMessageA(::GetWindowThreadProcessId(window_, nullptr), WM_QUIT, 0, 0);
        thread_.join();
    }
    StandInTray(const StandInTray&) = delete;
    StandInTray& operator=(const StandInTray&) = delete;

    bool IsFound() const { return ::FindWindowExA(nullptr, nullptr, "Shell_TrayWnd", nullptr) == window_; }
    void Accept(bool accepts) { accepts_ = accepts; }
    std::vector<DWORD> Calls() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::size_t CountOf(DWORD action) const {
        const auto calls = Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), action));
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<StandInTray*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_COPYDATA && self != nullptr) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            const std::lock_guard<std::mutex> lock(self->mutex_);
            self->calls_.push_back(static_cast<DWORD>(data->dwData));
            return self->accepts_ ? TRUE : FALSE;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }

    std::atomic<bool> accepts_;
    mutable std::mutex mutex_;
    std::vector<DWORD> calls_;
    HWND window_ = nullptr;
    std::thread thread_;
};

}  // namespace morvasket::e2e

// The application object: its hidden-from-view window, whose caption is the
// application title that the taskbar button and the task switcher show and
// that owns the main window; the message loop and the event pump; minimize,
// restore, bring to front and terminate; the program icons; the show request
// of a second start; the error report.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/win32/UniqueHandle.h"

namespace morvasket::shell {

class TForm1;

class Application {
public:
    explicit Application(HINSTANCE instance);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    HINSTANCE Instance() const { return instance_; }
    HWND Handle() const { return window_.get(); }
    HICON Icon() const { return icon_.get(); }
    HICON SmallIcon() const { return smallIcon_.get(); }
    // The tray's picture while capture has stopped after an error.
    HICON HaltedIcon() const { return haltedIcon_.get(); }
    // The message a second start of the program posts to this window.
    UINT ShowRequestMessage() const { return showRequest_; }

    void SetTitle(const std::string& title);
    std::string Title() const;

    // Closing the main form ends the program from here on.
    void SetMainForm(TForm1& form);

    // Shows the main form as the show state passed at start asks, or, for a
    // start in the tray, leaves it to the form's own start; tells the form
    // that it is up; then hands messages to the handlers until a quit
    // request has been found and the handler that was running has returned.
    void Run(int showCommand, bool inTray = false);

    // Handles every waiting message and returns; a quit request among them is
    // noted, and the loop of Run ends once the running handler has returned.
    void ProcessPendingEvents();
    void WaitForEvents(unsigned milliseconds);

    // Posts the quit request; once the loop has ended, nothing is left to ask.
    void Terminate();

    // Minimizes the application; its minimize handler follows, unless the
    // start minimizes a window that was never shown.
    void Minimize(bool tellHandler = true);
    void Restore();
    void BringToFront();
    void SetMinimizeHandler(std::function<void()> handler) { minimizeHandler_ = std::move(handler); }
    // Runs on a second start's request, once the main form is in place.
    void SetShowRequestHandler(std::function<void()> handler) { showRequestHandler_ = std::move(handler); }

    // The taskbar button follows the main form: shown while it is visible.
    void MainFormVisibilityChanged(bool visible);

    // The full path of the program's own file. A path the code page could not
    // hold is refused: the companions beside it could not be reached.
    std::string ExecutablePath() const;

    // The error report: owned by the window the user is working in, or, with
    // no window of the program on the screen, a box of its own on the taskbar;
    // in both cases on top and asking for the foreground.
    void ShowError(const std::string& message) noexcept;

private:
    template <typename Owner>
    friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Dispatch(MSG& message);
    HWND ReportOwner() const;
    // The window to bring to the front: the last active of the application's
    // windows, or an error report standing alone while it is shown.
    HWND FrontWindow() const;

    HINSTANCE instance_;
    win32::UniqueIcon icon_;
    win32::UniqueIcon smallIcon_;
    win32::UniqueIcon haltedIcon_;
    UINT showRequest_ = 0;
    win32::UniqueWindow window_;
    TForm1* mainForm_ = nullptr;
    std::function<void()> minimizeHandler_;
    std::function<void()> showRequestHandler_;
    bool terminated_ = false;
    bool loopEnded_ = false;
    bool firstShowPending_ = false;  // a minimized start: the form waits for the first restore
};

}  // namespace morvasket::shell

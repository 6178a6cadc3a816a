// The application object and the program's error report.
#include "shell/Application.h"

#include <vector>

#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/win32/SystemText.h"
#include "texts/Texts.h"
#include "shell/BoundWindowProc.h"
#include "shell/ErrorReport.h"
#include "shell/Form1.h"
#include "shell/SingleCopy.h"
#include "shell/WindowText.h"
#include "titles/Titles.h"

namespace morvasket::shell {
namespace {

constexpr UINT kActivateMainForm = WM_APP + 1;
// The program icons, resources of the executable.
constexpr char kMainIcon[] = "MAINICON";
constexpr char kHaltedIcon[] = "HALTICON";

// Every error report: an error icon and OK, on top of other windows, and
// asking for the foreground. Windows grants the foreground only to the program
// the player works with; otherwise it flashes the box's taskbar button.
constexpr UINT kReportFlags = MB_ICONERROR | MB_OK | MB_SETFOREGROUND | MB_TOPMOST;
// A report owned by the window the player sees disables that window while it
// is shown; "system modal" adds nothing to that but the topmost style, which
// Wine, unlike Windows, gives only for this and not for MB_TOPMOST alone.
constexpr UINT kOwnedReportFlags = kReportFlags | MB_SYSTEMMODAL;
// A report with no window of the program to own it stands alone: it gets a
// taskbar button of its own and keeps the program's other windows disabled
// while it is shown, as an owned report keeps its owner.
constexpr UINT kStandaloneReportFlags = kReportFlags | MB_TASKMODAL;

// The one application object, for the error report of any callback.
Application* liveApplication = nullptr;

win32::UniqueIcon LoadProgramIcon(HINSTANCE instance, int metricX, int metricY, const char* name = kMainIcon) {
    return win32::UniqueIcon(static_cast<HICON>(::LoadImageA(instance, name, IMAGE_ICON,
                                                             ::GetSystemMetrics(metricX),
                                                             ::GetSystemMetrics(metricY), 0)));
}

// The program's error report that stands alone: a visible, enabled message box
// of this thread that no window owns.
BOOL CALLBACK FindStandaloneReport(HWND window, LPARAM found) {
    char className[16] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "#32770" && ::GetWindow(window, GW_OWNER) == nullptr &&
        ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

bool IsMinimizedStart(int showCommand) {
    return showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE;
}

}  // namespace

void ShowErrorReport(const std::string& message) noexcept {
    if (liveApplication != nullptr) {
        liveApplication->ShowError(message);
        return;
    }
    // Before the application object exists or after it has gone, the report
    // still follows its text rule, under the entry title.
    try {
        ::MessageBoxA(nullptr, ErrorReportText(message).c_str(), EntryTitle().c_str(), kStandaloneReportFlags);
    } catch (...) {
        ::MessageBoxA(nullptr, message.c_str(), EntryTitle().c_str(), kStandaloneReportFlags);
    }
}

void ReportCurrentException() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        ShowErrorReport(error.what());
    } catch (...) {
        ShowErrorReport(Text(TextId::UnknownError));
    }
}

Application::Application(HINSTANCE instance)
    : instance_(instance),
      icon_(LoadProgramIcon(instance, SM_CXICON, SM_CYICON)),
      smallIcon_(LoadProgramIcon(instance, SM_CXSMICON, SM_CYSMICON)),
      haltedIcon_(LoadProgramIcon(instance, SM_CXICON, SM_CYICON, kHaltedIcon)),
      showRequest_(::RegisterWindowMessageA(kShowRequestMessage)) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BoundWindowProc<Application>;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon_.get();
    windowClass.hIconSm = smallIcon_.get();
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.lpszClassName = kApplicationClass;
    if (::RegisterClassExA(&windowClass) == 0) {
        throw win32::LastSystemError(TextId::RegisterApplicationWindowFailed);
    }
    // A window of no size in the middle of the screen: only its taskbar button
    // is ever seen. It owns the main form, which therefore has no button of its own.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    window_.reset(::CreateWindowExA(0, kApplicationClass, "", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU |
                                                                  WS_MINIMIZEBOX,
                                    x, y, 0, 0, nullptr, nullptr, instance, this));
    if (!window_) {
        throw win32::LastSystemError(TextId::CreateApplicationWindowFailed);
    }
    liveApplication = this;
}

Application::~Application() {
    liveApplication = nullptr;
    window_.reset();
}

void Application::SetTitle(const std::string& title) { ::SetWindowTextA(window_.get(), title.c_str()); }

std::string Application::Title() const { return WindowText(window_.get()); }

void Application::SetMainForm(TForm1& form) { mainForm_ = &form; }

void Application::Run(int showCommand, bool inTray) {
    if (mainForm_ != nullptr) {
        if (inTray) {
            // The form's start in the tray minimizes the application and
            // hides it; it is first shown when the application is restored.
            firstShowPending_ = true;
        } else if (IsMinimizedStart(showCommand)) {
            firstShowPending_ = true;
            // Nothing of the window to hide: its taskbar button stays the way back.
            Minimize(false);
        } else {
            mainForm_->ShowFirst(showCommand == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        }
        mainForm_->WindowIsUp();
    }
    // Every waiting message is handled, one at a time, until a quit request
    // is found or a nested pump noted one; then the loop sleeps until the
    // next message comes or, while the main form watches the save's folder,
    // the system tells of a change there. The waits inside a capture tick
    // (`WaitForEvents`, `ProcessPendingEvents`) leave that notification
    // alone: it stays signalled and is taken up here once the tick is over.
    MSG message;
    while (!terminated_) {
        if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                break;
            }
            Dispatch(message);
            continue;
        }
        const std::vector<HANDLE> changes =
            mainForm_ != nullptr ? mainForm_->FolderChangeHandles() : std::vector<HANDLE>();
        const auto handles = static_cast<DWORD>(changes.size());
        // Input already looked at but left in the queue wakes the wait too.
        const DWORD woke = ::MsgWaitForMultipleObjectsEx(handles, handles != 0 ? changes.data() : nullptr, INFINITE,
                                                         QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (handles != 0 && woke >= WAIT_OBJECT_0 && woke < WAIT_OBJECT_0 + handles) {
            mainForm_->OnFolderChanged();
        } else if (woke == WAIT_FAILED) {
            // Never a spin on a wait that fails: a notification it refused is
            // given up until the next tick arms a new one.
            if (handles != 0) {
                mainForm_->FolderWatchFailed();
            } else {
                ::WaitMessage();
            }
        }
    }
    loopEnded_ = true;
}

void Application::ProcessPendingEvents() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            continue;
        }
        Dispatch(message);
    }
}

void Application::WaitForEvents(unsigned milliseconds) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

void Application::Dispatch(MSG& message) {
    // The dialog manager gives the main form keyboard navigation: Tab runs
    // through the controls in their tab order.
    if (mainForm_ != nullptr && ::IsDialogMessageA(mainForm_->Handle(), &message)) {
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
}

void Application::Terminate() {
    if (!loopEnded_) {
        ::PostQuitMessage(0);
    }
}

void Application::Minimize(bool tellHandler) {
    if (::IsIconic(window_.get())) {
        return;
    }
    ::SetActiveWindow(window_.get());
    // The main form goes with its owner and comes back with it.
    ::ShowOwnedPopups(window_.get(), FALSE);
    ::ShowWindow(window_.get(), SW_MINIMIZE);
    if (tellHandler && minimizeHandler_) {
        RunGuarded(minimizeHandler_);
    }
}

void Application::Restore() {
    if (!::IsIconic(window_.get())) {
        return;
    }
    ::SetActiveWindow(window_.get());
    ::ShowWindow(window_.get(), SW_RESTORE);
    ::ShowOwnedPopups(window_.get(), TRUE);
    if (mainForm_ != nullptr) {
        if (firstShowPending_) {
            firstShowPending_ = false;
            mainForm_->ShowFirst(SW_SHOWNORMAL);
        }
        mainForm_->RestoreFocus();
    }
}

void Application::BringToFront() {
    const HWND top = FrontWindow();
    if (top != nullptr && top != window_.get() && ::IsWindowVisible(top) && ::IsWindowEnabled(top)) {
        ::SetForegroundWindow(top);
    }
}

HWND Application::FrontWindow() const {
    const HWND top = ::GetLastActivePopup(window_.get());
    if (top != nullptr && ::IsWindowEnabled(top)) {
        return top;
    }
    // Disabled: a report that stands alone holds the program's windows.
    HWND report = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindStandaloneReport, reinterpret_cast<LPARAM>(&report));
    return report != nullptr ? report : top;
}

void Application::MainFormVisibilityChanged(bool visible) {
    if ((::IsWindowVisible(window_.get()) != FALSE) == visible) {
        return;
    }
    ::SetWindowPos(window_.get(), nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                       (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

std::string Application::ExecutablePath() const {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            throw win32::LastSystemError(TextId::ProgramFileNotFound);
        }
        if (length < path.size()) {
            std::string executable(path.data(), length);
            RefuseLostInCodePage(PathOrigin::ProgramFile, executable);
            return executable;
        }
        path.resize(path.size() * 2);
    }
}

// The window the player sees: a report it owns stays with it. With the main
// form hidden in the tray or minimized, no window of the program is on the
// screen, and a report owned by one would be as hidden, with no taskbar button.
HWND Application::ReportOwner() const {
    const HWND active = ::GetActiveWindow();
    if (active != nullptr && active != window_.get() && ::IsWindowVisible(active) && ::IsWindowEnabled(active)) {
        return active;
    }
    if (mainForm_ != nullptr && ::IsWindowVisible(mainForm_->Handle()) && ::IsWindowEnabled(mainForm_->Handle())) {
        return mainForm_->Handle();
    }
    return nullptr;
}

void Application::ShowError(const std::string& message) noexcept {
    try {
        const std::string text = ErrorReportText(message);
        const std::string caption = Title();
        const HWND owner = ReportOwner();
        ::MessageBoxA(owner, text.c_str(), caption.c_str(),
                      owner != nullptr ? kOwnedReportFlags : kStandaloneReportFlags);
    } catch (...) {
        ::MessageBoxA(nullptr, message.c_str(), EntryTitle().c_str(), kStandaloneReportFlags);
    }
}

LRESULT Application::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return 0;
        case SC_RESTORE:
            Restore();
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        // Close from the taskbar button's menu closes the main form.
        if (mainForm_ != nullptr) {
            ::SendMessageA(mainForm_->Handle(), WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_ACTIVATE:
        // Activated through its taskbar button, the window of no size hands
        // the activation on to the main form; posted, so that the activation
        // under way completes first.
        if (LOWORD(wParam) != WA_INACTIVE) {
            ::PostMessageA(window_.get(), kActivateMainForm, 0, 0);
        }
        return 0;
    case kActivateMainForm:
        if (mainForm_ != nullptr && !::IsIconic(window_.get()) && ::IsWindowVisible(mainForm_->Handle()) &&
            ::GetActiveWindow() == window_.get()) {
            ::SetActiveWindow(mainForm_->Handle());
            mainForm_->RestoreFocus();
        }
        return 0;
    default:
        // A second start of the program asks this copy to show itself. Before
        // the main form is in place the start-up is still under way and will
        // show it anyway.
        if (message == showRequest_ && showRequest_ != 0) {
            if (mainForm_ != nullptr && showRequestHandler_) {
                showRequestHandler_();
            }
            return 0;
        }
        break;
    }
    return ::DefWindowProcA(window_.get(), message, wParam, lParam);
}

}  // namespace morvasket::shell

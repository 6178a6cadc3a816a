// The main window: its making, the window procedure, the window operations
// and the handlers.
#include "shell/Form1.h"

#include <utility>

#include "engine/SaveSources.h"
#include "platform/Errors.h"
#include "platform/win32/SystemText.h"
#include "shell/Application.h"
#include "shell/BoundWindowProc.h"
#include "shell/ErrorReport.h"
#include "texts/Texts.h"

namespace morvasket::shell {
namespace {

constexpr UINT_PTR kTimerId = 1;       // `Timer`, the edition guard
constexpr UINT_PTR kTimerSaveId = 2;   // `TimerSave`, the capture cycle
constexpr UINT kTimerMs = 100;
constexpr UINT kTimerSaveMs = 5000;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, Windows 8.1 on
// The notes the capture gave, to be shown from the message loop.
constexpr UINT kShowNotes = WM_APP + 2;
// The start switches, acting once the window is up.
constexpr UINT kStartSwitches = WM_APP + 3;
// The tray icon's menu, opened from the message loop: the shell's message
// about the icon may be sent, and its sender would wait on the menu.
constexpr UINT kTrayMenu = WM_APP + 4;

void RegisterForm1Class(HINSTANCE instance, HICON icon, HICON smallIcon, WNDPROC procedure) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExA(instance, kForm1Class, &existing)) {
        return;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kForm1Class;
    if (::RegisterClassExA(&windowClass) == 0) {
        throw win32::LastSystemError(TextId::RegisterMainWindowFailed);
    }
}

}  // namespace

TForm1::TForm1(Application& application, StartSwitches switches)
    : application_(application),
      appShell_(application, *this),
      tray_(*this, appShell_),
      settings_(*this, registry_, system_, codePage_),
      unpacker_(*this, system_, codePage_),
      cycle_(*this, system_, files_, unpacker_, codePage_, [this] { tray_.RefreshTitles(); },
             [this] { tray_.CaptureHalted(); }),
      startWithWindows_(userRegistry_, *this, codePage_),
      trayMenu_(*this, appShell_, tray_, startWithWindows_, [this] { StartClick(); }),
      switches_(std::move(switches)),
      openDialog_(codePage_) {
    RegisterForm1Class(application.Instance(), application.Icon(), application.SmallIcon(), BoundWindowProc<TForm1>);
    // Owned by the application window: the taskbar button is the application's.
    const std::string& caption = morvasket::Text(TextId::Form1Caption);
    window_.reset(::CreateWindowExA(kForm1ExStyle, kForm1Class, caption.c_str(), kForm1Style, kForm1Left, kForm1Top,
                                    kForm1ClientWidth, kForm1ClientHeight, application.Handle(), nullptr,
                                    application.Instance(), this));
    if (!window_) {
        throw win32::LastSystemError(TextId::CreateMainWindowFailed);
    }
    controls_.Create(window_.get(), application.Instance());
    editionBox_.Attach(Control(ControlId::H3_Version), [this] { H3_VersionChange(); });
    focus_ = Control(ControlId::BitFile);
    controls_.LayOut(kForm1Left, kForm1Top);
    taskbarCreated_ = ::RegisterWindowMessageA("TaskbarCreated");
    ::SetTimer(window_.get(), kTimerId, kTimerMs, nullptr);
}

TForm1::~TForm1() { window_.reset(); }

// The creation handler.
void TForm1::OnCreate() {
    RunGuarded([this] {
        SetStatusText("");
        settings_.ReadGamesFolders();
        settings_.ReadRememberedFile();
        tray_.SetUpTray();
    });
}

void TForm1::ShowFirst(int showCommand) {
    visible_ = true;
    // The taskbar button first, so the window is never seen without it.
    application_.MainFormVisibilityChanged(true);
    ::ShowWindow(window_.get(), showCommand);
    ::UpdateWindow(window_.get());
}

void TForm1::WindowIsUp() { ::PostMessageA(window_.get(), kStartSwitches, 0, 0); }

void TForm1::RestoreFocus() {
    HWND target = focus_;
    if (target == nullptr || !::IsWindow(target) || !::IsWindowEnabled(target) || !::IsWindowVisible(target)) {
        target = ::GetNextDlgTabItem(window_.get(), nullptr, FALSE);
    }
    if (target != nullptr) {
        ::SetFocus(target);
    }
}

void TForm1::Destroy() {
    if (!window_) {
        return;
    }
    SetWindowVisible(false);
    RunGuarded([this] { OnDestroy(); });
    ::KillTimer(window_.get(), kTimerId);
    ::KillTimer(window_.get(), kTimerSaveId);
    window_.reset();
}

// Handlers: each one call into the core.
void TForm1::OnDestroy() { tray_.OnDestroy(); }
void TForm1::BitFileClick() { settings_.BitFileClick(); }
void TForm1::OnTimer() {
    settings_.OnTimer();
    tray_.OnTimer();
    // A modal loop (the open dialog, a message box, a move of the window)
    // runs no wait of the message loop's; the change it would have told is
    // taken up here instead. A tick under way takes it up when it returns.
    if (captureTimerOn_ && !inCaptureTick_ && folderWatch_.Signalled()) {
        OnFolderChanged();
    }
}
void TForm1::StartClick() { cycle_.StartClick(); }
void TForm1::OnTimerSave() { cycle_.OnTimerSave(); }
void TForm1::H3_VersionChange() { settings_.H3_VersionChange(); }
void TForm1::WMTrayIcon(LPARAM mouseMessage) { tray_.WMTrayIcon(static_cast<std::uint32_t>(mouseMessage)); }
void TForm1::OnStartSwitches() { ActOnStartSwitches(switches_, tray_, *this, [this] { StartClick(); }); }
void TForm1::OnTrayMenu() { trayMenu_.Open(); }

// Window operations.
void TForm1::SetStatusText(const std::string& text) { controls_.SetLabelText(ControlId::Now, text); }

void TForm1::EnableStart(bool enabled) { ::EnableWindow(Control(ControlId::Start), enabled ? TRUE : FALSE); }

void TForm1::SetStartCaption(const std::string& caption) {
    ::SetWindowTextA(Control(ControlId::Start), caption.c_str());
}

bool TForm1::StartEnabled() const { return ::IsWindowEnabled(Control(ControlId::Start)) != FALSE; }

std::string TForm1::StartCaption() const { return Text(ControlId::Start); }

void TForm1::SwitchCaptureTimer(bool on) {
    captureTimerOn_ = on;
    if (on) {
        // Setting a running timer again starts its period afresh.
        ::SetTimer(window_.get(), kTimerSaveId, kTimerSaveMs, nullptr);
        WatchSourceFolder();
    } else {
        ::KillTimer(window_.get(), kTimerSaveId);
        // Off, nothing is told: the changes a processing tick makes itself
        // in the folder (the work files, the stored save) wake nothing.
        folderWatch_.Stop();
    }
}

void TForm1::WatchSourceFolder() {
    const std::string source = SourcePath();
    if (source.empty()) {
        folderWatch_.Stop();
        return;
    }
    folderWatch_.Watch(FoldersWhereSourcesChange(source, system_, codePage_));
}

void TForm1::OnFolderChanged() {
    // Armed again before the tick: a change while it runs is told after it.
    folderWatch_.Rearm();
    TickCapture();
}

void TForm1::TickCapture() {
    // A tick already queued when the timer was switched off is dropped, and
    // so is one that would start inside a tick: the one running looks at the
    // source anyway.
    if (!captureTimerOn_ || inCaptureTick_) {
        return;
    }
    // The period runs on from this tick, unless the tick asks for its next one sooner.
    ::SetTimer(window_.get(), kTimerSaveId, kTimerSaveMs, nullptr);
    // A folder made after Start, or one whose watch failed, is tried again.
    if (!folderWatch_.Watching()) {
        WatchSourceFolder();
    }
    inCaptureTick_ = true;
    RunGuarded([this] { OnTimerSave(); });
    inCaptureTick_ = false;
    if (std::exchange(trayMenuAfterTick_, false)) {
        ::PostMessageA(window_.get(), kTrayMenu, 0, 0);
    }
    // The tray's tip takes a stored save's name once the tick is over, off
    // the capture's way: the look after the store comes first, whatever the
    // shell then takes to answer.
    RunGuarded([this] { tray_.UpdateIcon(); });
}

void TForm1::ScheduleCaptureTick(unsigned milliseconds) {
    if (captureTimerOn_) {
        ::SetTimer(window_.get(), kTimerSaveId, milliseconds, nullptr);
    }
}

std::string TForm1::SourcePath() const { return Text(ControlId::filename); }

void TForm1::SetSourcePath(const std::string& path) {
    ::SetWindowTextA(Control(ControlId::filename), path.c_str());
    // Browse or the edition box chose another file: its folder is watched from now on.
    if (captureTimerOn_) {
        WatchSourceFolder();
    }
}

std::string TForm1::PrefixText() const { return Text(ControlId::Prefix); }

bool TForm1::UnpackSavesChecked() const {
    return ::SendMessageA(Control(ControlId::UnpackSaves), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Browse and the edition box, greyed out as `Start` is while a save is processed.
void TForm1::EnableSourceChoice(bool enabled) {
    ::EnableWindow(Control(ControlId::BitFile), enabled ? TRUE : FALSE);
    ::EnableWindow(Control(ControlId::H3_Version), enabled ? TRUE : FALSE);
}

void TForm1::SetLastSave(const std::string& name) { controls_.SetLabelText(ControlId::LastSave, name); }

std::string TForm1::LastSave() const { return Text(ControlId::LastSave); }

int TForm1::EditionItemIndex() const { return editionBox_.ItemIndex(); }

void TForm1::SelectEditionItem(int index) { editionBox_.Select(index); }

std::string TForm1::EditionText() const { return editionBox_.Text(); }

int TForm1::FindEditionItem(const std::string& text) const { return editionBox_.Find(text); }

void TForm1::SetDialogInitialFolder(const std::string& folder) { openDialog_.SetInitialFolder(folder); }

bool TForm1::RunOpenDialog() { return openDialog_.Run(window_.get()); }

std::string TForm1::DialogFileName() const { return openDialog_.FileName(); }

void TForm1::SetWindowVisible(bool visible) {
    if (visible == visible_) {
        // Hidden before it was ever shown, at a start in the tray: the
        // application's taskbar button goes as after any hiding.
        if (!visible) {
            application_.MainFormVisibilityChanged(false);
        }
        return;
    }
    visible_ = visible;
    // The taskbar button shows before the window and goes after it.
    if (visible) {
        application_.MainFormVisibilityChanged(true);
        ::ShowWindow(window_.get(), SW_SHOW);
    } else {
        ::ShowWindow(window_.get(), SW_HIDE);
        application_.MainFormVisibilityChanged(false);
    }
}

// The error report's box: its owner, its place in front and its flashing
// are the same for a warning that lets the handler go on.
void TForm1::ShowWarning(const std::string& message) { ShowErrorReport(message); }

// The box is shown from the message loop, after the tick that gave the note:
// its own loop then runs the capture's next ticks while it waits for the player.
void TForm1::ShowNote(const std::string& message) {
    notes_.push_back(message);
    ::PostMessageA(window_.get(), kShowNotes, 0, 0);
}

void TForm1::ProcessPendingEvents() { application_.ProcessPendingEvents(); }

void TForm1::WaitForEvents(unsigned milliseconds) { application_.WaitForEvents(milliseconds); }

std::string TForm1::ExecutablePath() const { return application_.ExecutablePath(); }

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = window_.get();
    switch (message) {
    case WM_COMMAND: {
        const auto id = static_cast<ControlId>(LOWORD(wParam));
        const WORD code = HIWORD(wParam);
        // A click that reaches a greyed-out control (a BM_CLICK sent to it, or
        // one queued before it was greyed out) does nothing, as the user sees.
        if (lParam != 0 && !::IsWindowEnabled(reinterpret_cast<HWND>(lParam))) {
            return 0;
        }
        if (id == ControlId::BitFile && code == BN_CLICKED) {
            RunGuarded([this] { BitFileClick(); });
        } else if (id == ControlId::Start && code == BN_CLICKED) {
            RunGuarded([this] { StartClick(); });
        } else if (id == ControlId::H3_Version &&
                   (code == CBN_SELCHANGE || (code == CBN_EDITCHANGE && !editionBox_.ProgramChanging()))) {
            RunGuarded([this] { H3_VersionChange(); });
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTimerId) {
            RunGuarded([this] { OnTimer(); });
        } else if (wParam == kTimerSaveId) {
            TickCapture();
        }
        return 0;
    case kShowNotes:
        // Posted as the tick that gave the notes returns, so handled from the
        // message loop (or a box's own), never inside a tick.
        for (const std::string& note : std::exchange(notes_, {})) {
            RunGuarded([this, &note] { ShowWarning(note); });
        }
        return 0;
    case kTrayCallbackMessage:
        if (TrayMenu::Opens(static_cast<std::uint32_t>(lParam))) {
            ::PostMessageA(window, kTrayMenu, 0, 0);
        } else {
            RunGuarded([this, lParam] { WMTrayIcon(lParam); });
        }
        return 0;
    case kTrayMenu:
        // Never inside a capture tick, whose events run here too: the menu's
        // own loop would hold the tick up while its time limits run out.
        if (inCaptureTick_) {
            trayMenuAfterTick_ = true;
        } else {
            RunGuarded([this] { OnTrayMenu(); });
        }
        return 0;
    case kStartSwitches:
        RunGuarded([this] { OnStartSwitches(); });
        return 0;
    case WM_CTLCOLORSTATIC:
        return controls_.Colour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SYSCOMMAND:
        // Minimizing and restoring belong to the application, whose window
        // owns this one and the taskbar button.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.Minimize();
            return 0;
        }
        if ((wParam & 0xFFF0) == SC_RESTORE && ::IsIconic(application_.Handle())) {
            application_.Restore();
            return 0;
        }
        break;
    case WM_CLOSE:
        // A close only asks the loop to end; the window stays until then. A
        // tray menu open meanwhile closes, so that nothing holds the end up.
        ::EndMenu();
        application_.Terminate();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            if (focus != nullptr && ::IsChild(window, focus)) {
                focus_ = focus;
            }
        } else {
            RestoreFocus();
        }
        return 0;
    case kDpiChanged:
        controls_.DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        if (message == taskbarCreated_ && taskbarCreated_ != 0) {
            RunGuarded([this] { tray_.OnTaskbarCreated(); });
            return 0;
        }
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace morvasket::shell

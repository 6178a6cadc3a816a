// The tray record goes to the shell in the first, ANSI form of NOTIFYICONDATA:
// its size field tells the shell to read nothing past the 64-byte tip.
#include "shell/AppShell.h"

#include <shellapi.h>

#include <algorithm>

#include "shell/Application.h"
#include "shell/Form1.h"
#include "shell/TrayMenuPopup.h"

namespace morvasket::shell {
namespace {

// Carries out tray, title and window requests by passing them to the application object, the main
// form or the system tray. The three tray calls differ only in their action code and share Notify,
// which builds the system structure anew from the record. No icon state is kept here, so the
// caller must pass the same window and id to change or delete an icon it added. The assertions
// stop the build if the record's constants drift from the Windows values.
static_assert(kTrayRecordSize == NOTIFYICONDATAA_V1_SIZE, "the tray record is the first form of NOTIFYICONDATAA");
// With 8-byte pointers the first operand is true and 88 is not required, since wider handles make
// the structure larger.
static_assert(sizeof(void*) != 4 || NOTIFYICONDATAA_V1_SIZE == 88, "88 bytes on 32-bit Windows");
static_assert(kTrayFlags == (NIF_MESSAGE | NIF_ICON | NIF_TIP));
static_assert(kTrayCallbackMessage == WM_USER + 1);
static_assert(kLeftButtonDown == WM_LBUTTONDOWN);
static_assert(kRightButtonUp == WM_RBUTTONUP);
static_assert(kContextMenu == WM_CONTEXTMENU);

bool Notify(DWORD action, const TrayRecord& record) {
    NOTIFYICONDATAA data{};
    data.cbSize = record.size;
    data.hWnd = reinterpret_cast<HWND>(record.window);
    data.uID = record.id;
    data.uFlags = record.flags;
    data.uCallbackMessage = record.callbackMessage;
    data.hIcon = reinterpret_cast<HICON>(record.icon);
    // The copy below writes the whole tip, so the destination must hold at least as many bytes.
    static_assert(sizeof data.szTip >= sizeof record.tip);
    std::copy(record.tip.begin(), record.tip.end(), data.szTip);
    return ::Shell_NotifyIconA(action, &data) != FALSE;
}

}  // namespace

void AppShell::SetApplicationTitle(const std::string& title) { application_.SetTitle(title); }

std::string AppShell::ApplicationTitle() const { return application_.Title(); }

std::uintptr_t AppShell::MainWindowHandle() { return reinterpret_cast<std::uintptr_t>(form_.Handle()); }

std::uintptr_t AppShell::ApplicationIconHandle() { return reinterpret_cast<std::uintptr_t>(application_.Icon()); }

std::uintptr_t AppShell::HaltedIconHandle() { return reinterpret_cast<std::uintptr_t>(application_.HaltedIcon()); }

bool AppShell::AddTrayIcon(const TrayRecord& record) { return Notify(NIM_ADD, record); }

bool AppShell::ModifyTrayIcon(const TrayRecord& record) { return Notify(NIM_MODIFY, record); }

void AppShell::DeleteTrayIcon(const TrayRecord& record) { Notify(NIM_DELETE, record); }

void AppShell::SetMinimizeHandler(std::function<void()> handler) { application_.SetMinimizeHandler(std::move(handler)); }

void AppShell::SetShowRequestHandler(std::function<void()> handler) {
    application_.SetShowRequestHandler(std::move(handler));
}

// Uses Minimize's default argument, so the minimize handler runs before this returns; if already
// minimized, nothing happens and no handler runs.
void AppShell::MinimizeApplication() { application_.Minimize(); }

void AppShell::RestoreApplication() { application_.Restore(); }

// Raises only a visible, enabled window, so a minimized application has to be restored first.
void AppShell::BringApplicationToFront() { application_.BringToFront(); }

void AppShell::TerminateApplication() { application_.Terminate(); }

std::optional<TrayCommand> AppShell::ShowTrayMenu(const std::vector<TrayMenuItem>& items) {
    return ShowTrayMenuPopup(form_.Handle(), items);
}

}  // namespace morvasket::shell

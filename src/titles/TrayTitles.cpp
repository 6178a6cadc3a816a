// The tray icon and the application titles over their life.
#include "titles/TrayTitles.h"

#include "titles/Titles.h"

namespace morvasket {

TrayTitles::TrayTitles(WindowOps& window, AppShellOps& shell) : window_(window), shell_(shell) {
    shell_.SetShowRequestHandler([this] { ShowApplication(); });
}

void TrayTitles::SetUpTray() {
    shell_.SetApplicationTitle(SetUpTrayTitle(window_.LastSave()));
    trayData_.size = kTrayRecordSize;
    trayData_.window = shell_.MainWindowHandle();
    trayData_.id = kTrayIconId;
    trayData_.flags = kTrayFlags;
    trayData_.callbackMessage = kTrayCallbackMessage;
    trayData_.icon = shell_.ApplicationIconHandle();
    trayData_.tip = TrayTip(shell_.ApplicationTitle());
    ShowIcon();
    traySetUp_ = true;
    shell_.SetMinimizeHandler([this] { OnHide(); });
}

void TrayTitles::RefreshTitles() {
    shell_.SetApplicationTitle(StoredSaveTitle(window_.LastSave()));
    trayData_.tip = TrayTip(shell_.ApplicationTitle());
    // Without the set-up the record names no window and the shell would
    // refuse it: the title alone changes then.
    iconUpdateDue_ = traySetUp_;
}

void TrayTitles::UpdateIcon() {
    if (iconUpdateDue_ && traySetUp_) {
        ModifyIcon();
    }
    iconUpdateDue_ = false;
}

// Capture has stopped, so nothing waits for the shell: the icon says so at
// once, before the error's report.
void TrayTitles::CaptureHalted() {
    shell_.SetApplicationTitle(HaltedTitle());
    trayData_.tip = TrayTip(shell_.ApplicationTitle());
    trayData_.icon = shell_.HaltedIconHandle();
    if (traySetUp_) {
        ModifyIcon();
    }
    iconUpdateDue_ = false;
}

// In place, never removed and added again: under Wine a removal can keep the
// caller waiting for seconds.
void TrayTitles::ModifyIcon() {
    ticksSinceTry_ = 0;
    iconShown_ = shell_.ModifyTrayIcon(trayData_) || shell_.AddTrayIcon(trayData_);
    ShowWindowOnceIconIsThere();
}

void TrayTitles::ShowIcon() {
    ticksSinceTry_ = 0;
    iconShown_ = shell_.AddTrayIcon(trayData_) || shell_.ModifyTrayIcon(trayData_);
    ShowWindowOnceIconIsThere();
}

void TrayTitles::ShowWindowOnceIconIsThere() {
    if (iconShown_ && showWhenIconShown_) {
        showWhenIconShown_ = false;
        ShowApplication();
    }
}

void TrayTitles::OnTimer() {
    if (!traySetUp_ || iconShown_) {
        return;
    }
    if (++ticksSinceTry_ >= kTicksBetweenTries) {
        ShowIcon();
    }
}

void TrayTitles::WMTrayIcon(std::uint32_t mouseMessage) {
    if (mouseMessage == kLeftButtonDown) {
        ShowApplication();
    }
}

void TrayTitles::ShowApplication() {
    showWhenIconShown_ = false;
    window_.SetWindowVisible(true);
    shell_.RestoreApplication();
    shell_.BringApplicationToFront();
}

// Hidden with no icon in the tray, the window could not be brought back: it
// stays minimized on the taskbar then, like any other window.
void TrayTitles::OnHide() {
    if (iconShown_) {
        window_.SetWindowVisible(false);
    }
}

void TrayTitles::StartInTray() {
    shell_.MinimizeApplication();
    // Without the set-up no icon ever comes: the taskbar keeps the way back.
    showWhenIconShown_ = traySetUp_ && !iconShown_;
}

void TrayTitles::OnDestroy() {
    try {
        trayData_.size = kTrayRecordSize;
        trayData_.window = shell_.MainWindowHandle();
        trayData_.id = kTrayIconId;
        traySetUp_ = false;
        iconShown_ = false;
        iconUpdateDue_ = false;
        showWhenIconShown_ = false;
        shell_.DeleteTrayIcon(trayData_);
    } catch (...) {
        shell_.TerminateApplication();
        throw;
    }
    shell_.TerminateApplication();
}

void TrayTitles::OnTaskbarCreated() {
    if (traySetUp_) {
        ShowIcon();
    }
}

}  // namespace morvasket

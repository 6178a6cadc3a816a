// The tray icon and the application titles over their life: set up at the end
// of the window's creation, renewed after each stored save, the window hidden
// on minimize and brought back by a left-button press on the icon, the icon
// removed when the window is destroyed.
#pragma once

#include "platform/AppShellOps.h"
#include "platform/WindowOps.h"

namespace morvasket {

class TrayTitles {
public:
    TrayTitles(WindowOps& window, AppShellOps& shell);

    // The last step of the window's creation: title, icon, minimize hook.
    void SetUpTray();
    // Right after `LastSave` shows a stored name: title and tip anew, the
    // icon removed and added again.
    void RefreshTitles();
    // `WM_TRAYICON`, given its lParam, the mouse message.
    void WMTrayIcon(std::uint32_t mouseMessage);
    // The application's minimize event, once the tray is set up.
    void OnHide();
    // The window is being destroyed at program end: the icon goes, and the
    // application is asked to terminate even when removing the icon failed.
    void OnDestroy();
    // The shell has made a new taskbar (it restarted): the icons it showed are
    // gone, so the program's is added again as it stands.
    void OnTaskbarCreated();

    const TrayRecord& TrayData() const { return trayData_; }

private:
    WindowOps& window_;
    AppShellOps& shell_;
    TrayRecord trayData_;
    bool traySetUp_ = false;  // from the set-up until the icon is removed at the end
};

}  // namespace morvasket

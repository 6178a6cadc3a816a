// The tray icon and the application titles over their life: set up at the end
// of the window's creation, brought up to date in place after each stored save
// once the capture tick is over, marked as stopped when capture halts, the
// window hidden on minimize and brought back by a left-button press on the
// icon or by a second start of the program, the icon removed when the window
// is destroyed. An icon the shell refused (at logon,
// before the taskbar exists) is tried again when the shell announces its
// taskbar and about once a second; until it is there, minimizing leaves the
// window on the taskbar, so something always brings it back. A start in the
// tray is a minimize before the window was ever shown.
#pragma once

#include "platform/AppShellOps.h"
#include "platform/WindowOps.h"

namespace morvasket {

class TrayTitles {
public:
    // Takes the application's show request, which a second start of the
    // program sends, from the start: it must work also when the set-up never ran.
    TrayTitles(WindowOps& window, AppShellOps& shell);

    // The last step of the window's creation: title, icon, minimize hook.
    void SetUpTray();
    // Right after `LastSave` shows a stored name: title and tip anew at once;
    // the icon is due to show the new tip, which `UpdateIcon` brings about.
    void RefreshTitles();
    // Run by the window once a capture tick is over, never inside it: the
    // shell answers a change to its icons when it likes (under Wine, the
    // removal of the only icon of its own tray window took 2 s, and a change
    // in place some 20 to 100 ms), and the next save must not wait for that. When a refresh left the icon due,
    // the shell's icon takes the new tip in place, or, where the shell has
    // lost it, is added anew, so a lost icon comes back with the next save.
    void UpdateIcon();
    // Whether a refresh left the icon to be brought up to date.
    bool IconUpdateDue() const { return iconUpdateDue_; }
    // Capture has halted after an error and stays off for the run: the title,
    // the tip and the icon say so until the program ends, so that a player
    // who only sees the tray cannot take it for a running capture. Runs before
    // the error is reported.
    void CaptureHalted();
    // `WM_TRAYICON`, given its lParam, the mouse message.
    void WMTrayIcon(std::uint32_t mouseMessage);
    // The window shown, the application restored and brought to the front:
    // what a left-button press on the icon and a second start of the program do.
    void ShowApplication();
    // The application's minimize event, once the tray is set up.
    void OnHide();
    // A start in the tray: the application minimized, the window hidden in
    // the tray as after minimizing. Where the shell has not taken the icon
    // (an early logon, before its taskbar), the window waits minimized on
    // the taskbar, and is shown once the shell takes the icon.
    void StartInTray();
    // The window is being destroyed at program end: the icon goes, and the
    // application is asked to terminate even when removing the icon failed.
    void OnDestroy();
    // The shell has made a new taskbar (it restarted, or the taskbar came at
    // logon): the icons it showed are gone, so the program's is added again
    // as it stands.
    void OnTaskbarCreated();
    // A tick of `Timer` (100 ms): while the shell has refused the icon, every
    // tenth tick tries it again; once it is there, the ticks do nothing.
    void OnTimer();
    // Whether the shell has taken the icon, as far as the program knows.
    bool IconShown() const { return iconShown_; }

    const TrayRecord& TrayData() const { return trayData_; }

private:
    // Ticks of `Timer` between two tries at an icon the shell refused.
    static constexpr int kTicksBetweenTries = 10;

    // The shell's icon changed in place to look as the record says; added
    // anew where the shell has lost it. Notes whether the icon is there.
    void ModifyIcon();
    // Adds the icon as the record stands; where the shell refuses the add
    // because it has the icon already, brings that one up to date instead.
    // Notes whether the icon is there.
    void ShowIcon();
    // Once the shell has the icon, a start in the tray that waited for it
    // shows the window.
    void ShowWindowOnceIconIsThere();

    WindowOps& window_;
    AppShellOps& shell_;
    TrayRecord trayData_;
    bool traySetUp_ = false;  // from the set-up until the icon is removed at the end
    bool iconShown_ = false;  // the shell took the icon at the last try
    bool iconUpdateDue_ = false;  // a refresh's new tip waits for `UpdateIcon`
    bool showWhenIconShown_ = false;  // a start in the tray found no icon to hide behind
    int ticksSinceTry_ = 0;
};

}  // namespace morvasket

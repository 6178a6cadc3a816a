// The application-shell seam of the tray and the titles: the application title
// that the taskbar button shows, the notification-area icon and its menu, the
// application's minimize event, minimize, restore, bring to front and
// terminate. The window shell implements it over the application window,
// Shell_NotifyIconA and a popup menu; tests use a recording fake.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvasket {

// The notify-icon record the program keeps for its one tray icon (`TrayData`):
// the fields of the first, ANSI form of the shell's record, in their order.
// Handles travel as integers so the core needs no Windows header.
struct TrayRecord {
    std::uint32_t size = 0;             // cbSize
    std::uintptr_t window = 0;          // hWnd: the window that gets the callback message
    std::uint32_t id = 0;               // uID
    std::uint32_t flags = 0;            // uFlags
    std::uint32_t callbackMessage = 0;  // uCallbackMessage
    std::uintptr_t icon = 0;            // hIcon
    std::array<char, 64> tip{};         // szTip: at most 63 characters and their zero
};

// Size of that first form of the record: 88 bytes where pointers have 4 bytes;
// on 64-bit Windows its two handles are 8 bytes wide and aligned, giving 104.
inline constexpr std::uint32_t kTrayRecordSize = sizeof(void*) == 8 ? 104 : 88;
inline constexpr std::uint32_t kTrayIconId = 1;
inline constexpr std::uint32_t kTrayFlags = 7;  // message, icon and tip fields are valid
// `WM_TRAYICON`: WM_USER + 1, the message the shell sends about the icon.
inline constexpr std::uint32_t kTrayCallbackMessage = 0x0400 + 1;
// The mouse message (WM_LBUTTONDOWN) that brings the window back.
inline constexpr std::uint32_t kLeftButtonDown = 0x0201;
// What opens the icon's menu: the right button's release (WM_RBUTTONUP),
// which the shell also sends for the keyboard's context-menu key on an icon
// of this first form, and WM_CONTEXTMENU, which a shell may send instead.
inline constexpr std::uint32_t kRightButtonUp = 0x0205;
inline constexpr std::uint32_t kContextMenu = 0x007B;

// The commands of the tray icon's menu, in its order.
enum class TrayCommand : std::uint32_t { ShowWindow = 1, Capture, StartWithWindows, Exit };

// One item of the menu as it is shown: its text (an "&" marks the key that
// chooses it), whether it can be chosen, and whether it bears a check mark.
struct TrayMenuItem {
    TrayCommand command = TrayCommand::ShowWindow;
    std::string text;
    bool enabled = true;
    bool checked = false;
};

class AppShellOps {
public:
    virtual ~AppShellOps() = default;

    // The application title: the caption of the application's own window,
    // shown by the taskbar button and the task switcher and used as the
    // caption of the error report. Setting it takes effect at once.
    virtual void SetApplicationTitle(const std::string& title) = 0;
    virtual std::string ApplicationTitle() const = 0;

    // The system handle of the main window and of the application icon.
    virtual std::uintptr_t MainWindowHandle() = 0;
    virtual std::uintptr_t ApplicationIconHandle() = 0;
    // The icon the tray shows while capture is halted: the program's picture
    // marked as stopped.
    virtual std::uintptr_t HaltedIconHandle() = 0;

    // Adds the icon the record describes; false when the shell refuses it:
    // at logon before the taskbar exists, or when it has that icon already.
    virtual bool AddTrayIcon(const TrayRecord& record) = 0;
    // Makes the icon the shell has for the record's window and id look as
    // the record says; false when the shell has no such icon.
    virtual bool ModifyTrayIcon(const TrayRecord& record) = 0;
    // Removes the icon of the record's window and id; the result is not examined.
    virtual void DeleteTrayIcon(const TrayRecord& record) = 0;

    // The one slot of the application's minimize event, called after the
    // application has been minimized; a new handler replaces the one before.
    virtual void SetMinimizeHandler(std::function<void()> handler) = 0;

    // The one slot of the request that a second start of the program sends
    // to this running copy: a new handler replaces the one before. The
    // application calls it once its main window is in place.
    virtual void SetShowRequestHandler(std::function<void()> handler) = 0;

    // Minimizes the application, as the window's Minimize button does; its
    // minimize event follows.
    virtual void MinimizeApplication() = 0;
    // When the application is minimized, brings it back with its main window
    // shown; otherwise nothing.
    virtual void RestoreApplication() = 0;
    // Makes the application's last active window the foreground window, when
    // that window is visible and enabled.
    virtual void BringApplicationToFront() = 0;
    // Posts a quit request to the message loop.
    virtual void TerminateApplication() = 0;

    // Shows the tray icon's menu at the pointer, in front, and waits for the
    // player: the command chosen, or nothing when the menu was closed without
    // a choice. Raises an error when the menu cannot be shown.
    virtual std::optional<TrayCommand> ShowTrayMenu(const std::vector<TrayMenuItem>& items) = 0;
};

}  // namespace morvasket

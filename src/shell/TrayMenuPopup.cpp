// The popup menu of the tray icon, by the rules a tray menu keeps: its owner
// made the foreground window first, or the menu would not close when the
// player clicks elsewhere; and a message posted to the owner after it, or a
// second right click would open the menu only to close it at once.
#include "shell/TrayMenuPopup.h"

#include "platform/win32/SystemText.h"
#include "platform/win32/UniqueHandle.h"

namespace morvasket::shell {

std::optional<TrayCommand> ShowTrayMenuPopup(HWND owner, const std::vector<TrayMenuItem>& items) {
    win32::UniqueMenu menu(::CreatePopupMenu());
    if (!menu) {
        throw win32::LastSystemError(TextId::TrayMenuFailed);
    }
    for (const TrayMenuItem& item : items) {
        const UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED) | (item.checked ? MF_CHECKED : 0);
        if (!::AppendMenuA(menu.get(), flags, static_cast<UINT_PTR>(item.command), item.text.c_str())) {
            throw win32::LastSystemError(TextId::TrayMenuFailed);
        }
    }
    POINT pointer{};
    ::GetCursorPos(&pointer);
    ::SetForegroundWindow(owner);
    // The choice comes back as the result, not as a command message: the
    // core does what it asks, in this call.
    const auto chosen = static_cast<UINT>(::TrackPopupMenuEx(
        menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, pointer.x,
        pointer.y, owner, nullptr));
    ::PostMessageA(owner, WM_NULL, 0, 0);
    for (const TrayMenuItem& item : items) {
        if (chosen != 0 && chosen == static_cast<UINT>(item.command)) {
            return item.command;
        }
    }
    return std::nullopt;
}

}  // namespace morvasket::shell

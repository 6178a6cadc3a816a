// The tray icon's menu on the screen: a popup menu made from the items the
// core gives, shown at the pointer in front of every window, its choice given
// back as a command.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/AppShellOps.h"

namespace morvasket::shell {

// Shows the menu for `owner`, the window whose icon was clicked, and waits
// for the player's choice; nothing when the menu was closed without one.
// Raises an error when the menu cannot be made.
std::optional<TrayCommand> ShowTrayMenuPopup(HWND owner, const std::vector<TrayMenuItem>& items);

}  // namespace morvasket::shell

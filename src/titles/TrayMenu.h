// The tray icon's menu, on a right click of the icon or the keyboard's
// context-menu key, in the program's language: Show Morvasket; Start capture
// or Stop capture, as `Start` reads, greyed out when it is, and chosen it is
// a press of it; Start with Windows, checked while the Run value starts this
// very program; Exit, as closing the window.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/AppShellOps.h"
#include "platform/WindowOps.h"
#include "settings/StartWithWindows.h"
#include "titles/TrayTitles.h"

namespace morvasket {

class TrayMenu {
public:
    // `pressStart` is what a press of `Start` does.
    TrayMenu(WindowOps& window, AppShellOps& shell, TrayTitles& tray, StartWithWindows& startWithWindows,
             std::function<void()> pressStart);

    // Whether a message of the icon (`WM_TRAYICON`'s lParam) asks for the menu.
    static bool Opens(std::uint32_t mouseMessage);

    // The items as they stand now: the Run value is read anew each time.
    std::vector<TrayMenuItem> Items();
    // Shows the menu and does what the player chose.
    void Open();
    // What an item does; a capture item while `Start` is greyed out does nothing.
    void Choose(TrayCommand command);

private:
    WindowOps& window_;
    AppShellOps& shell_;
    TrayTitles& tray_;
    StartWithWindows& startWithWindows_;
    std::function<void()> pressStart_;
};

}  // namespace morvasket

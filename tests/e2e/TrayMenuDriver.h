// The tray icon's menu driven as a player does it: opened by a real right
// click on the icon where Wine's own tray shows it alone, otherwise by the
// icon's own message; its items chosen by their keys, posted to the menu; and
// the Run value that "Start with Windows" keeps, read back and put back.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ProgramDriver.h"
#include "ScreenPixels.h"

namespace morvasket::e2e {

// The value under the user's Run key, as it was, put back when this goes.
class RunValue {
public:
    RunValue();
    ~RunValue();
    RunValue(const RunValue&) = delete;
    RunValue& operator=(const RunValue&) = delete;

    static std::optional<std::string> Read();
    static void Write(const std::optional<std::string>& command);

private:
    std::optional<std::string> saved_;
};

// How the menu is asked for.
enum class MenuAsk {
    RightClick,   // a real right click on the icon, where the tray allows it
    ContextKey,   // the icon's message for the keyboard's context-menu key (WM_CONTEXTMENU)
};

// Opens the menu and gives its window; null when it did not come.
HWND OpenTrayMenu(const Program& program, MenuAsk ask = MenuAsk::RightClick);

// Presses a key in the open menu: posted to the menu's thread, where the menu
// reads it, as the keyboard's key would arrive.
void PressInMenu(const Program& program, HWND menu, UINT key);
// Types an item's underlined letter.
void TypeInMenu(const Program& program, HWND menu, char letter);

// Waits until the menu has gone; false when it stayed.
bool WaitForMenuToClose(HWND menu);

// One row of the menu as the screen shows it, its items equally tall.
Pixels MenuRow(HWND menu, int row, int rows);

}  // namespace morvasket::e2e

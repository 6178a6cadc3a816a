// The tray menu's driver and the Run value's guard.
#include "TrayMenuDriver.h"

#include <vector>

namespace morvasket::e2e {
namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunValueName[] = "Morvasket";
// The message the icon reports to the program's window: wParam holds the icon's identifier, here
// 1, and lParam the mouse message.
constexpr UINT kTrayMessage = WM_USER + 1;

// The icons Wine's own tray shows, when there is no tray of the desktop's to
// dock them in: small windows of the explorer's.
BOOL CALLBACK CollectIcon(HWND window, LPARAM found) {
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "__winex11_tray_icon" && ::IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    }
    // TRUE keeps the enumeration going, so that the caller's count takes in every visible icon and
    // not just the first.
    return TRUE;
}

std::vector<HWND> TrayIconWindows() {
    std::vector<HWND> icons;
    // Each search starts after the tray found last, which is what ends the loop at null.
    for (HWND tray = ::FindWindowExA(nullptr, nullptr, "__winex11_standalone_tray", nullptr); tray != nullptr;
         tray = ::FindWindowExA(nullptr, tray, "__winex11_standalone_tray", nullptr)) {
        ::EnumChildWindows(tray, CollectIcon, reinterpret_cast<LPARAM>(&icons));
    }
    return icons;
}

// A right click through the system's input queue at a point of the screen.
void RightClickAt(POINT point) {
    INPUT input[3] = {};
    for (INPUT& one : input) {
        one.type = INPUT_MOUSE;
    }
    // Absolute mouse positions run from 0 to 65535 across the screen, so the last pixel must map
    // to 65535: on a screen 1024 wide, x = 512 gives 512 * 65535 / 1023 = 32799.
    input[0].mi.dx = point.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    input[0].mi.dy = point.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    // The move comes first because the two button events carry no position and act where the
    // pointer stands.
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    input[2].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(3, input, sizeof(INPUT));
}

// Creates the key if it is absent, so reading and writing share one path; the caller closes the
// handle.
HKEY OpenRunKey() {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

}  // namespace

// The old value is read in the initializer, before the body deletes it, so a test starts with no
// value.
RunValue::RunValue() : saved_(Read()) { Write(std::nullopt); }

RunValue::~RunValue() { Write(saved_); }

std::optional<std::string> RunValue::Read() {
    const HKEY key = OpenRunKey();
    char buffer[2048] = {};
    // One byte of the zeroed buffer is held back, so text stored without its closing zero still
    // ends.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    const bool found = ::RegQueryValueExA(key, kRunValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                       ERROR_SUCCESS;
    ::RegCloseKey(key);
    return found ? std::optional<std::string>(buffer) : std::nullopt;
}

void RunValue::Write(const std::optional<std::string>& command) {
    const HKEY key = OpenRunKey();
    // REG_SZ data counts its closing zero, hence the size plus one; no command means the value is
    // removed.
    if (command) {
        ::RegSetValueExA(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command->c_str()),
                         static_cast<DWORD>(command->size() + 1));
    } else {
        ::RegDeleteValueA(key, kRunValueName);
    }
    ::RegCloseKey(key);
}

HWND OpenTrayMenu(const Program& program, MenuAsk ask) {
    const std::vector<HWND> icons = TrayIconWindows();
    // The icon windows are found by class alone, so only a single one can be taken for the
    // program's.
    if (ask == MenuAsk::RightClick && icons.size() == 1) {
        RECT place{};
        ::GetWindowRect(icons.front(), &place);
        RightClickAt(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
    } else if (ask == MenuAsk::RightClick) {
        // A tray of the desktop's docks the icon where no click of ours can
        // be sure to reach it: the icon's own messages for a right click.
        program.Post(program.Form(), kTrayMessage, 1, WM_RBUTTONDOWN);
        program.Post(program.Form(), kTrayMessage, 1, WM_RBUTTONUP);
    } else {
        program.Post(program.Form(), kTrayMessage, 1, WM_CONTEXTMENU);
    }
    return program.WaitForMenu();
}

void PressInMenu(const Program& program, HWND menu, UINT key) {
    program.Post(menu, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low 1 is the repeat count.
    program.Post(menu, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

void TypeInMenu(const Program& program, HWND menu, char letter) {
    // The cast keeps a letter above 127 from being sign-extended.
    program.Post(menu, WM_CHAR, static_cast<unsigned char>(letter), 1);
}

bool WaitForMenuToClose(HWND menu) {
    return WaitUntil([&] { return !::IsWindow(menu) || !::IsWindowVisible(menu); }, 10s);
}

Pixels MenuRow(HWND menu, int row, int rows) {
    const Pixels whole = SteadyPixelsOf(menu, 2s);
    Pixels part;
    part.width = whole.width;
    // Multiplying before dividing makes neighbouring rows meet without gap or overlap: with height
    // 90 and 4 rows, row 1 runs from 22 to 45.
    const int top = whole.height * row / rows;
    const int bottom = whole.height * (row + 1) / rows;
    part.height = bottom - top;
    part.data.assign(whole.data.begin() + static_cast<std::ptrdiff_t>(top) * whole.width,
                     whole.data.begin() + static_cast<std::ptrdiff_t>(bottom) * whole.width);
    return part;
}

}  // namespace morvasket::e2e

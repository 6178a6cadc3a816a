// The program's tray icon as the shell holds it, asked from outside the program.
#pragma once

#include <windows.h>

#include <shellapi.h>

namespace morvasket::e2e {

// The program's one icon: its window and its identifier.
inline NOTIFYICONDATAA IconOf(HWND form) {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = form;
    data.uID = 1;
    return data;
}

// Changing nothing of an icon succeeds only when the shell has it.
inline bool ShellHasIcon(HWND form) {
    NOTIFYICONDATAA data = IconOf(form);
    return ::Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

}  // namespace morvasket::e2e

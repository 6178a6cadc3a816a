// ChangeWindowMessageFilterEx, which Windows 7 brought: per window, so that
// only the windows that handle a message take it from anyone.
#include "shell/MessageFilter.h"

#include "platform/win32/SystemText.h"

namespace morvasket::shell {

void LetMessageThrough(HWND window, UINT message, TextId what) {
    CHANGEFILTERSTRUCT status{};
    status.cbSize = sizeof status;
    if (message == 0 || !::ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, &status)) {
        throw win32::LastSystemError(what);
    }
}

}  // namespace morvasket::shell

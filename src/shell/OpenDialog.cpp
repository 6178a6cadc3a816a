// The open dialog over GetOpenFileNameA.
#include "shell/OpenDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <array>

namespace morvasket::shell {

std::string DialogFolder(const std::string& folder, const CodePage& codePage) {
    // Walk the characters so that the second byte of a double-byte character
    // is never taken for a separator or a colon.
    std::size_t last = std::string::npos;
    std::size_t beforeLast = std::string::npos;
    for (std::size_t i = 0; i < folder.size();) {
        beforeLast = last;
        last = i;
        i += (codePage.IsLeadByte(static_cast<unsigned char>(folder[i])) && i + 1 < folder.size()) ? 2 : 1;
    }
    if (last == std::string::npos || last + 1 != folder.size() || folder[last] != '\\') {
        return folder;
    }
    if (beforeLast != std::string::npos && beforeLast + 1 == last && folder[beforeLast] == ':') {
        return folder;
    }
    return folder.substr(0, last);
}

bool OpenDialog::Run(HWND owner) {
    // MAX_PATH bytes: a full path of at most 259 characters and its zero.
    std::array<char, MAX_PATH> file{};
    std::copy_n(fileName_.begin(), std::min(fileName_.size(), file.size() - 1), file.begin());
    const std::string folder = DialogFolder(initialFolder_, codePage_);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!::GetOpenFileNameA(&dialog)) {
        return false;
    }
    fileName_ = file.data();
    return true;
}

}  // namespace morvasket::shell

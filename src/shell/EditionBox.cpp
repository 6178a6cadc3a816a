// The edition box's completion works in the edit field's own UTF-16 text: the
// subclass makes the field a Unicode window, so its characters and caret
// positions arrive in UTF-16. The program reads the box's text in the ANSI
// code page.
#include "shell/EditionBox.h"

#include <commctrl.h>

#include <vector>

#include "shell/ErrorReport.h"
#include "shell/Form1Layout.h"
#include "shell/WindowText.h"
#include "texts/Texts.h"

namespace morvasket::shell {
namespace {

constexpr UINT_PTR kSubclassId = 1;

std::wstring ItemTextW(HWND combo, int index) {
    const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

}  // namespace

void EditionBox::Attach(HWND combo, std::function<void()> changed) {
    combo_ = combo;
    changed_ = std::move(changed);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (::GetComboBoxInfo(combo_, &info)) {
        edit_ = info.hwndItem;
        list_ = info.hwndList;
    }
    programChanging_ = true;
    for (const TextId id : kEditionItems) {
        const char* item = morvasket::Text(id).c_str();
        ::SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // The start state: the first item's text shown, no item selected.
    ::SetWindowTextA(combo_, morvasket::Text(kEditionItems[0]).c_str());
    programChanging_ = false;
    if (edit_ != nullptr) {
        ::SetWindowSubclass(edit_, EditProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
}

int EditionBox::ItemIndex() const { return static_cast<int>(::SendMessageA(combo_, CB_GETCURSEL, 0, 0)); }

void EditionBox::Select(int index) {
    if (ItemIndex() == index) {
        return;
    }
    programChanging_ = true;
    ::SendMessageA(combo_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    programChanging_ = false;
}

std::string EditionBox::Text() const { return WindowText(combo_); }

int EditionBox::Find(const std::string& text) const {
    const LRESULT found =
        ::SendMessageA(combo_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    return found == CB_ERR ? -1 : static_cast<int>(found);
}

bool EditionBox::OnChar(wchar_t key) {
    // Control characters (Backspace, Enter, Escape, Ctrl+letters) are the edit
    // field's own; Backspace and Delete change the text and so raise the event.
    if (key < L' ' || key == 0x7F) {
        return false;
    }
    const std::wstring text = WindowTextW(edit_);
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With a selection the key replaces it and all after it; without one it
    // goes at the end, wherever the caret stands.
    const std::wstring typed = (end > start ? text.substr(0, start) : text) + key;
    const LRESULT found =
        ::SendMessageW(combo_, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str()));
    if (found == CB_ERR) {
        return false;
    }
    const int index = static_cast<int>(found);
    const bool selectionChanges = index != ItemIndex();
    const std::wstring item = ItemTextW(combo_, index);
    const std::wstring completed = typed + (item.size() > typed.size() ? item.substr(typed.size()) : std::wstring());

    programChanging_ = true;
    ::SendMessageA(combo_, CB_SETCURSEL, found, 0);
    // The typed characters stay as typed; the item supplies the rest. Setting
    // the field's text makes the box drop its selection, so the list takes it again.
    ::SetWindowTextW(edit_, completed.c_str());
    if (list_ != nullptr) {
        ::SendMessageW(list_, LB_SETCURSEL, found, 0);
    }
    ::SendMessageW(edit_, EM_SETSEL, typed.size(), -1);
    programChanging_ = false;

    if (selectionChanges && changed_) {
        changed_();
    }
    return true;
}

LRESULT CALLBACK EditionBox::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self) noexcept {
    if (message == WM_CHAR) {
        wchar_t key = 0;
        if (::IsWindowUnicode(window)) {
            key = static_cast<wchar_t>(wParam);
        } else {
            // An ANSI field: a lead byte of a double-byte character gets no
            // completion; its pair goes to the field as it is.
            const char byte = static_cast<char>(wParam & 0xFF);
            if (!::IsDBCSLeadByte(static_cast<BYTE>(byte))) {
                ::MultiByteToWideChar(CP_ACP, 0, &byte, 1, &key, 1);
            }
        }
        bool taken = false;
        if (key != 0) {
            RunGuarded([&] { taken = reinterpret_cast<EditionBox*>(self)->OnChar(key); });
        }
        if (taken) {
            return 0;
        }
    } else if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(window, EditProc, kSubclassId);
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace morvasket::shell

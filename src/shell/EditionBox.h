// The edition box: an editable drop-down list with two items. Typing that
// continues the beginning of an item's text (letter case ignored) selects that
// item and completes the text with the rest selected; a selection made by the
// program raises no change event; the whole-text lookup ignores case.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace morvasket::shell {

class EditionBox {
public:
    EditionBox() = default;
    EditionBox(const EditionBox&) = delete;
    EditionBox& operator=(const EditionBox&) = delete;

    // Fills the box with its items and start text, no item selected, and takes
    // the typing of its edit field. `changed` is the change event.
    void Attach(HWND combo, std::function<void()> changed);

    int ItemIndex() const;
    // Selects the item and shows its text; nothing when it is already selected.
    void Select(int index);
    std::string Text() const;
    // The first item whose whole text equals `text`, case ignored; -1 for none.
    int Find(const std::string& text) const;

    // True while the program itself changes the text: the box's edit
    // notifications are then no change event.
    bool ProgramChanging() const { return programChanging_; }

private:
    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self) noexcept;
    // A typed character; true when the completion took it.
    bool OnChar(wchar_t key);

    HWND combo_ = nullptr;
    HWND edit_ = nullptr;
    HWND list_ = nullptr;
    std::function<void()> changed_;
    bool programChanging_ = false;
};

}  // namespace morvasket::shell

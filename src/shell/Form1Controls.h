// The main window's controls at the window's DPI: made from the layout table
// in tab order, given the fonts in which their texts fit, placed, the labels
// sized to their texts whenever those change, and coloured as the table says.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "shell/Fonts.h"
#include "shell/Form1Layout.h"

namespace morvasket::shell {

class Form1Controls {
public:
    Form1Controls() = default;
    Form1Controls(const Form1Controls&) = delete;
    Form1Controls& operator=(const Form1Controls&) = delete;

    // Makes every control of the table as a child of `window`, of no size yet.
    void Create(HWND window, HINSTANCE instance);
    // The first layout, once the controls are filled: the fonts for the
    // window's DPI, and the window and every control placed at it.
    void LayOut(int left, int top);
    // The window has moved to a display of another DPI: fonts and places
    // anew, the window at the place the system suggests.
    void DpiChanged(UINT dpi, const RECT& suggested);

    HWND Control(ControlId id) const;
    std::string Text(ControlId id) const;
    // A label's new text, painted whole at once (see the definition for why
    // the order of its steps matters).
    void SetLabelText(ControlId id, const std::string& text);
    // The answer to WM_CTLCOLORSTATIC for `control`: the text colour of its
    // look, and the read-only source field drawn as an edit field.
    LRESULT Colour(HDC dc, HWND control) const;

private:
    // The window's fonts at its DPI, fitted to the room its texts have there.
    FormFonts ChooseFonts();
    int EditionItemRoom();
    // Places the window and every control at the window's DPI.
    void ApplyLayout(int left, int top);
    void PlaceControl(const ControlSpec& spec);
    // Sizes a label to `text` (its text now or the one it is about to take)
    // and places it; `flags` go to SetWindowPos besides.
    void FitLabel(const ControlSpec& spec, const std::string& text, UINT flags);
    RECT PlaceInWindow(HWND control) const;

    HWND window_ = nullptr;
    UINT dpi_ = 96;
    FormFonts fonts_;
    std::array<HWND, kControlCount> controls_{};  // children: they go with the window, before the fonts
};

}  // namespace morvasket::shell

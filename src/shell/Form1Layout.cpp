// The table of the main window's controls, row by row as they stand on it.
#include "shell/Form1Layout.h"

#include <algorithm>
#include <stdexcept>

#include "texts/Texts.h"

namespace morvasket::shell {
namespace {

// Supplies the fixed data from which the main window's controls are made, placed and coloured,
// with the lookups that read it. `Form1Controls` walks the rows to create and place the controls,
// scaling each measure to the window's DPI, and passes a row's look and text to the helpers below.
// A control's handle is stored at its identifier minus `Label4`, so the identifiers must run
// without gaps, while the rows may stand in another order. Rows in the group box count from its
// corner: `LastSave` at 16, 20 in a box at 8, 88 lands at 24, 108 at 96 DPI.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Names are shown as they are: an "&" in a stored name is no accelerator.
constexpr DWORD kLabel = kChild | SS_LEFT | SS_NOPREFIX;
// The centring is vertical and for a single line; the text still starts at the left edge.
constexpr DWORD kCentredLabel = kLabel | SS_CENTERIMAGE;
// Scrolling sideways lets the field hold a text wider than itself. The sunken edge is not part of
// this style but comes from the row's extended style.
constexpr DWORD kEdit = kChild | WS_TABSTOP | ES_AUTOHSCROLL;

}  // namespace

// clang-format off
const std::array<ControlSpec, kControlCount> kControls{{
    // id                      name           class       left  top  width height style                                                     exStyle           text                      tab  inGroupBox look                     sizing
    {ControlId::Label4,      "Label4",      "STATIC",      8,   9,   68,  13, kLabel,                                                      0,                TextId::GameVersionLabel,   -1, false, TextLook::Plain,         Sizing::ToText},
    {ControlId::H3_Version,  "H3_Version",  "COMBOBOX",   96,   6,  153,  21, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,         TextId::EditionTE,          4, false, TextLook::Plain,         Sizing::Fixed},
    {ControlId::UnpackSaves, "UnpackSaves", "BUTTON",    256,   8,  241,  17, kChild | WS_TABSTOP | BS_AUTOCHECKBOX,                       0,                TextId::UnpackSavesBox,     5, false, TextLook::Plain,         Sizing::Fixed},
    {ControlId::Label1,      "Label1",      "STATIC",      8,  36,   82,  13, kCentredLabel,                                               0,                TextId::SourceFileLabel,   -1, false, TextLook::Plain,         Sizing::ToText},
    {ControlId::filename,    "filename",    "EDIT",      148,  32,  287,  21, kEdit | ES_READONLY,                                         WS_EX_CLIENTEDGE, kNoText,                    1, false, TextLook::Plain,         Sizing::Fixed},
    {ControlId::BitFile,     "BitFile",     "BUTTON",    440,  31,   57,  25, kChild | WS_TABSTOP | BS_PUSHBUTTON,                         0,                TextId::BrowseButton,       0, false, TextLook::Plain,         Sizing::Fixed},
    {ControlId::Label3,      "Label3",      "STATIC",      8,  65,  129,  13, kCentredLabel,                                               0,                TextId::PrefixLabel,           -1, false, TextLook::Plain,    Sizing::ToText},
    {ControlId::Prefix,      "Prefix",      "EDIT",      148,  59,  287,  21, kEdit,                                                       WS_EX_CLIENTEDGE, kNoText,                    3, false, TextLook::Plain,         Sizing::Fixed},
    {ControlId::Start,       "Start",       "BUTTON",    440,  57,   57,  25, kChild | WS_TABSTOP | BS_PUSHBUTTON,                         0,                TextId::StartButton,        2, false, TextLook::Bold,          Sizing::Fixed},
    // Clips its siblings so that its frame never paints over the two labels in it.
    {ControlId::GroupBox1,   "GroupBox1",   "BUTTON",      8,  88,  489,  42, kChild | WS_CLIPSIBLINGS | BS_GROUPBOX,                      0,                TextId::LastSaveGroup,      6, false, TextLook::Plain,         Sizing::Fixed},
    {ControlId::LastSave,    "LastSave",    "STATIC",     16,  20,   34,  13, kLabel,                                                      0,                TextId::NoInfo,            -1, true,  TextLook::MenuHighlight, Sizing::ToText},
    {ControlId::Now,         "Now",         "STATIC",    443,  15,   44,  25, kLabel | SS_RIGHT,                                           0,                TextId::Condition,         -1, true,  TextLook::Maroon,        Sizing::ToTextRightAligned},
}};
// clang-format on

std::optional<COLORREF> TextColour(TextLook look) {
    switch (look) {
    // The brush is what tells whether the colour exists: `GetSysColor` returns 0 for an unknown
    // index, which is also plain black.
    case TextLook::MenuHighlight:
        // Systems before Windows XP lack the highlighted-menu colour; the
        // selection colour is the nearest.
        return ::GetSysColorBrush(COLOR_MENUHILIGHT) != nullptr ? ::GetSysColor(COLOR_MENUHILIGHT)
                                                                 : ::GetSysColor(COLOR_HIGHLIGHT);
    case TextLook::Maroon:
        return RGB(128, 0, 0);
    // Bold is a matter of the font, which `ApplyLayout` picks, so it has no colour here. The empty
    // result sends `Form1Controls::Colour` on to its case for `filename` or to the default
    // handling.
    case TextLook::Plain:
    case TextLook::Bold:
        break;
    }
    return std::nullopt;
}

// `kNoText` is caught before the lookup, so `Text` is never asked for it; `filename` and `Prefix`
// start with an empty string, not a null pointer.
const char* ControlText(const ControlSpec& spec) noexcept {
    return spec.text == kNoText ? "" : Text(spec.text).c_str();
}

// Searches by identifier, so the order of the rows does not matter, and the first match would win
// over a duplicate. The reference is to the table itself and stays valid while the program runs.
const ControlSpec& SpecOf(ControlId id) {
    const auto found = std::find_if(kControls.begin(), kControls.end(), [id](const auto& spec) { return spec.id == id; });
    if (found == kControls.end()) {
        // Each named `ControlId` has its row, so only a value outside the enumeration's names, or
        // a new name without a row, ends here.
        throw std::logic_error("no such control");
    }
    return *found;
}

}  // namespace morvasket::shell

// The main window and its controls as data: the window's caption, place and
// client size, and one table of the controls (name, class, place, size,
// style, text, tab order), all in pixels at 96 dots per inch.
#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "texts/TextId.h"

namespace morvasket::shell {

inline constexpr char kForm1Class[] = "TForm1";
inline constexpr int kForm1Left = 196;  // outer window, screen pixels
inline constexpr int kForm1Top = 116;
inline constexpr int kForm1ClientWidth = 502;
inline constexpr int kForm1ClientHeight = 132;
// A single fixed border with the system menu and Minimize; no Maximize.
inline constexpr DWORD kForm1Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
inline constexpr DWORD kForm1ExStyle = 0;

// Control identifiers start above IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Escape.
enum class ControlId : int {
    Label4 = 100,
    H3_Version,
    UnpackSaves,
    Label1,
    filename,
    BitFile,
    Label3,
    Prefix,
    Start,
    GroupBox1,
    LastSave,
    Now,
};

// How a control's text is drawn beyond the window's font and text colour.
enum class TextLook { Plain, Bold, MenuHighlight, Maroon };

// The text colour of a look; none where the control keeps the window's own.
std::optional<COLORREF> TextColour(TextLook look);

// Labels take the size of their text; `Now` keeps its right edge and the
// height of the group box's inside and grows to the left.
enum class Sizing { Fixed, ToText, ToTextRightAligned };

struct ControlSpec {
    ControlId id;
    const char* name;
    const char* windowClass;
    int left, top, width, height;  // in GroupBox1's coordinates when inGroupBox
    DWORD style;
    DWORD exStyle;
    TextId text;  // kNoText where the control starts empty
    int tabOrder;  // -1: takes no keyboard focus
    bool inGroupBox;
    TextLook look;
    Sizing sizing;
};

inline constexpr TextId kNoText = TextId::Count;

inline constexpr int kControlCount = 12;
extern const std::array<ControlSpec, kControlCount> kControls;

const ControlSpec& SpecOf(ControlId id);

// The text a control starts with, in the language in use.
const char* ControlText(const ControlSpec& spec) noexcept;

// The labels that name a field beside them: each must end before its field begins.
inline constexpr std::array<std::array<ControlId, 2>, 3> kLabelsBesideFields{{
    {ControlId::Label4, ControlId::H3_Version},
    {ControlId::Label1, ControlId::filename},
    {ControlId::Label3, ControlId::Prefix},
}};

// The items of the edition box, in their order.
inline constexpr std::array<TextId, 2> kEditionItems{TextId::EditionTE, TextId::EditionSoD};

}  // namespace morvasket::shell

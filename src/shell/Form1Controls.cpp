// The main window's controls: their making from the table, their fonts and
// places at the window's DPI, the labels' fitting and their colours.
#include "shell/Form1Controls.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/win32/SystemText.h"
#include "shell/Dpi.h"
#include "shell/WindowText.h"
#include "texts/Texts.h"

namespace morvasket::shell {
namespace {

// Room around texts, in pixels at 96 DPI: between a label and its field; the
// frame and padding of a push button; the check mark and its gap before the
// check box's text; a combo box's drop button and frame, and the margins of
// its field.
constexpr int kLabelClearance = 2;
constexpr int kButtonFrame = 8;
constexpr int kCheckMark = 20;
constexpr int kComboButton = 24;
constexpr int kFieldMargins = 4;

// A window's device context, released with it; the font selected into it is
// put back first.
class WindowDC {
public:
    WindowDC(HWND window, HFONT font) : window_(window), dc_(::GetDC(window)) {
        if (dc_ != nullptr) {
            old_ = ::SelectObject(dc_, font);
        }
    }
    ~WindowDC() {
        if (dc_ != nullptr) {
            ::SelectObject(dc_, old_);
            ::ReleaseDC(window_, dc_);
        }
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

void Form1Controls::Create(HWND window, HINSTANCE instance) {
    window_ = window;
    // Created in tab order, for the dialog manager walks the controls in the
    // order they were made; labels take no focus and come last.
    std::vector<const ControlSpec*> order;
    for (const auto& spec : kControls) {
        order.push_back(&spec);
    }
    std::stable_sort(order.begin(), order.end(), [](const ControlSpec* a, const ControlSpec* b) {
        const int aRank = a->tabOrder < 0 ? kControlCount : a->tabOrder;
        const int bRank = b->tabOrder < 0 ? kControlCount : b->tabOrder;
        return aRank < bRank;
    });
    for (const ControlSpec* spec : order) {
        const HWND control = ::CreateWindowExA(
            spec->exStyle, spec->windowClass, ControlText(*spec), spec->style, 0, 0, 0, 0, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec->id)), instance, nullptr);
        if (control == nullptr) {
            throw win32::LastSystemError(TextId::CreateControlFailed, {spec->name});
        }
        controls_[static_cast<std::size_t>(static_cast<int>(spec->id) - static_cast<int>(ControlId::Label4))] = control;
        // The labels of the group box lie on top of it, as if inside it.
        if (spec->inGroupBox) {
            ::SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    ::SendMessageA(Control(ControlId::Prefix), EM_LIMITTEXT, 0, 0);
}

void Form1Controls::LayOut(int left, int top) {
    dpi_ = WindowDpi(window_);
    fonts_ = ChooseFonts();
    ApplyLayout(left, top);
}

void Form1Controls::DpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    // The fonts before stay until every control has taken the new ones.
    FormFonts previous = std::exchange(fonts_, ChooseFonts());
    ApplyLayout(suggested.left, suggested.top);
}

// The widths the table gives its labels, which are those of their English
// texts in "MS Sans Serif" (the measure for a face nearest in size, whatever
// the language shown); and the room each text shown has at this DPI.
FormFonts Form1Controls::ChooseFonts() {
    std::vector<TextWidth> tableWidths;
    for (const auto& spec : kControls) {
        if (spec.sizing != Sizing::Fixed) {
            tableWidths.push_back({std::string(TableText(Language::English, spec.text)), Scaled(spec.width, dpi_),
                                   false});
        }
    }
    std::vector<TextWidth> rooms;
    for (const auto& [label, field] : kLabelsBesideFields) {
        const ControlSpec& labelSpec = SpecOf(label);
        const int room = SpecOf(field).left - labelSpec.left - kLabelClearance;
        rooms.push_back({ControlText(labelSpec), Scaled(room, dpi_), false});
    }
    const int itemRoom = EditionItemRoom();
    for (const TextId item : kEditionItems) {
        rooms.push_back({morvasket::Text(item), itemRoom, false});
    }
    // The buttons' captions: "Start" reads "Stop" while capture is on.
    const int buttonRoom = Scaled(SpecOf(ControlId::BitFile).width - kButtonFrame, dpi_);
    for (const TextId caption : {TextId::StartButton, TextId::StopButton}) {
        rooms.push_back({morvasket::Text(caption), buttonRoom, true});
    }
    rooms.push_back({ControlText(SpecOf(ControlId::BitFile)), buttonRoom, false});
    const ControlSpec& check = SpecOf(ControlId::UnpackSaves);
    rooms.push_back({ControlText(check), Scaled(check.width - kCheckMark, dpi_), false});
    return CreateFormFonts(dpi_, tableWidths, rooms);
}

// The width the edition box's field gives its text, the box at its size for this DPI.
int Form1Controls::EditionItemRoom() {
    const HWND box = Control(ControlId::H3_Version);
    const ControlSpec& spec = SpecOf(ControlId::H3_Version);
    ::SetWindowPos(box, nullptr, 0, 0, Scaled(spec.width, dpi_), Scaled(spec.height, dpi_),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!::GetComboBoxInfo(box, &info)) {
        return Scaled(spec.width - kComboButton, dpi_);
    }
    // The field keeps a margin of its own on either side of the text.
    return info.rcItem.right - info.rcItem.left - Scaled(kFieldMargins, dpi_);
}

void Form1Controls::ApplyLayout(int left, int top) {
    const SIZE outer = OuterSizeForClient(Scaled(kForm1ClientWidth, dpi_), Scaled(kForm1ClientHeight, dpi_),
                                          kForm1Style, kForm1ExStyle, dpi_);
    ::SetWindowPos(window_, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& spec : kControls) {
        const HFONT font = spec.look == TextLook::Bold ? fonts_.bold.get() : fonts_.plain.get();
        ::SendMessageA(Control(spec.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (const auto& spec : kControls) {
        PlaceControl(spec);
    }
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Form1Controls::PlaceControl(const ControlSpec& spec) {
    if (spec.sizing != Sizing::Fixed) {
        FitLabel(spec, WindowText(Control(spec.id)), 0);
        return;
    }
    const HWND control = Control(spec.id);
    const int x = Scaled(spec.left, dpi_);
    const int y = Scaled(spec.top, dpi_);
    const int width = Scaled(spec.width, dpi_);
    const int height = Scaled(spec.height, dpi_);
    if (spec.id != ControlId::H3_Version) {
        ::SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // A drop-down box's height is its field and its list together; the field's
    // height follows from its item height, which is set so that the closed box
    // has the table's height whatever the font.
    const auto itemHeight = static_cast<int>(::SendMessageA(control, CB_GETITEMHEIGHT, 0, 0));
    const int listHeight = static_cast<int>(kEditionItems.size()) * std::max(itemHeight, 1) + 2;
    ::SetWindowPos(control, nullptr, x, y, width, height + listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // The field's height is corrected by what the box is off, from the value
    // last set: Wine reads back two pixels more than it was given, so the
    // value read back serves only as the start.
    auto fieldHeight = static_cast<int>(::SendMessageA(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT closed{};
        ::GetWindowRect(control, &closed);
        const int difference = height - (closed.bottom - closed.top);
        if (difference == 0) {
            break;
        }
        fieldHeight = std::max(fieldHeight + difference, 1);
        ::SendMessageA(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight);
    }
}

void Form1Controls::FitLabel(const ControlSpec& spec, const std::string& text, UINT flags) {
    const HWND control = Control(spec.id);
    const HFONT font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
    // An empty label keeps the size of one blank, so it never vanishes to nothing.
    const char* measured = text.empty() ? " " : text.c_str();
    RECT extent{0, 0, 0, 0};
    {
        const WindowDC dc(control, font);
        ::DrawTextA(dc.get(), measured, -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    }
    int originX = 0;
    int originY = 0;
    if (spec.inGroupBox) {
        const ControlSpec& box = SpecOf(ControlId::GroupBox1);
        originX = Scaled(box.left, dpi_);
        originY = Scaled(box.top, dpi_);
    }
    const int width = extent.right - extent.left;
    if (spec.sizing == Sizing::ToTextRightAligned) {
        const int right = originX + Scaled(spec.left + spec.width, dpi_);
        ::SetWindowPos(control, nullptr, right - width, originY + Scaled(spec.top, dpi_), width,
                       Scaled(spec.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE | flags);
    } else {
        ::SetWindowPos(control, nullptr, originX + Scaled(spec.left, dpi_), originY + Scaled(spec.top, dpi_), width,
                       extent.bottom - extent.top, SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
}

HWND Form1Controls::Control(ControlId id) const {
    return controls_[static_cast<std::size_t>(static_cast<int>(id) - static_cast<int>(ControlId::Label4))];
}

std::string Form1Controls::Text(ControlId id) const { return WindowText(Control(id)); }

// A static control paints a new text at once, in the size it has at that
// moment: a right-aligned label still narrow wraps the text, and a size
// change after it carries those pixels along and leaves the place it gave up
// unpainted. So the label takes its new size first, without any painting,
// then its text, which it paints over the whole of its new place; then only
// the place it gave up is repainted from beneath, the group box included,
// before anything else can run. Its new place is never erased again: the
// window does not clip its children, so its background would cover the new
// text until the label painted once more, and the screen may show the window
// between the two (Wine puts a window's pixels on the screen while it
// paints). After a stored name the tray's renewal follows, which waits for
// the shell, and the name stayed off the screen all that time.
void Form1Controls::SetLabelText(ControlId id, const std::string& text) {
    const HWND control = Control(id);
    const RECT before = PlaceInWindow(control);
    FitLabel(SpecOf(id), text, SWP_NOREDRAW | SWP_NOCOPYBITS);
    ::SetWindowTextA(control, text.c_str());
    // Whatever the text change left the label to paint, it paints now.
    ::RedrawWindow(control, nullptr, nullptr, RDW_UPDATENOW);
    const RECT after = PlaceInWindow(control);
    const win32::UniqueRegion givenUp(::CreateRectRgnIndirect(&before));
    const win32::UniqueRegion kept(::CreateRectRgnIndirect(&after));
    if (givenUp && kept && ::CombineRgn(givenUp.get(), givenUp.get(), kept.get(), RGN_DIFF) != NULLREGION) {
        ::RedrawWindow(window_, nullptr, givenUp.get(),
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

RECT Form1Controls::PlaceInWindow(HWND control) const {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

LRESULT Form1Controls::Colour(HDC dc, HWND control) const {
    // The table's look gives the labels their colours.
    for (const auto& spec : kControls) {
        if (Control(spec.id) != control) {
            continue;
        }
        if (const auto colour = TextColour(spec.look)) {
            ::SetTextColor(dc, *colour);
            ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    }
    if (control == Control(ControlId::filename)) {
        // Read-only, yet drawn as an edit field: only its text cannot change.
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    }
    return ::DefWindowProcA(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
}

}  // namespace morvasket::shell

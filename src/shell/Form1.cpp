// The main window: creation from the layout table, the window procedure, the
// window operations and the handlers.
#include "shell/Form1.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/win32/SystemText.h"
#include "shell/Application.h"
#include "shell/BoundWindowProc.h"
#include "shell/Dpi.h"
#include "shell/ErrorReport.h"
#include "shell/WindowText.h"
#include "texts/Texts.h"

namespace morvasket::shell {
namespace {

constexpr UINT_PTR kTimerId = 1;       // `Timer`, the edition guard
constexpr UINT_PTR kTimerSaveId = 2;   // `TimerSave`, the capture cycle
constexpr UINT kTimerMs = 100;
constexpr UINT kTimerSaveMs = 5000;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, Windows 8.1 on
// The notes the capture gave, to be shown from the message loop.
constexpr UINT kShowNotes = WM_APP + 2;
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

void RegisterForm1Class(HINSTANCE instance, HICON icon, HICON smallIcon, WNDPROC procedure) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExA(instance, kForm1Class, &existing)) {
        return;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kForm1Class;
    if (::RegisterClassExA(&windowClass) == 0) {
        throw win32::LastSystemError(TextId::RegisterMainWindowFailed);
    }
}

}  // namespace

TForm1::TForm1(Application& application)
    : application_(application),
      appShell_(application, *this),
      tray_(*this, appShell_),
      settings_(*this, registry_, system_, codePage_),
      unpacker_(*this, system_, codePage_),
      cycle_(*this, system_, files_, unpacker_, codePage_, [this] { tray_.RefreshTitles(); },
             [this] { tray_.CaptureHalted(); }),
      openDialog_(codePage_) {
    RegisterForm1Class(application.Instance(), application.Icon(), application.SmallIcon(), BoundWindowProc<TForm1>);
    // Owned by the application window: the taskbar button is the application's.
    const std::string& caption = morvasket::Text(TextId::Form1Caption);
    window_.reset(::CreateWindowExA(kForm1ExStyle, kForm1Class, caption.c_str(), kForm1Style, kForm1Left, kForm1Top,
                                    kForm1ClientWidth, kForm1ClientHeight, application.Handle(), nullptr,
                                    application.Instance(), this));
    if (!window_) {
        throw win32::LastSystemError(TextId::CreateMainWindowFailed);
    }
    dpi_ = WindowDpi(window_.get());
    CreateControls();
    fonts_ = ChooseFonts();
    ApplyLayout(kForm1Left, kForm1Top);
    taskbarCreated_ = ::RegisterWindowMessageA("TaskbarCreated");
    ::SetTimer(window_.get(), kTimerId, kTimerMs, nullptr);
}

TForm1::~TForm1() { window_.reset(); }

void TForm1::CreateControls() {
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
            spec->exStyle, spec->windowClass, ControlText(*spec), spec->style, 0, 0, 0, 0, window_.get(),
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec->id)), application_.Instance(), nullptr);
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
    editionBox_.Attach(Control(ControlId::H3_Version), [this] { H3_VersionChange(); });
    focus_ = Control(ControlId::BitFile);
}

// The widths the table gives its labels, which are those of their English
// texts in "MS Sans Serif" (the measure for a face nearest in size, whatever
// the language shown); and the room each text shown has at this DPI.
FormFonts TForm1::ChooseFonts() {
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
int TForm1::EditionItemRoom() {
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

void TForm1::ApplyLayout(int left, int top) {
    const SIZE outer = OuterSizeForClient(Scaled(kForm1ClientWidth, dpi_), Scaled(kForm1ClientHeight, dpi_),
                                          kForm1Style, kForm1ExStyle, dpi_);
    ::SetWindowPos(window_.get(), nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& spec : kControls) {
        const HFONT font = spec.look == TextLook::Bold ? fonts_.bold.get() : fonts_.plain.get();
        ::SendMessageA(Control(spec.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (const auto& spec : kControls) {
        PlaceControl(spec);
    }
    ::RedrawWindow(window_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm1::PlaceControl(const ControlSpec& spec) {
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

void TForm1::FitLabel(const ControlSpec& spec, const std::string& text, UINT flags) {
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

HWND TForm1::Control(ControlId id) const {
    return controls_[static_cast<std::size_t>(static_cast<int>(id) - static_cast<int>(ControlId::Label4))];
}

std::string TForm1::Text(ControlId id) const { return WindowText(Control(id)); }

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
void TForm1::SetLabelText(ControlId id, const std::string& text) {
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
        ::RedrawWindow(window_.get(), nullptr, givenUp.get(),
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

RECT TForm1::PlaceInWindow(HWND control) const {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, window_.get(), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The creation handler.
void TForm1::OnCreate() {
    RunGuarded([this] {
        SetStatusText("");
        settings_.ReadGamesFolders();
        settings_.ReadRememberedFile();
        tray_.SetUpTray();
    });
}

void TForm1::ShowFirst(int showCommand) {
    visible_ = true;
    // The taskbar button first, so the window is never seen without it.
    application_.MainFormVisibilityChanged(true);
    ::ShowWindow(window_.get(), showCommand);
    ::UpdateWindow(window_.get());
}

void TForm1::RestoreFocus() {
    HWND target = focus_;
    if (target == nullptr || !::IsWindow(target) || !::IsWindowEnabled(target) || !::IsWindowVisible(target)) {
        target = ::GetNextDlgTabItem(window_.get(), nullptr, FALSE);
    }
    if (target != nullptr) {
        ::SetFocus(target);
    }
}

void TForm1::Destroy() {
    if (!window_) {
        return;
    }
    SetWindowVisible(false);
    RunGuarded([this] { OnDestroy(); });
    ::KillTimer(window_.get(), kTimerId);
    ::KillTimer(window_.get(), kTimerSaveId);
    window_.reset();
}

// Handlers: each one call into the core.
void TForm1::OnDestroy() { tray_.OnDestroy(); }
void TForm1::BitFileClick() { settings_.BitFileClick(); }
void TForm1::OnTimer() {
    settings_.OnTimer();
    tray_.OnTimer();
    // A modal loop (the open dialog, a message box, a move of the window)
    // runs no wait of the message loop's; the change it would have told is
    // taken up here instead. A tick under way takes it up when it returns.
    if (captureTimerOn_ && !inCaptureTick_ && folderWatch_.Signalled()) {
        OnFolderChanged();
    }
}
void TForm1::StartClick() { cycle_.StartClick(); }
void TForm1::OnTimerSave() { cycle_.OnTimerSave(); }
void TForm1::H3_VersionChange() { settings_.H3_VersionChange(); }
void TForm1::WMTrayIcon(LPARAM mouseMessage) { tray_.WMTrayIcon(static_cast<std::uint32_t>(mouseMessage)); }

// Window operations.
void TForm1::SetStatusText(const std::string& text) { SetLabelText(ControlId::Now, text); }

void TForm1::EnableStart(bool enabled) { ::EnableWindow(Control(ControlId::Start), enabled ? TRUE : FALSE); }

void TForm1::SetStartCaption(const std::string& caption) {
    ::SetWindowTextA(Control(ControlId::Start), caption.c_str());
}

void TForm1::SwitchCaptureTimer(bool on) {
    captureTimerOn_ = on;
    if (on) {
        // Setting a running timer again starts its period afresh.
        ::SetTimer(window_.get(), kTimerSaveId, kTimerSaveMs, nullptr);
        WatchSourceFolder();
    } else {
        ::KillTimer(window_.get(), kTimerSaveId);
        // Off, nothing is told: the changes a processing tick makes itself
        // in the folder (the work files, the stored save) wake nothing.
        folderWatch_.Stop();
    }
}

void TForm1::WatchSourceFolder() { folderWatch_.Watch(SourcePath()); }

void TForm1::OnFolderChanged() {
    // Armed again before the tick: a change while it runs is told after it.
    folderWatch_.Rearm();
    TickCapture();
}

void TForm1::TickCapture() {
    // A tick already queued when the timer was switched off is dropped, and
    // so is one that would start inside a tick: the one running looks at the
    // source anyway.
    if (!captureTimerOn_ || inCaptureTick_) {
        return;
    }
    // The period runs on from this tick, unless the tick asks for its next one sooner.
    ::SetTimer(window_.get(), kTimerSaveId, kTimerSaveMs, nullptr);
    // A folder made after Start, or one whose watch failed, is tried again.
    if (!folderWatch_.Watching()) {
        WatchSourceFolder();
    }
    inCaptureTick_ = true;
    RunGuarded([this] { OnTimerSave(); });
    inCaptureTick_ = false;
    // The tray's tip takes a stored save's name once the tick is over, off
    // the capture's way: the look after the store comes first, whatever the
    // shell then takes to answer.
    RunGuarded([this] { tray_.UpdateIcon(); });
}

void TForm1::ScheduleCaptureTick(unsigned milliseconds) {
    if (captureTimerOn_) {
        ::SetTimer(window_.get(), kTimerSaveId, milliseconds, nullptr);
    }
}

std::string TForm1::SourcePath() const { return Text(ControlId::filename); }

void TForm1::SetSourcePath(const std::string& path) {
    ::SetWindowTextA(Control(ControlId::filename), path.c_str());
    // Browse or the edition box chose another file: its folder is watched from now on.
    if (captureTimerOn_) {
        WatchSourceFolder();
    }
}

std::string TForm1::PrefixText() const { return Text(ControlId::Prefix); }

bool TForm1::UnpackSavesChecked() const {
    return ::SendMessageA(Control(ControlId::UnpackSaves), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Browse and the edition box, greyed out as `Start` is while a save is processed.
void TForm1::EnableSourceChoice(bool enabled) {
    ::EnableWindow(Control(ControlId::BitFile), enabled ? TRUE : FALSE);
    ::EnableWindow(Control(ControlId::H3_Version), enabled ? TRUE : FALSE);
}

void TForm1::SetLastSave(const std::string& name) { SetLabelText(ControlId::LastSave, name); }

std::string TForm1::LastSave() const { return Text(ControlId::LastSave); }

int TForm1::EditionItemIndex() const { return editionBox_.ItemIndex(); }

void TForm1::SelectEditionItem(int index) { editionBox_.Select(index); }

std::string TForm1::EditionText() const { return editionBox_.Text(); }

int TForm1::FindEditionItem(const std::string& text) const { return editionBox_.Find(text); }

void TForm1::SetDialogInitialFolder(const std::string& folder) { openDialog_.SetInitialFolder(folder); }

bool TForm1::RunOpenDialog() { return openDialog_.Run(window_.get()); }

std::string TForm1::DialogFileName() const { return openDialog_.FileName(); }

void TForm1::SetWindowVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    // The taskbar button shows before the window and goes after it.
    if (visible) {
        application_.MainFormVisibilityChanged(true);
        ::ShowWindow(window_.get(), SW_SHOW);
    } else {
        ::ShowWindow(window_.get(), SW_HIDE);
        application_.MainFormVisibilityChanged(false);
    }
}

// The error report's box: its owner, its place in front and its flashing
// are the same for a warning that lets the handler go on.
void TForm1::ShowWarning(const std::string& message) { ShowErrorReport(message); }

// The box is shown from the message loop, after the tick that gave the note:
// its own loop then runs the capture's next ticks while it waits for the player.
void TForm1::ShowNote(const std::string& message) {
    notes_.push_back(message);
    ::PostMessageA(window_.get(), kShowNotes, 0, 0);
}

void TForm1::ProcessPendingEvents() { application_.ProcessPendingEvents(); }

void TForm1::WaitForEvents(unsigned milliseconds) { application_.WaitForEvents(milliseconds); }

std::string TForm1::ExecutablePath() const { return application_.ExecutablePath(); }

LRESULT TForm1::ControlColour(HDC dc, HWND control) {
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
    return ::DefWindowProcA(window_.get(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = window_.get();
    switch (message) {
    case WM_COMMAND: {
        const auto id = static_cast<ControlId>(LOWORD(wParam));
        const WORD code = HIWORD(wParam);
        // A click that reaches a greyed-out control (a BM_CLICK sent to it, or
        // one queued before it was greyed out) does nothing, as the user sees.
        if (lParam != 0 && !::IsWindowEnabled(reinterpret_cast<HWND>(lParam))) {
            return 0;
        }
        if (id == ControlId::BitFile && code == BN_CLICKED) {
            RunGuarded([this] { BitFileClick(); });
        } else if (id == ControlId::Start && code == BN_CLICKED) {
            RunGuarded([this] { StartClick(); });
        } else if (id == ControlId::H3_Version &&
                   (code == CBN_SELCHANGE || (code == CBN_EDITCHANGE && !editionBox_.ProgramChanging()))) {
            RunGuarded([this] { H3_VersionChange(); });
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTimerId) {
            RunGuarded([this] { OnTimer(); });
        } else if (wParam == kTimerSaveId) {
            TickCapture();
        }
        return 0;
    case kShowNotes:
        // Posted as the tick that gave the notes returns, so handled from the
        // message loop (or a box's own), never inside a tick.
        for (const std::string& note : std::exchange(notes_, {})) {
            RunGuarded([this, &note] { ShowWarning(note); });
        }
        return 0;
    case kTrayCallbackMessage:
        RunGuarded([this, lParam] { WMTrayIcon(lParam); });
        return 0;
    case WM_CTLCOLORSTATIC:
        return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SYSCOMMAND:
        // Minimizing and restoring belong to the application, whose window
        // owns this one and the taskbar button.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.Minimize();
            return 0;
        }
        if ((wParam & 0xFFF0) == SC_RESTORE && ::IsIconic(application_.Handle())) {
            application_.Restore();
            return 0;
        }
        break;
    case WM_CLOSE:
        // A close only asks the loop to end; the window stays until then.
        application_.Terminate();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            if (focus != nullptr && ::IsChild(window, focus)) {
                focus_ = focus;
            }
        } else {
            RestoreFocus();
        }
        return 0;
    case kDpiChanged: {
        dpi_ = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        FormFonts previous = std::exchange(fonts_, ChooseFonts());
        ApplyLayout(suggested->left, suggested->top);
        return 0;
    }
    default:
        if (message == taskbarCreated_ && taskbarCreated_ != 0) {
            RunGuarded([this] { tray_.OnTaskbarCreated(); });
            return 0;
        }
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace morvasket::shell

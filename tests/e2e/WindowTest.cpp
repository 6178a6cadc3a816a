// The main window as it opens: caption, place, size, border, the controls'
// places, texts and tab order, the edition box's start state; a minimized
// start; a close that ends the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "ProgramDriver.h"
#include "TestEnvironment.h"

namespace morvasket::e2e {
namespace {

// The tests shown here never create these files; only the remembered paths matter. Folder and name
// both differ between the two, so showing the wrong edition's file could not pass for the right
// one.
constexpr char kSoDFile[] = "C:\\Games\\SoD\\Games\\MYGAME.GM1";
constexpr char k35File[] = "C:\\Games\\WoG\\Games\\OTHER.GM1";

// A control's rectangle in the client coordinates of the main window.
RECT PlaceOf(HWND control, HWND form) {
    // A RECT is mapped as two points, its top left and bottom right corners. Right and bottom lie
    // one past the last pixel, so right - left is the width.
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Places and sizes are in pixels at 96 dpi. The name serves only to mark a failure, and the text
// is compared in the unscaled test alone.
struct Expected {
    ControlId id;
    const char* name;
    int left, top, width, height;  // the window's client coordinates
    const char* text;
};

// The windowed controls, which have fixed sizes.
const Expected kFixed[] = {
    {ControlId::H3_Version, "H3_Version", 96, 6, 153, 21, "Heroes 3.5: TE or WoG"},
    {ControlId::UnpackSaves, "UnpackSaves", 256, 8, 241, 17, "Unpack saves"},
    {ControlId::filename, "filename", 148, 32, 287, 21, kSoDFile},
    {ControlId::BitFile, "BitFile", 440, 31, 57, 25, "Browse"},
    {ControlId::Prefix, "Prefix", 148, 59, 287, 21, ""},
    {ControlId::Start, "Start", 440, 57, 57, 25, "Start"},
    {ControlId::GroupBox1, "GroupBox1", 8, 88, 489, 42, "  Last save file  "},
};

// The labels, sized to their texts; the widths are those of "MS Sans Serif"
// at 8 points. LastSave lies at (16, 20) in the group box at (8, 88).
const Expected kLabels[] = {
    {ControlId::Label4, "Label4", 8, 9, 68, 13, "Game version:"},
    {ControlId::Label1, "Label1", 8, 36, 82, 13, "Source file name:"},
    {ControlId::Label3, "Label3", 8, 65, 129, 13, "Destination file name prefix:"},
    {ControlId::LastSave, "LastSave", 24, 108, 34, 13, "No info"},
};

class Window : public ::testing::Test {
protected:
    // Built before the test body and destroyed after it, so the remembered files are set before a
    // Program starts and outlast it.
    RememberedFiles remembered{kSoDFile, k35File};
};

TEST_F(Window, OpensAtItsPlaceWithItsCaptionSizeAndBorder) {
    Program program;
    char caption[64] = {};
    ::GetWindowTextA(program.Form(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Morvasket v2.05 [eng]");

    RECT outer{};
    ::GetWindowRect(program.Form(), &outer);
    EXPECT_EQ(outer.left, 196);
    EXPECT_EQ(outer.top, 116);
    // A client rectangle starts at (0, 0), so its right and bottom are the client width and
    // height, while the outer rectangle above is in screen coordinates.
    RECT client{};
    ::GetClientRect(program.Form(), &client);
    EXPECT_EQ(client.right, 502);
    EXPECT_EQ(client.bottom, 132);

    const LONG style = ::GetWindowLongA(program.Form(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the border is fixed";
    EXPECT_EQ(::GetMenu(program.Form()), nullptr);
    // The taskbar button belongs to the application window, which owns the form.
    EXPECT_NE(program.Application(), nullptr);
}

TEST_F(Window, ControlsStandWhereTheTableSaysWithTheirTexts) {
    // This must come before the program starts, so that its labels can be measured in the font the
    // table's widths were taken from. The result decides below whether those sizes are compared
    // exactly.
    const bool tableFont = InstallWindowFont();
    Program program;
    for (const auto& expected : kFixed) {
        SCOPED_TRACE(expected.name);
        const HWND control = program.Control(expected.id);
        ASSERT_NE(control, nullptr);
        const RECT place = PlaceOf(control, program.Form());
        EXPECT_EQ(place.left, expected.left);
        EXPECT_EQ(place.top, expected.top);
        EXPECT_EQ(place.right - place.left, expected.width);
        EXPECT_EQ(place.bottom - place.top, expected.height);
        EXPECT_EQ(TextOf(control), expected.text);
    }
    for (const auto& expected : kLabels) {
        SCOPED_TRACE(expected.name);
        const HWND control = program.Control(expected.id);
        ASSERT_NE(control, nullptr);
        const RECT place = PlaceOf(control, program.Form());
        EXPECT_EQ(place.left, expected.left);
        EXPECT_EQ(place.top, expected.top);
        // Without that font the labels' sizes depend on whichever font stands in, so only a width
        // above zero is asked; their left and top are checked either way.
        if (tableFont) {
            EXPECT_EQ(place.right - place.left, expected.width);
            EXPECT_EQ(place.bottom - place.top, expected.height);
        } else {
            EXPECT_GT(place.right - place.left, 0);
        }
        EXPECT_EQ(TextOf(control), expected.text);
    }
    // The status line: empty, its right edge on the group box's inner right
    // edge (8 + 487) and the box's inner height.
    const HWND now = program.Control(ControlId::Now);
    EXPECT_EQ(TextOf(now), "");
    const RECT nowPlace = PlaceOf(now, program.Form());
    EXPECT_EQ(nowPlace.right, 495);
    // This is 15 below the group box's top at 88. With a height of 25 the line ends at 128, two
    // pixels above the box's bottom edge at 130.
    EXPECT_EQ(nowPlace.top, 103);
    EXPECT_EQ(nowPlace.bottom - nowPlace.top, 25);
    EXPECT_GT(nowPlace.right - nowPlace.left, 0);
    EXPECT_LT(nowPlace.right - nowPlace.left, 10) << "an empty status line is one blank wide";
}

TEST_F(Window, StartsWithNoEditionSelectedAndTheSoDFileShown) {
    Program program;
    const HWND box = program.Control(ControlId::H3_Version);
    // CB_ERR means that no item is selected, even though the box's field shows a text. That text
    // names 3.5 while the file shown is the SoD one, and the test holds both.
    EXPECT_EQ(program.Send(box, CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(TextOf(box), "Heroes 3.5: TE or WoG");
    EXPECT_EQ(program.Send(box, CB_GETCOUNT), 2);
    EXPECT_EQ(program.Text(ControlId::filename), kSoDFile);
    EXPECT_TRUE(::GetWindowLongA(program.Control(ControlId::filename), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(program.Send(program.Control(ControlId::UnpackSaves), BM_GETCHECK), BST_UNCHECKED);
    EXPECT_TRUE(::IsWindowEnabled(program.Control(ControlId::Start)));
    // Still so a few guard ticks later: the guard finds the text among the items.
    Sleep(400);
    // A state that must not change gives no event to wait for, so the test sleeps a fixed time and
    // then asks once more.
    EXPECT_EQ(program.Send(box, CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(program.Text(ControlId::filename), kSoDFile);
}

TEST_F(Window, TabRunsThroughTheControlsInTheirOrder) {
    Program program;
    const HWND box = program.Control(ControlId::H3_Version);
    // The keyboard focus may sit in a child window of the edition box, such as its edit field.
    // That counts as the box itself, so the result can be compared with the control handles.
    auto focusedControl = [&]() -> HWND {
        const HWND focus = program.Focus();
        return (focus != nullptr && ::IsChild(box, focus)) ? box : focus;
    };
    // The keys below go to whichever control has the focus, so the starting point must be settled
    // before the first Tab.
    ASSERT_TRUE(WaitUntil([&] { return focusedControl() == program.Control(ControlId::BitFile); }, 5s))
        << "the first control in tab order has the focus";
    // The list starts after BitFile and ends on it, so the last Tab also proves that the order
    // wraps round.
    const ControlId order[] = {ControlId::filename, ControlId::Start,       ControlId::Prefix,
                               ControlId::H3_Version, ControlId::UnpackSaves, ControlId::BitFile};
    for (const ControlId next : order) {
        // The low word is a repeat count of 1 and 0x0F is Tab's scan code. The key-up value adds
        // the two top bits: the key was down and is now released.
        program.Post(program.Focus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
        program.Post(program.Focus(), WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001));
        // Posted keys are handled later, so each move is awaited before the next Tab asks for the
        // focus.
        EXPECT_TRUE(WaitUntil([&] { return focusedControl() == program.Control(next); }, 5s))
            << "expected control " << static_cast<int>(next);
    }
}

TEST_F(Window, CloseEndsTheProgram) {
    Program program;
    program.Close();
    // An assertion, because the exit code means nothing while the process still runs.
    ASSERT_TRUE(program.WaitForExit(20s));
    EXPECT_EQ(program.ExitCode(), 0u);
}

// DPI awareness holds for the whole test process and cannot be taken back, so tests run later in
// the same process have it too.
TEST_F(Window, EverythingScalesWithTheDisplay) {
    // Sizes are asked as the program has them, not scaled for this driver.
    ::SetProcessDPIAware();
    constexpr int kDpi = 144;
    // MulDiv rounds to the nearest whole number, halves upward: 502 gives 753, and 25 gives 37.5,
    // so 38.
    const auto scaled = [](int pixels) { return ::MulDiv(pixels, kDpi, 96); };
    // Declared outside the block so that the program outlives the display setting, which is needed
    // only while it starts.
    std::unique_ptr<Program> program;
    {
        const DisplayDpi display(kDpi);
        program = std::make_unique<Program>();
    }
    RECT outer{};
    ::GetWindowRect(program->Form(), &outer);
    EXPECT_EQ(outer.left, 196) << "the place is in screen pixels";
    EXPECT_EQ(outer.top, 116);
    RECT client{};
    ::GetClientRect(program->Form(), &client);
    EXPECT_EQ(client.right, scaled(502));
    EXPECT_EQ(client.bottom, scaled(132));
    for (const auto& expected : kFixed) {
        SCOPED_TRACE(expected.name);
        const RECT place = PlaceOf(program->Control(expected.id), program->Form());
        EXPECT_EQ(place.left, scaled(expected.left));
        EXPECT_EQ(place.top, scaled(expected.top));
        EXPECT_EQ(place.right - place.left, scaled(expected.width));
        EXPECT_EQ(place.bottom - place.top, scaled(expected.height));
    }
    for (const auto& expected : kLabels) {
        SCOPED_TRACE(expected.name);
        const RECT place = PlaceOf(program->Control(expected.id), program->Form());
        const bool inGroupBox = expected.id == ControlId::LastSave;
        // The label's offset in the group box and the box's own place are scaled apart and then
        // added: 12 + 24 = 36 across, 132 + 30 = 162 down.
        EXPECT_EQ(place.left, inGroupBox ? scaled(8) + scaled(16) : scaled(expected.left));
        EXPECT_EQ(place.top, inGroupBox ? scaled(88) + scaled(20) : scaled(expected.top));
        EXPECT_GT(place.bottom - place.top, expected.height) << "the font grows with the display";
    }
    const RECT now = PlaceOf(program->Control(ControlId::Now), program->Form());
    // Again two roundings: 8 gives 12 and 487 gives 730.5, so 731, which puts the edge at 743.
    EXPECT_EQ(now.right, scaled(8) + scaled(487));
    EXPECT_EQ(now.bottom - now.top, scaled(25));
}

TEST_F(Window, MinimizedStartShowsTheWindowOnlyWhenRestored) {
    Program program(SW_SHOWMINNOACTIVE);
    const HWND application = program.Application();
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(application) && ::IsWindowVisible(application); }, 10s))
        << "minimized, with its taskbar button";
    Sleep(300);
    // The pause before this gives a form shown late the time to appear, since one look straight
    // after the start could miss it.
    EXPECT_FALSE(::IsWindowVisible(program.Form()));

    // The restore command goes to the application window, which is the minimized one, and the form
    // is expected to appear in answer.
    program.Post(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s));
    EXPECT_FALSE(::IsIconic(application));
    RECT outer{};
    ::GetWindowRect(program.Form(), &outer);
    // The form must come up at the same place as after a normal start.
    EXPECT_EQ(outer.left, 196);
    EXPECT_EQ(outer.top, 116);
}

}  // namespace
}  // namespace morvasket::e2e

// The window looks whole in whatever font the system gives it, at each
// display scale and in each language: every label ends before the field it
// names, every item of the edition box shows whole in the box's field, and
// each caption of the Start button shows whole inside the button's frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "ProgramDriver.h"
#include "ScreenPixels.h"
#include "TestEnvironment.h"
#include "texts/Texts.h"

namespace morvasket::e2e {
namespace {

RECT PlaceInForm(HWND control, HWND form) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class WindowFit : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ::SetProcessDPIAware();
        if (GetParam() != 96) {
            dpi_ = std::make_unique<DisplayDpi>(static_cast<DWORD>(GetParam()));
        }
        program_ = std::make_unique<Program>();
        dpi_.reset();
    }

    std::unique_ptr<DisplayDpi> dpi_;
    RememberedFiles remembered_{"", ""};
    std::unique_ptr<Program> program_;
};

TEST_P(WindowFit, EveryLabelEndsBeforeItsField) {
    const Program& program = *program_;
    for (const auto& [label, field] : shell::kLabelsBesideFields) {
        SCOPED_TRACE(program.Text(label));
        const RECT labelPlace = PlaceInForm(program.Control(label), program.Form());
        const RECT fieldPlace = PlaceInForm(program.Control(field), program.Form());
        EXPECT_GT(labelPlace.right - labelPlace.left, 0);
        EXPECT_LE(labelPlace.right, fieldPlace.left);
    }
}

TEST_P(WindowFit, EveryEditionItemShowsWholeInTheBox) {
    const Program& program = *program_;
    const HWND box = program.Control(ControlId::H3_Version);
    const HWND field = ::FindWindowExA(box, nullptr, "Edit", nullptr);
    ASSERT_NE(field, nullptr);
    RECT client{};
    ::GetClientRect(field, &client);
    for (int item = 0; item < static_cast<int>(shell::kEditionItems.size()); ++item) {
        const std::string text = Text(shell::kEditionItems[static_cast<std::size_t>(item)]);
        SCOPED_TRACE(text);
        program.Send(box, CB_SETCURSEL, static_cast<WPARAM>(item));
        program.Send(field, EM_SETSEL, 0, 0);  // the caret at the start: the field shows its text from there
        ASSERT_EQ(TextOf(field), text);
        // The first character at the field's left, and at its right edge no
        // character at all: the point lies beyond the text's end.
        const auto first = program.Send(field, EM_POSFROMCHAR, 0);
        EXPECT_GE(static_cast<short>(LOWORD(first)), 0);
        const auto atRightEdge =
            program.Send(field, EM_CHARFROMPOS, 0, MAKELPARAM(client.right - 1, client.bottom / 2));
        EXPECT_EQ(LOWORD(atRightEdge), text.size()) << "the text runs to the field's right edge";
    }
}

// The columns of a button's face that hold some of its caption: those inside
// the frame where a pixel differs from the face's own colour.
struct Ink {
    int left = -1;
    int right = -1;
};

// A push button's frame lies within two pixels of its edge at any scale: the
// classic raised edge is two pixels wide, Wine's themed one is one pixel with
// its rounded corners one more in.
constexpr int kButtonEdge = 2;

Ink InkInside(const Pixels& button) {
    std::map<std::uint32_t, int> counts;
    for (int y = kButtonEdge; y < button.height - kButtonEdge; ++y) {
        for (int x = kButtonEdge; x < button.width - kButtonEdge; ++x) {
            ++counts[button.data[static_cast<std::size_t>(y * button.width + x)]];
        }
    }
    const auto face = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    Ink ink;
    for (int x = kButtonEdge; x < button.width - kButtonEdge && face != counts.end(); ++x) {
        for (int y = kButtonEdge; y < button.height - kButtonEdge; ++y) {
            if (button.data[static_cast<std::size_t>(y * button.width + x)] != face->first) {
                ink.left = ink.left < 0 ? x : ink.left;
                ink.right = x;
                break;
            }
        }
    }
    return ink;
}

// Each caption the Start button shows ("Start", and "Stop" while capture is
// on) as the screen shows it: a caption too wide for the button runs into
// its frame or is cut at it, so a clear column must stand between the
// frame and the caption on either side.
TEST_P(WindowFit, EachStartCaptionShowsWholeOnTheButton) {
    const Program& program = *program_;
    const HWND button = program.Control(ControlId::Start);
    for (const TextId caption : {TextId::StartButton, TextId::StopButton}) {
        const std::string text = Text(caption);
        SCOPED_TRACE(text);
        program.Send(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_EQ(TextOf(button), text);
        ASSERT_TRUE(RepaintFully(program.Form(), 5s)) << "the program did not repaint";
        const Pixels shown = SteadyPixelsOf(button, 3s);
        const Ink ink = InkInside(shown);
        const bool whole = ink.left > kButtonEdge && ink.right < shown.width - 1 - kButtonEdge;
        EXPECT_TRUE(whole) << "the caption's ink runs from column " << ink.left << " to " << ink.right
                           << " of a button " << shown.width << " wide";
        std::printf("[ figure ] the %s caption at %d dpi: %d clear columns left of it, %d right, in a button %d wide\n",
                    caption == TextId::StartButton ? "Start" : "Stop", GetParam(), ink.left - kButtonEdge,
                    shown.width - 1 - kButtonEdge - ink.right, shown.width);
        if (!whole) {
            std::filesystem::create_directories("paint-failures");
            const std::string path = "paint-failures/start-caption-" + std::to_string(GetParam()) + "dpi.bmp";
            SaveBitmap(shown, path);
            ADD_FAILURE() << "picture in " << std::filesystem::absolute(path).string();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Display, WindowFit, ::testing::Values(96, 144),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

}  // namespace
}  // namespace morvasket::e2e

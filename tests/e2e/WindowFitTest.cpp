// The window looks whole in whatever font the system gives it, at each
// display scale and in each language: every label ends before the field it
// names, and every item of the edition box shows whole in the box's field.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "ProgramDriver.h"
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

INSTANTIATE_TEST_SUITE_P(Display, WindowFit, ::testing::Values(96, 144),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

}  // namespace
}  // namespace morvasket::e2e

// The edition box under the user's keys: typing completes to the item it
// begins (case ignored) and raises the change event, which shows the file
// remembered for that edition; a text that matches no item is put back on the
// first item by the guard without a change event; arrow keys pick items.
#include <gtest/gtest.h>

#include <windows.h>

#include "ProgramDriver.h"
#include "TestEnvironment.h"

namespace morvasket::e2e {
namespace {

constexpr char kSoDFile[] = "C:\\SoD\\Games\\sod.GM1";
constexpr char k35File[] = "C:\\WoG\\Games\\wog.GM1";
constexpr char kItem0[] = "Heroes 3.5: TE or WoG";

class EditionBox : public ::testing::Test {
protected:
    RememberedFiles remembered{kSoDFile, k35File};
    Program program;
    HWND box = program.Control(ControlId::H3_Version);
    HWND field = ::FindWindowExA(box, nullptr, "Edit", nullptr);

    int Index() const { return static_cast<int>(program.Send(box, CB_GETCURSEL)); }
    // The selection in the box's text field, as (start, end).
    std::pair<int, int> Selection() const {
        const auto both = static_cast<DWORD>(program.Send(field, EM_GETSEL));
        return {LOWORD(both), HIWORD(both)};
    }
};

TEST_F(EditionBox, TypingCompletesToTheItemItBeginsAndShowsThatEditionsFile) {
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(Index(), -1);
    program.Send(box, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));

    program.Type(field, "h");
    ASSERT_TRUE(WaitUntil([&] { return Index() == 0; }, 5s));
    EXPECT_EQ(TextOf(box), "heroes 3.5: TE or WoG") << "the typed letter, then the rest of the item";
    EXPECT_EQ(Selection(), std::make_pair(1, 21)) << "the completed rest is selected";
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::filename) == k35File; }, 5s));

    program.Type(field, "eroes i");
    ASSERT_TRUE(WaitUntil([&] { return Index() == 1; }, 5s));
    EXPECT_EQ(TextOf(box), "heroes iII: SoD or other");
    EXPECT_EQ(Selection(), std::make_pair(8, 24));
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::filename) == kSoDFile; }, 5s));

    // The guard compares whole texts without case: it leaves the box so.
    Sleep(400);
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(TextOf(box), "heroes iII: SoD or other");
}

TEST_F(EditionBox, TextMatchingNoItemGoesBackToTheFirstItemWithoutAChange) {
    // Pick the 3.5 edition first, so that a change event would show its file.
    program.Send(box, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    program.Type(field, "H");
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::filename) == k35File; }, 5s));

    // A letter at the end that continues no item: the edit takes it, the
    // change event runs with no item selected and shows the SoD file.
    const int length = static_cast<int>(TextOf(box).size());
    program.Send(box, CB_SETEDITSEL, 0, MAKELPARAM(length, length));
    program.Type(field, "x");
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::filename) == kSoDFile; }, 5s));

    // Within a guard tick the box shows the first item again, selected; the
    // guard's selection raises no change, so the SoD file stays.
    EXPECT_TRUE(WaitUntil([&] { return Index() == 0 && TextOf(box) == kItem0; }, 5s));
    Sleep(300);
    EXPECT_EQ(program.Text(ControlId::filename), kSoDFile);
    EXPECT_EQ(Index(), 0);
}

TEST_F(EditionBox, ArrowKeysPickItemsAndRaiseTheChange) {
    program.Post(field, WM_KEYDOWN, VK_DOWN, 0x00500001);
    ASSERT_TRUE(WaitUntil([&] { return Index() >= 0; }, 5s));
    const int first = Index();
    EXPECT_TRUE(WaitUntil(
        [&] { return program.Text(ControlId::filename) == (first == 0 ? k35File : kSoDFile); }, 5s));
    program.Post(field, WM_KEYDOWN, first == 0 ? VK_DOWN : VK_UP, 0x00500001);
    ASSERT_TRUE(WaitUntil([&] { return Index() == 1 - first; }, 5s));
    EXPECT_TRUE(WaitUntil(
        [&] { return program.Text(ControlId::filename) == (first == 0 ? kSoDFile : k35File); }, 5s));
}

}  // namespace
}  // namespace morvasket::e2e

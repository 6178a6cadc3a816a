// Browse end to end: the open dialog takes the name of a file that is not
// there yet, the window shows it and the edition's key remembers it; the
// dialog offers that name at its next run, and a cancel changes nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include "ProgramDriver.h"
#include "TestEnvironment.h"

namespace morvasket::e2e {
namespace {

TEST(Browse, ChosenFileIsShownAndRememberedForTheEdition) {
    TempFolder folder;
    RememberedFiles remembered{"", ""};
    Program program;
    ASSERT_EQ(program.Text(ControlId::filename), "");
    const std::string chosen = folder.Path() + "NOT YET.GM1";

    program.Post(program.Control(ControlId::BitFile), BM_CLICK);
    HWND dialog = program.WaitForOpenDialog();
    ASSERT_NE(dialog, nullptr);
    program.Send(::GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    program.Post(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::filename) == chosen; }, 10s));
    EXPECT_TRUE(program.DialogBoxes().empty());
    // With no edition picked the box's index is -1: the SoD key remembers it.
    EXPECT_EQ(RememberedFile(Edition::SoD), chosen);
    EXPECT_EQ(RememberedFile(Edition::TE35), "");

    // The next run offers the name chosen last; a cancel keeps everything.
    program.Post(program.Control(ControlId::BitFile), BM_CLICK);
    dialog = program.WaitForOpenDialog();
    ASSERT_NE(dialog, nullptr);
    const std::string offered = TextOf(::GetDlgItem(dialog, kFileNameBox));
    EXPECT_NE(offered.find("NOT YET.GM1"), std::string::npos) << offered;
    program.Post(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Text(ControlId::filename), chosen);
    EXPECT_EQ(RememberedFile(Edition::SoD), chosen);
}

}  // namespace
}  // namespace morvasket::e2e

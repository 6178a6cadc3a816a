// The tray icon's menu on the real program, driven as a player does: opened
// by a right click on the icon (or the keyboard's context-menu key), its items
// chosen by their underlined letters. Start capture is a press of Start and
// greyed out with it; Start with Windows writes and removes the Run value,
// read back here, and its check mark, read off the screen, shows whether the
// value starts this very program; Show brings the window back; Exit ends the
// program; and the menu never opens inside a capture tick.
#include <gtest/gtest.h>

#include <windows.h>

#include "ProgramDriver.h"
#include "ScreenPixels.h"
#include "TestEnvironment.h"
#include "TrayIcon.h"
#include "TrayMenuDriver.h"
#include "win32/WinePaths.h"

namespace morvasket::e2e {
namespace {

constexpr int kItems = 4;
constexpr int kCaptureRow = 1;
constexpr int kStartWithWindowsRow = 2;

// The command the menu writes for the program under test.
std::string ThisProgramsCommand() {
    std::string command = "\"";
    command += morvasket::testing::WindowsPath(MORVASKET_BIN_DIR);
    command += "\\morvasket.exe\" /tray /capture";
    return command;
}

bool SameText(const std::optional<std::string>& value, const std::string& expected) {
    return value && ::lstrcmpiA(value->c_str(), expected.c_str()) == 0;
}

// The pointer away from where the menu opens, so that no item is lit under it.
void PointerAway() {
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = 65535 * 9 / 10;
    move.mi.dy = 65535 * 9 / 10;
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &move, sizeof move);
}

class TrayMenuOnScreen : public ::testing::Test {
protected:
    // The row of one item as the menu shows it now, the menu closed after.
    Pixels RowNow(int row) {
        PointerAway();
        const HWND menu = OpenTrayMenu(program, MenuAsk::ContextKey);
        if (menu == nullptr) {
            ADD_FAILURE() << "no menu";
            return {};
        }
        const Pixels pixels = MenuRow(menu, row, kItems);
        PressInMenu(program, menu, VK_ESCAPE);
        EXPECT_TRUE(WaitForMenuToClose(menu));
        return pixels;
    }

    // Opens the menu and types an item's letter; the menu must close.
    void Choose(char letter, MenuAsk ask = MenuAsk::ContextKey) {
        const HWND menu = OpenTrayMenu(program, ask);
        ASSERT_NE(menu, nullptr) << "no menu";
        TypeInMenu(program, menu, letter);
        EXPECT_TRUE(WaitForMenuToClose(menu));
    }

    TempFolder folder;
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    RunValue run;
    Program program;
};

TEST_F(TrayMenuOnScreen, ARightClickOpensItAndTheCaptureItemIsAPressOfStart) {
    Choose('s', MenuAsk::RightClick);
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::Start) == "Stop"; }, 10s)) << "started";
    Choose('p');
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::Start) == "Start"; }, 10s)) << "stopped";
    EXPECT_TRUE(program.DialogBoxes().empty());
}

TEST_F(TrayMenuOnScreen, StartWithWindowsWritesTheRunValueAndRemovesIt) {
    ASSERT_EQ(RunValue::Read(), std::nullopt);
    const Pixels unchecked = RowNow(kStartWithWindowsRow);
    Choose('w');
    ASSERT_TRUE(WaitUntil([] { return SameText(RunValue::Read(), ThisProgramsCommand()); }, 5s))
        << RunValue::Read().value_or("(none)");
    const Pixels checked = RowNow(kStartWithWindowsRow);
    EXPECT_NE(checked, unchecked) << "the check mark shows";

    Choose('w');
    EXPECT_TRUE(WaitUntil([] { return !RunValue::Read().has_value(); }, 5s));
    EXPECT_EQ(RowNow(kStartWithWindowsRow), unchecked);
}

// The program was moved or unzipped elsewhere: the value names another copy,
// the item is unchecked, and checking it points the value at this copy.
TEST_F(TrayMenuOnScreen, AValueNamingAnotherCopyIsUncheckedAndCheckingItPointsHere) {
    const Pixels unchecked = RowNow(kStartWithWindowsRow);
    RunValue::Write("\"C:\\Old place\\morvasket.exe\" /tray /capture");
    EXPECT_EQ(RowNow(kStartWithWindowsRow), unchecked);
    Choose('w');
    EXPECT_TRUE(WaitUntil([] { return SameText(RunValue::Read(), ThisProgramsCommand()); }, 5s))
        << RunValue::Read().value_or("(none)");
    EXPECT_NE(RowNow(kStartWithWindowsRow), unchecked);
}

TEST_F(TrayMenuOnScreen, ShowBringsTheWindowBackFromTheTray) {
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()); }, 10s));
    Choose('h');
    EXPECT_TRUE(
        WaitUntil([&] { return ::IsWindowVisible(program.Form()) && !::IsIconic(program.Application()); }, 10s));
}

TEST_F(TrayMenuOnScreen, ExitEndsTheProgramAndTakesTheIcon) {
    const HWND form = program.Form();
    ASSERT_TRUE(WaitUntil([&] { return ShellHasIcon(form); }, 5s));
    Choose('x');
    ASSERT_TRUE(program.WaitForExit(20s));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_FALSE(ShellHasIcon(form));
}

// A halted capture greys Start out, and the item with it: chosen, it does nothing.
TEST_F(TrayMenuOnScreen, TheCaptureItemIsGreyedWhileStartIs) {
    program.Click(ControlId::Start);
    const Pixels enabled = RowNow(kCaptureRow);
    WriteDamagedSave(source);
    const HWND box = program.WaitForDialogBox(60s);
    ASSERT_NE(box, nullptr) << "no halt";
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    ASSERT_FALSE(::IsWindowEnabled(program.Control(ControlId::Start)));

    EXPECT_NE(RowNow(kCaptureRow), enabled) << "greyed out";
    Choose('p');
    Sleep(300);
    EXPECT_FALSE(::IsWindowEnabled(program.Control(ControlId::Start)));
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
    EXPECT_TRUE(program.DialogBoxes().empty());
}

// A right click while a save is being processed: the menu waits for the
// tick's end, so its own loop never holds the storing up.
TEST(TrayMenuDuringCapture, AskedForWhileASaveIsProcessedItOpensOnceTheSaveIsStored) {
    TempFolder folder;
    const std::string source = folder.Path() + "NEWGAME1.GM2";
    RememberedFiles remembered{source, ""};
    Program program;
    ASSERT_TRUE(StartProcessingALargeSave(program, source));
    program.Post(program.Form(), WM_USER + 1, 1, WM_RBUTTONUP);

    const HWND menu = program.WaitForMenu(60s);
    ASSERT_NE(menu, nullptr) << "no menu";
    EXPECT_EQ(program.Text(ControlId::LastSave), "Busy 144 [2].GM2") << "the menu opened inside the tick";
    PressInMenu(program, menu, VK_ESCAPE);
    EXPECT_TRUE(WaitForMenuToClose(menu));
    EXPECT_EQ(ReadBytes(folder.Path() + "Busy 144 [2].GM2"), ReadBytes(RealSave("podolinskye_NEWGAME1.GM2")));
}

}  // namespace
}  // namespace morvasket::e2e

// A second start of the program while a copy runs: the running copy's window
// comes to the front, shown and restored also from the tray, and the second
// copy ends without a window of its own, whatever the running copy is busy
// with (a modal dialog, an error report). The copy started first keeps
// capturing alone.
#include <gtest/gtest.h>

#include <windows.h>

#include "ProgramDriver.h"
#include "TestEnvironment.h"

namespace morvasket::e2e {
namespace {


// The windows of the main form's class of every process.
int MainWindowsOnScreen() {
    int count = 0;
    for (HWND window = ::FindWindowExA(nullptr, nullptr, "TForm1", nullptr); window != nullptr;
         window = ::FindWindowExA(nullptr, window, "TForm1", nullptr)) {
        ++count;
    }
    return count;
}

// Starts another copy of the program and waits for it to end; gives its exit code.
DWORD StartSecondCopy() {
    const PROCESS_INFORMATION second = StartProgram(ProgramFolder());
    const DWORD waited = ::WaitForSingleObject(second.hProcess, 30000);
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(second.hProcess, &code);
    if (waited != WAIT_OBJECT_0) {
        ::TerminateProcess(second.hProcess, 1);
        ::WaitForSingleObject(second.hProcess, 5000);
    }
    ::CloseHandle(second.hThread);
    ::CloseHandle(second.hProcess);
    return code;
}

class SecondStart : public ::testing::Test {
protected:
    RememberedFiles remembered{"", ""};
    Program program;
};

TEST_F(SecondStart, BringsTheCopyHiddenInTheTrayBackAndEnds) {
    const HWND application = program.Application();
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()) && ::IsIconic(application); }, 10s));
    const ForegroundHolder game;
    ASSERT_EQ(::GetForegroundWindow(), game.Handle());

    EXPECT_EQ(StartSecondCopy(), 0u);

    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) && !::IsIconic(application); }, 10s))
        << "shown and restored";
    EXPECT_TRUE(::IsWindowVisible(application)) << "the taskbar button is back";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == program.Form(); }, 5s)) << "in front";
    EXPECT_EQ(MainWindowsOnScreen(), 1) << "the second copy made no window";
    EXPECT_EQ(program.ExitCode(), static_cast<DWORD>(STILL_ACTIVE)) << "the first copy runs on";
}

TEST_F(SecondStart, BringsTheOpenDialogOfTheRunningCopyToTheFront) {
    program.Post(program.Control(ControlId::BitFile), BM_CLICK);
    const HWND dialog = program.WaitForOpenDialog();
    ASSERT_NE(dialog, nullptr);
    const ForegroundHolder game;

    EXPECT_EQ(StartSecondCopy(), 0u);

    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dialog; }, 10s))
        << "the dialog, the window the player works in, comes to the front";
    EXPECT_TRUE(::IsWindow(dialog) && ::IsWindowVisible(dialog)) << "and stays open";
    program.Post(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
}

// The running copy shows an error report while hidden in the tray: the second
// start shows its window and brings the report to the front; the report stays
// until the player closes it.
TEST(SecondStartWhileReporting, BringsTheReportToTheFront) {
    TempFolder folder;
    const std::string source = folder.Path() + "BROKEN.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    program.Click(ControlId::Start);
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()); }, 10s));
    WriteDamagedSave(source);
    const HWND box = program.WaitForDialogBox(60s);
    ASSERT_NE(box, nullptr) << "no error report";
    const ForegroundHolder game;

    EXPECT_EQ(StartSecondCopy(), 0u);

    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s)) << "the window is shown";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == box; }, 10s)) << "the report in front";
    EXPECT_TRUE(::IsWindowVisible(box));
    program.Post(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(program.Form()) != FALSE; }, 5s))
        << "the window works again once the report is closed";
}

// The running copy is storing a save: the second copy only posts its request
// and ends, and the save is stored as usual.
TEST(SecondStartWhileCapturing, EndsAtOnceAndTheSaveIsStored) {
    TempFolder folder;
    const std::string source = folder.Path() + "NEWGAME1.GM2";
    RememberedFiles remembered{source, ""};
    Program program;
    ASSERT_TRUE(StartProcessingALargeSave(program, source));

    EXPECT_EQ(StartSecondCopy(), 0u);
    EXPECT_EQ(MainWindowsOnScreen(), 1) << "the second copy made no window";

    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) != "No info"; }, 60s));
    EXPECT_EQ(program.Text(ControlId::LastSave), "Busy 144 [2].GM2");
    EXPECT_EQ(ReadBytes(folder.Path() + "Busy 144 [2].GM2"), ReadBytes(RealSave("podolinskye_NEWGAME1.GM2")));
    EXPECT_TRUE(program.DialogBoxes().empty());
}

// Started while no copy runs, the program starts as usual; started again
// after the first copy has ended, too: the mark goes with the copy.
TEST(SecondStartAfterTheEnd, StartsAsUsual) {
    RememberedFiles remembered{"", ""};
    {
        Program first;
        first.Close();
        ASSERT_TRUE(first.WaitForExit(20s));
    }
    Program again;
    EXPECT_TRUE(::IsWindowVisible(again.Form()));
}

}  // namespace
}  // namespace morvasket::e2e

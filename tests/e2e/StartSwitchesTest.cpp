// The start switches on the real program: /capture stores a save written a
// few seconds after the start without a click, /tray keeps the window hidden
// in the tray meanwhile, Start's refusal stands in front and the program runs
// on with capture off, an unknown switch is told, a start before the tray is
// there waits on the taskbar, and a second start switches nothing off.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "ProgramDriver.h"
#include "StandInTray.h"
#include "TestEnvironment.h"
#include "TrayIcon.h"
#include "support/RefusalTexts.h"

namespace morvasket::e2e {
namespace {

using namespace std::chrono_literals;

constexpr UINT kTrayMessage = WM_USER + 1;

// The game writes its save some seconds after the program started: the
// program must have switched capture on by itself.
void WriteSaveLater(const std::string& source) {
    std::this_thread::sleep_for(3s);
    PlaceWhole(RealSave("codingdawn_AUTOSAVE.GM1"), source);
}

// A start in the tray is done once the application is minimized with no
// taskbar button. Until then the program may still be setting up its tray
// icon, which can keep it from answering for seconds while the shell is busy;
// this asks nothing of it.
bool WaitForTrayStart(const Program& program) {
    return WaitUntil(
        [&] { return ::IsIconic(program.Application()) && !::IsWindowVisible(program.Application()); }, 30s);
}

class CaptureAtStart : public ::testing::Test {
protected:
    TempFolder folder;
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
};

TEST_F(CaptureAtStart, TheSaveWrittenAfterTheStartIsStoredWithoutAClick) {
    Program program(ProgramFolder(), -1, L"/capture");
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::Start) == "Stop"; }, 10s)) << "capture is on";
    WriteSaveLater(source);
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) != "No info"; }, 30s));
    const std::string stored = folder.Path() + program.Text(ControlId::LastSave);
    EXPECT_EQ(ReadBytes(stored), ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1"))) << FolderListing(folder.Path());
    EXPECT_TRUE(program.DialogBoxes().empty());
}

// The start with Windows: the window stays in the tray, no taskbar button,
// while the save is stored; the icon brings the window back.
TEST_F(CaptureAtStart, InTheTrayTheSaveIsStoredWithTheWindowHidden) {
    Program program(ProgramFolder(), SW_SHOWNORMAL, L"-Tray /CAPTURE");
    ASSERT_TRUE(WaitForTrayStart(program)) << "not started in the tray";
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::Start) == "Stop"; }, 10s)) << "capture is on";
    EXPECT_TRUE(ShellHasIcon(program.Form()));
    WriteSaveLater(source);
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) != "No info"; }, 30s));
    EXPECT_EQ(program.Title(), "morvasket 2.04 [eng]:    " + program.Text(ControlId::LastSave));
    EXPECT_FALSE(::IsWindowVisible(program.Form())) << "never shown";
    EXPECT_FALSE(::IsWindowVisible(program.Application())) << "no taskbar button";
    EXPECT_TRUE(::IsIconic(program.Application()));

    program.Send(program.Form(), kTrayMessage, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) && !::IsIconic(program.Application()); }, 10s));
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
}

// At a logon the program may start among other windows: Start's refusal
// stands alone in front, as the halted capture's report does, and once it is
// closed the program runs on in the tray with capture off.
TEST(CaptureAtStartRefused, WithNoRememberedFileTheBoxStandsInFrontAndTheProgramRunsOn) {
    RememberedFiles remembered{"", ""};
    const ForegroundHolder otherProgram;
    Program program(ProgramFolder(), SW_SHOWNORMAL, L"/tray /capture");
    const HWND box = program.WaitForDialogBox(20s);
    ASSERT_NE(box, nullptr) << "no box";
    EXPECT_EQ(MessageOf(box), testing::NoSourceFileMessage());
    EXPECT_EQ(::GetWindow(box, GW_OWNER), nullptr) << "the window is in the tray: the box stands alone";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == box; }, 5s)) << "in front";
    EXPECT_FALSE(::IsWindowVisible(program.Form()));

    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.ExitCode(), static_cast<DWORD>(STILL_ACTIVE)) << "runs on";
    EXPECT_EQ(program.Text(ControlId::Start), "Start") << "capture stays off";
    EXPECT_TRUE(::IsWindowEnabled(program.Control(ControlId::Start)));
    EXPECT_TRUE(ShellHasIcon(program.Form()));
}

TEST(CaptureAtStartRefused, WithTheWindowShownTheBoxIsItsOwnAsAfterAPressOfStart) {
    RememberedFiles remembered{"", ""};
    Program program(ProgramFolder(), -1, L"/capture");
    const HWND box = program.WaitForDialogBox(20s);
    ASSERT_NE(box, nullptr) << "no box";
    EXPECT_EQ(MessageOf(box), testing::NoSourceFileMessage());
    EXPECT_EQ(::GetWindow(box, GW_OWNER), program.Form());
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Text(ControlId::Start), "Start");
    EXPECT_TRUE(::IsWindowVisible(program.Form()));
}

// The known switches in other forms do their work; the unknown one is named
// in a box, and the program starts all the same.
TEST_F(CaptureAtStart, AnUnknownSwitchIsToldAndTheKnownOnesStillWork) {
    Program program(ProgramFolder(), -1, L"-CAPTURE /Minimized");
    const HWND box = program.WaitForDialogBox(20s);
    ASSERT_NE(box, nullptr) << "no box";
    EXPECT_EQ(MessageOf(box),
              "Unknown switch \"/Minimized\": Morvasket starts without it. The switches it knows are /capture "
              "(capture on as soon as the window is up) and /tray (start hidden in the tray), each with / or - in "
              "front, in any letter case.");
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
    EXPECT_TRUE(::IsWindowVisible(program.Form()));
}

// An early logon: the shell has no taskbar yet and refuses the icon. The
// window waits minimized where the taskbar will show it, and is shown once
// the shell takes the icon.
TEST(TrayStartAtLogon, WithoutATrayTheWindowWaitsAndShowsOnceTheTrayIsThere) {
    RememberedFiles remembered{"", ""};
    StandInTray tray(false);
    ASSERT_TRUE(tray.IsFound()) << "the program would find the shell's own tray window first";
    Program program(ProgramFolder(), SW_SHOWNORMAL, L"/tray");
    const HWND application = program.Application();
    // Minimizing a window not yet shown sets its state before it shows it:
    // the two are read from here as they come.
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(application) && ::IsWindowVisible(application); }, 10s))
        << "minimized, its taskbar button the way back";
    EXPECT_FALSE(::IsWindowVisible(program.Form()));

    tray.Accept(true);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) && !::IsIconic(application); }, 10s))
        << (tray.IsFound() ? "not shown once the shell took the icon" : "another tray window came first");
}

// The Run entry's copy runs with capture on; the player starts the program
// again: the running copy comes to the front, and nothing is switched off.
TEST_F(CaptureAtStart, ASecondStartWithTheSwitchesSwitchesNothingOff) {
    Program program(ProgramFolder(), SW_SHOWNORMAL, L"/tray /capture");
    ASSERT_TRUE(WaitForTrayStart(program)) << "not started in the tray";
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::Start) == "Stop"; }, 10s));
    const PROCESS_INFORMATION second = StartProgram(ProgramFolder(), -1, L"/tray /capture");
    EXPECT_EQ(::WaitForSingleObject(second.hProcess, 30000), WAIT_OBJECT_0) << "the second copy ends";
    ::CloseHandle(second.hThread);
    ::CloseHandle(second.hProcess);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s)) << "brought to the front";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(program.Text(ControlId::Start), "Stop") << "capture still on";
    WriteSaveLater(source);
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) != "No info"; }, 30s));
}

}  // namespace
}  // namespace morvasket::e2e

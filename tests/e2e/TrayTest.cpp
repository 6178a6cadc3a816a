// The tray icon and the titles on the real program: the title after start,
// minimizing hides the window and its taskbar button, a left-button press on
// the icon brings it back and other buttons do nothing, the icon comes back
// after the shell announces a new taskbar, closing removes it, and a halted
// capture cannot go unseen. The driver asks the shell itself whether the
// program's icon is there. For the logon, where the taskbar is not there yet,
// a stand-in for the shell's tray window refuses the icon as long as the test
// wants it to.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "ProgramDriver.h"
#include "TestEnvironment.h"
#include "StandInTray.h"
#include "TrayIcon.h"
#include "titles/Titles.h"

namespace morvasket::e2e {
namespace {

constexpr UINT kTrayMessage = WM_USER + 1;

class Tray : public ::testing::Test {
protected:
    RememberedFiles remembered{"", ""};
    Program program;
};

TEST_F(Tray, TitleAfterStartNamesNoSaveYet) {
    EXPECT_EQ(program.Title(), "morvasket 2.04:    No info");
    char caption[64] = {};
    ::GetWindowTextA(program.Form(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Morvasket v2.05 [eng]") << "the window's own caption stays apart";
}

TEST_F(Tray, MinimizeHidesAndOnlyALeftPressOnTheIconBringsItBack) {
    const HWND application = program.Application();
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(application) != FALSE; }, 5s));
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()) && !::IsWindowVisible(application); }, 10s));
    EXPECT_TRUE(::IsIconic(application));

    for (const UINT mouse : {WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_LBUTTONUP}) {
        program.Send(program.Form(), kTrayMessage, 1, mouse);
    }
    Sleep(300);
    EXPECT_FALSE(::IsWindowVisible(program.Form())) << "only a left-button press shows the window";

    program.Send(program.Form(), kTrayMessage, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) && !::IsIconic(application); }, 10s));
    EXPECT_TRUE(::IsWindowVisible(application)) << "the taskbar button is back";
}

// The case the icon matters most: the program hidden in the tray when the
// shell restarts and announces its new taskbar to every top-level window.
TEST_F(Tray, IconIsThereAndComesBackWhenTheTaskbarIsMadeAnew) {
    ASSERT_TRUE(WaitUntil([&] { return ShellHasIcon(program.Form()); }, 5s)) << "added at start-up";
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()); }, 10s));
    // The shell loses its icons, as when it restarts.
    NOTIFYICONDATAA data = IconOf(program.Form());
    ASSERT_TRUE(::Shell_NotifyIconA(NIM_DELETE, &data));
    ASSERT_FALSE(ShellHasIcon(program.Form()));

    ASSERT_TRUE(::SendNotifyMessageA(HWND_BROADCAST, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return ShellHasIcon(program.Form()); }, 5s)) << "added again";
    EXPECT_EQ(program.Title(), "morvasket 2.04:    No info");

    program.Send(program.Form(), kTrayMessage, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s)) << "the way back";
}

// A shell whose taskbar is made anew while it still has the icon refuses a
// second add of it; the program then finds it there and keeps its way back.
TEST_F(Tray, ANewTaskbarThatStillHasTheIconKeepsTheWayBack) {
    ASSERT_TRUE(WaitUntil([&] { return ShellHasIcon(program.Form()); }, 5s)) << "added at start-up";
    ASSERT_TRUE(::SendNotifyMessageA(HWND_BROADCAST, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0));
    Sleep(3000);
    EXPECT_TRUE(ShellHasIcon(program.Form()));
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()) && !::IsWindowVisible(program.Application()); },
                          10s))
        << "hidden in the tray";
    program.Send(program.Form(), kTrayMessage, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s));
}

TEST_F(Tray, ClosingRemovesTheIconAndEndsTheProgram) {
    const HWND form = program.Form();
    ASSERT_TRUE(WaitUntil([&] { return ShellHasIcon(form); }, 5s));
    program.Close();
    ASSERT_TRUE(program.WaitForExit(20s));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_FALSE(ShellHasIcon(form));
}

// An error in the creation handler is reported before the window opens and
// skips the rest of it: no tray set-up, so the entry title stays, there is no
// icon, and minimizing leaves the taskbar button.
TEST(TrayWithoutSetUp, CreationErrorLeavesTheEntryTitleAndNoIcon) {
    UnreadableRememberedFile unreadable;
    Program program(SW_SHOWNORMAL);
    const HWND box = program.WaitForDialogBox(20s);
    ASSERT_NE(box, nullptr) << "no error report";
    EXPECT_FALSE(::IsWindowVisible(program.Form())) << "the report comes before the window opens";
    char caption[64] = {};
    ::GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "morvasket 2.05 [eng]");
    EXPECT_EQ(MessageOf(box), "Invalid data type for 'MorvasketLastName'") << "no full stop after a quote";
    program.Post(box, WM_COMMAND, IDOK, 0);

    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s)) << "the window opens";
    EXPECT_EQ(program.Title(), "morvasket 2.05 [eng]");
    EXPECT_EQ(program.Text(ControlId::filename), "");
    EXPECT_FALSE(ShellHasIcon(program.Form()));

    const HWND application = program.Application();
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(application) != FALSE; }, 10s));
    Sleep(300);
    EXPECT_TRUE(::IsWindowVisible(application)) << "the taskbar button stays";
    program.Post(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) && !::IsIconic(application); }, 10s));
}

// At logon the taskbar may not be there when the program starts: the shell
// refuses the icon. Minimizing then leaves the window on the taskbar, the icon
// is asked for again about once a second, and once the shell takes it the
// asking ends and minimizing hides the window in the tray again.
TEST(TrayAtLogon, ARefusedIconIsAskedForAgainAndMinimizeKeepsAWayBack) {
    RememberedFiles remembered{"", ""};
    StandInTray tray(false);
    ASSERT_TRUE(tray.IsFound()) << "the program would find the shell's own tray window first";
    Program program;
    const HWND application = program.Application();
    ASSERT_TRUE(WaitUntil([&] { return tray.CountOf(NIM_ADD) >= 1; }, 10s)) << "no icon asked for at start-up";
    EXPECT_GE(tray.CountOf(NIM_MODIFY), 1u) << "nor whether the shell has it already";

    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(application) != FALSE; }, 10s));
    Sleep(500);
    EXPECT_TRUE(::IsWindowVisible(application)) << "the taskbar button stays, the one way back";

    // Asked for again, paced: a tick of `Timer` comes every 100 ms at the
    // soonest and every tenth asks, so two more tries take a second at least.
    const std::size_t before = tray.CountOf(NIM_ADD);
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return tray.CountOf(NIM_ADD) >= before + 2; }, 30s)) << "not asked for again";
    const auto twoTries = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    std::printf("[ figure ] two more tries at a refused icon took %lld ms\n", static_cast<long long>(twoTries.count()));
    EXPECT_GE(twoTries, 900ms) << "asked for on every tick, not paced";
    const std::size_t retries = tray.CountOf(NIM_ADD) - before;

    tray.Accept(true);
    ASSERT_TRUE(WaitUntil([&] { return tray.CountOf(NIM_ADD) > before + retries; }, 10s))
        << (tray.IsFound() ? "not asked for after the shell would take it"
                           : "another tray window came first meanwhile, so the program asked that one");
    const std::size_t taken = tray.CountOf(NIM_ADD);
    Sleep(2500);
    EXPECT_EQ(tray.CountOf(NIM_ADD), taken) << "no more asking once the shell took it";

    program.Post(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) && !::IsIconic(application); }, 10s));
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()) && !::IsWindowVisible(application); }, 10s))
        << "hidden in the tray now that the icon is there";
    program.Send(program.Form(), kTrayMessage, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s));
}

// Capture started, the window hidden in the tray or left on the screen, and
// a save written that cannot be unpacked while another program has the
// foreground: the error report that halts the capture.
class HaltedCapture : public ::testing::Test {
protected:
    HWND HaltWith(bool hiddenInTray) {
        program.Click(ControlId::Start);
        if (hiddenInTray) {
            program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()); }, 10s));
        }
        EXPECT_EQ(::GetForegroundWindow(), game.Handle());
        WriteDamagedSave(source);
        return program.WaitForDialogBox(60s);
    }

    TempFolder folder;
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    ForegroundHolder game;
};

TEST_F(HaltedCapture, InTheTrayTheReportStandsAloneInFrontAndTheTraySaysStopped) {
    const HWND box = HaltWith(true);
    ASSERT_NE(box, nullptr) << "no error report";

    // Owned by no window, which would be hidden, it gets a taskbar button of its own.
    EXPECT_EQ(::GetWindow(box, GW_OWNER), nullptr);
    // On top of other windows, too, on Windows: Wine 8 ignores MB_TOPMOST and
    // gives this box no topmost style, so only Windows can show it.
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == box; }, 5s)) << "took the foreground";
    EXPECT_FALSE(::IsWindowVisible(program.Form())) << "the window itself stays in the tray";

    // The title, which the tip is cut from and the report's caption shows,
    // says that capture has stopped; the icon is still in the tray.
    EXPECT_EQ(TextOf(box), HaltedTitle());
    EXPECT_EQ(program.Title(), HaltedTitle());
    EXPECT_TRUE(ShellHasIcon(program.Form()));

    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Title(), HaltedTitle()) << "for the rest of the run";
    program.Send(program.Form(), kTrayMessage, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s));
    EXPECT_FALSE(::IsWindowEnabled(program.Control(ControlId::Start))) << "halted as before: Start disabled";
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
}

TEST_F(HaltedCapture, OnTheScreenTheReportBelongsToTheWindowOnTopAndInFront) {
    const HWND box = HaltWith(false);
    ASSERT_NE(box, nullptr) << "no error report";
    EXPECT_EQ(::GetWindow(box, GW_OWNER), program.Form());
    EXPECT_NE(static_cast<DWORD>(::GetWindowLongPtrA(box, GWL_EXSTYLE)) & WS_EX_TOPMOST, 0u);
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == box; }, 5s));
    EXPECT_EQ(TextOf(box), HaltedTitle());
    EXPECT_FALSE(::IsWindowEnabled(program.Form())) << "modal to the window";
}

// The stopped icon is a picture of its own in the program's resources.
TEST(TrayIcons, TheStoppedIconDiffersFromTheProgramIcon) {
    const std::wstring program = ProgramFolder() + L"\\morvasket.exe";
    const HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const auto bytesOf = [&](const char* name) {
        std::string bytes;
        const HRSRC group = ::FindResourceA(module, name, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
        if (group == nullptr) {
            return bytes;
        }
        // The group's one entry names the picture by its id, in its last two bytes.
        const auto* entry = static_cast<const BYTE*>(::LockResource(::LoadResource(module, group)));
        const WORD id = static_cast<WORD>(entry[6 + 12] | entry[6 + 13] << 8);
        const HRSRC picture = ::FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));  // RT_ICON
        if (picture != nullptr) {
            const auto* data = static_cast<const char*>(::LockResource(::LoadResource(module, picture)));
            bytes.assign(data, ::SizeofResource(module, picture));
        }
        return bytes;
    };
    const std::string main = bytesOf("MAINICON");
    const std::string halted = bytesOf("HALTICON");
    ::FreeLibrary(module);
    ASSERT_FALSE(main.empty());
    ASSERT_FALSE(halted.empty());
    EXPECT_EQ(halted.size(), main.size()) << "the same size and colours";
    EXPECT_NE(halted, main);
}

}  // namespace
}  // namespace morvasket::e2e

// The tray icon's menu through the recording window and shell: what it shows
// in each state of the capture and of the Run value, and what each item does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/FakeRegistry.h"
#include "fakes/RecordingShell.h"
#include "fakes/RecordingWindow.h"
#include "titles/TrayMenu.h"

namespace morvasket {
namespace {

using ::testing::ElementsAre;
using testing::FakeRegistry;
using testing::RecordingShell;
using testing::RecordingWindow;

// Each test runs a TrayMenu over fakes for the window, the shell and the registry. A test sets a
// field of a fake, such as the caption of Start or the Run value, and reads the items afresh
// through Shown, so a change shows up without rebuilding the menu. Choices go straight to Choose,
// or through Open with the fake shell answering for the user. What follows is read from the
// window's log, which the shell is given too, so the order of calls on both can be compared.
constexpr char kProgram[] = "C:\\Games\\Morvasket\\morvasket.exe";

class TrayMenuTest : public ::testing::Test {
protected:
    // The path comes first because the check mark depends on which program is running. The log is
    // cleared last, so a test sees only the entries it causes itself.
    TrayMenuTest() {
        window.executablePath = kProgram;
        tray.SetUpTray();
        window.log.clear();
    }

    // The items as "text [greyed] [checked]".
    std::vector<std::string> Shown() {
        std::vector<std::string> lines;
        for (const TrayMenuItem& item : menu.Items()) {
            lines.push_back(item.text + (item.enabled ? "" : " [greyed]") + (item.checked ? " [checked]" : ""));
        }
        return lines;
    }

    // The order of these members matters: each one is built from those above it, and C++
    // initialises members in the order of declaration.
    RecordingWindow window;
    RecordingShell shell{window.log};
    TrayTitles tray{window, shell};
    FakeRegistry userRegistry;
    StartWithWindows startWithWindows{userRegistry, window};
    int presses = 0;
    // Stands in for the press of Start. The counter tells how often it happened, the log entry
    // where it fell among the other calls.
    TrayMenu menu{window, shell, tray, startWithWindows, [this] {
                      ++presses;
                      window.log.push_back("press Start");
                  }};
};

TEST_F(TrayMenuTest, OpenedByTheRightButtonsReleaseOrTheContextMenuKeyOnly) {
    EXPECT_TRUE(TrayMenu::Opens(0x0205));  // WM_RBUTTONUP, also the keyboard's key on this icon's form
    EXPECT_TRUE(TrayMenu::Opens(0x007B));  // WM_CONTEXTMENU
    // 0x0204 and 0x0206 are the direct neighbours of 0x0205, so a test for a range instead of the
    // exact value would fail here.
    for (const std::uint32_t other : {0x0200u, 0x0201u, 0x0202u, 0x0203u, 0x0204u, 0x0206u, 0x0207u, 0x0208u}) {
        EXPECT_FALSE(TrayMenu::Opens(other)) << other;
    }
}

// The order is fixed here because other tests pick items by index: 1 is the capture item, 2 the
// Run value. The letters after the ampersands, H, S, W and X, differ, so each key picks one item.
TEST_F(TrayMenuTest, AtRestItOffersToStartCaptureAndTheRunValueIsUnchecked) {
    EXPECT_THAT(Shown(), ElementsAre("S&how Morvasket", "&Start capture", "Start with &Windows", "E&xit"));
    const auto items = menu.Items();
    EXPECT_EQ(items[0].command, TrayCommand::ShowWindow);
    EXPECT_EQ(items[1].command, TrayCommand::Capture);
    EXPECT_EQ(items[2].command, TrayCommand::StartWithWindows);
    EXPECT_EQ(items[3].command, TrayCommand::Exit);
}

// The item follows the button: its caption, and greyed out whenever it is
// (a save being processed, a halted capture).
TEST_F(TrayMenuTest, TheCaptureItemReadsAndGreysAsStartDoes) {
    // Caption and greying are changed one at a time, which shows that neither follows from the
    // other.
    window.startCaption = "Stop";
    EXPECT_EQ(Shown()[1], "Sto&p capture");
    window.startEnabled = false;
    EXPECT_EQ(Shown()[1], "Sto&p capture [greyed]");
    window.startCaption = "Start";
    EXPECT_EQ(Shown()[1], "&Start capture [greyed]");
}

TEST_F(TrayMenuTest, CheckedOnlyWhileTheRunValueStartsThisVeryProgram) {
    // A Run value alone is not enough for the check mark: the second value has the same file name
    // in another folder and leaves the item unchecked.
    userRegistry.SetString(kRunKey, kRunValueName, RunCommand(kProgram));
    EXPECT_EQ(Shown()[2], "Start with &Windows [checked]");
    userRegistry.SetString(kRunKey, kRunValueName, RunCommand("C:\\Old copy\\morvasket.exe"));
    EXPECT_EQ(Shown()[2], "Start with &Windows") << "another copy";
}

TEST_F(TrayMenuTest, OpenShowsTheItemsAndDoesTheChoice) {
    shell.menuChoice = TrayCommand::Capture;
    menu.Open();
    ASSERT_EQ(shell.menusShown.size(), 1u);
    EXPECT_EQ(shell.menusShown[0].size(), 4u);
    EXPECT_THAT(window.log, ElementsAre("menu", "press Start"));

    window.log.clear();
    // An empty choice is how the fake shell reports a menu closed without picking.
    shell.menuChoice.reset();
    menu.Open();
    EXPECT_THAT(window.log, ElementsAre("menu")) << "closed without a choice: nothing";
}

TEST_F(TrayMenuTest, TheCaptureItemIsAPressOfStartAndNothingWhileStartIsGreyed) {
    menu.Choose(TrayCommand::Capture);
    EXPECT_EQ(presses, 1);
    // Start can turn grey between the opening of the menu and the choice, so Choose has to look at
    // the state again. The count stays at 1.
    window.startEnabled = false;
    menu.Choose(TrayCommand::Capture);
    EXPECT_EQ(presses, 1) << "greyed out since the menu opened";
}

TEST_F(TrayMenuTest, ARefusalOfStartReachesTheCaller) {
    // A second menu on the same fakes, differing only in its callback. Choose must let the
    // exception through, not swallow it.
    TrayMenu refusing{window, shell, tray, startWithWindows, [] { throw std::runtime_error("no file chosen"); }};
    EXPECT_THROW(refusing.Choose(TrayCommand::Capture), std::runtime_error);
}

TEST_F(TrayMenuTest, ShowBringsTheWindowBackAsTheIconsLeftPressDoes) {
    // Puts the window away first, so that there is something to bring back; the entries of that
    // step are then dropped.
    shell.minimizeHandler();
    window.log.clear();
    menu.Choose(TrayCommand::ShowWindow);
    EXPECT_THAT(window.log, ElementsAre("window: shown", "restore", "front"));
}

TEST_F(TrayMenuTest, ExitAsksTheApplicationToEndAsClosingTheWindowDoes) {
    menu.Choose(TrayCommand::Exit);
    EXPECT_THAT(window.log, ElementsAre("terminate"));
}

TEST_F(TrayMenuTest, StartWithWindowsTogglesTheRunValueAndPointsAnotherCopysAtThisOne) {
    userRegistry.SetString(kRunKey, kRunValueName, RunCommand("D:\\Unzipped\\morvasket.exe"));
    // The value names another copy, so the item is unchecked and the first choice writes this
    // program's command over it. Only the second choice, made while checked, removes the value.
    menu.Choose(TrayCommand::StartWithWindows);
    EXPECT_EQ(userRegistry.StringAt(kRunKey, kRunValueName), RunCommand(kProgram));
    EXPECT_EQ(Shown()[2], "Start with &Windows [checked]");
    menu.Choose(TrayCommand::StartWithWindows);
    EXPECT_EQ(userRegistry.StringAt(kRunKey, kRunValueName), std::nullopt);
    EXPECT_EQ(Shown()[2], "Start with &Windows");
}

TEST_F(TrayMenuTest, ARefusedRunValueIsAnErrorAndTheCheckMarkStaysTrue) {
    // The mark is worked out from the registry and not from the last choice, so a failed write
    // leaves it unchecked.
    userRegistry.denyWrites = true;
    EXPECT_THROW(menu.Choose(TrayCommand::StartWithWindows), Error);
    EXPECT_EQ(Shown()[2], "Start with &Windows");
}

}  // namespace
}  // namespace morvasket

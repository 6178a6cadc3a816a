// The start switches: which arguments are known in which forms, the unknown
// ones' box, and what the switches do once the window is up, in their order,
// through the recording window and shell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/CaptureStartChecks.h"
#include "fakes/RecordingShell.h"
#include "fakes/RecordingWindow.h"
#include "titles/StartSwitches.h"

namespace morvasket {
namespace {

using ::testing::ElementsAre;
using testing::RecordingShell;
using testing::RecordingWindow;

// Checks how start arguments are parsed and what the parsed switches then do to a window and a
// tray, with fakes in place of both. A parameterized suite covers the parsing; the fixture passes
// its result on to ActOnStartSwitches together with a callback that presses Start. The fake shell
// writes into the window's own log, so one list shows the order of steps across both, and it is
// cleared before the part a test asserts on.
struct SwitchCase {
    std::vector<std::string> arguments;
    bool capture;
    bool tray;
    std::vector<std::string> unknown;
};

class ReadSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ReadSwitches, KnowsEachSwitchWithSlashOrDashInAnyLetterCase) {
    const StartSwitches switches = ReadStartSwitches(GetParam().arguments);
    EXPECT_EQ(switches.capture, GetParam().capture);
    EXPECT_EQ(switches.tray, GetParam().tray);
    EXPECT_EQ(switches.unknown, GetParam().unknown);
}

// A repeated switch counts once and is no error. Unknown arguments keep their order, and a bare
// "/" and an empty argument are among them. The whole word has to match: "/capture:now" and
// "/trayx" set no flag, although a known switch begins each.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReadSwitches,
    ::testing::Values(SwitchCase{{}, false, false, {}}, SwitchCase{{"/capture"}, true, false, {}},
                      SwitchCase{{"-TRAY"}, false, true, {}}, SwitchCase{{"/Tray", "-CaPtUrE"}, true, true, {}},
                      SwitchCase{{"/tray", "/tray"}, false, true, {}},
                      SwitchCase{{"/capture", "/minimized", "tray", "--tray", "/", ""}, true, false,
                                 {"/minimized", "tray", "--tray", "/", ""}},
                      SwitchCase{{"/capture:now", "/trayx"}, false, false, {"/capture:now", "/trayx"}}));

TEST(UnknownSwitches, TheBoxNamesEachAndTheKnownOnes) {
    EXPECT_EQ(UnknownSwitchesText({"/min"}),
              "Unknown switch \"/min\": Morvasket starts without it. The switches it knows are /capture (capture on "
              "as soon as the window is up) and /tray (start hidden in the tray), each with / or - in front, in any "
              "letter case");
    const std::string several = UnknownSwitchesText({"/min", "x"});
    // rfind from position 0 can match only at the very start, so this pins the plural opening and
    // leaves the rest of the text free.
    EXPECT_EQ(several.rfind("Unknown switches \"/min\", \"x\": Morvasket starts without them.", 0), 0u) << several;
}

class ActOnSwitches : public ::testing::Test {
protected:
    // The set-up must come before the switches: it hooks minimizing, which is what hides the
    // window in the tray. Its own log entries are dropped so that tests see only what the switches
    // did.
    ActOnSwitches() {
        tray.SetUpTray();
        window.log.clear();
    }

    // pressStart is passed at the time of the call, so a test may replace it first.
    void Act(const std::vector<std::string>& arguments) {
        ActOnStartSwitches(ReadStartSwitches(arguments), tray, window, pressStart);
    }

    RecordingWindow window;
    // Writes through a reference into window.log, so window has to be declared, and thereby built,
    // before it; tray needs both.
    RecordingShell shell{window.log};
    TrayTitles tray{window, shell};
    std::function<void()> pressStart = [this] {
        window.log.push_back("press Start");
        window.SwitchCaptureTimer(true);
    };
};

TEST_F(ActOnSwitches, NoSwitchesDoNothing) {
    Act({});
    EXPECT_TRUE(window.log.empty());
}

TEST_F(ActOnSwitches, TrayFirstThenCaptureThenTheUnknownOnesBox) {
    // The arguments stand in the reverse of the expected steps, which shows that the order does
    // not come from the command line.
    Act({"/what", "/capture", "/tray"});
    ASSERT_EQ(window.log.size(), 5u);
    EXPECT_EQ(window.log[0], "minimize");
    EXPECT_EQ(window.log[1], "window: hidden") << "hidden in the tray, as after minimizing";
    EXPECT_EQ(window.log[2], "press Start");
    EXPECT_EQ(window.log[3], "timer: on");
    EXPECT_EQ(window.log[4].rfind("warning: Unknown switch \"/what\"", 0), 0u) << window.log[4];
}

TEST_F(ActOnSwitches, CaptureAlreadyOnIsNotSwitchedOff) {
    // Set directly, which logs nothing; the empty log below then proves that Start was not
    // pressed.
    window.captureTimerOn = true;
    Act({"/capture"});
    EXPECT_TRUE(window.log.empty());
}

// Start's refusal is shown as a press of Start shows it; capture stays off
// and the rest goes on.
TEST_F(ActOnSwitches, ARefusedCaptureIsShownAndTheProgramGoesOn) {
    // Throws before any timer is switched, so capture can only stay off. The error must end as a
    // warning instead of leaving ActOnStartSwitches, or the box for "/x" would never come.
    pressStart = [] { throw CaptureStartError("Cannot start capture: no save file is chosen"); };
    Act({"/capture", "/x"});
    ASSERT_EQ(window.log.size(), 2u);
    EXPECT_EQ(window.log[0], "warning: Cannot start capture: no save file is chosen");
    EXPECT_EQ(window.log[1].rfind("warning: Unknown switch \"/x\"", 0), 0u);
    EXPECT_FALSE(window.captureTimerOn);
}

// At an early logon the shell has no taskbar yet: the window waits minimized
// on the taskbar, and shows once the shell takes the icon.
TEST_F(ActOnSwitches, WithoutATrayTheWindowWaitsOnTheTaskbarAndShowsOnceTheIconIsThere) {
    // A window and tray of its own, because the fixture's tray has already been set up with a
    // taskbar present.
    RecordingWindow lateWindow;
    RecordingShell lateShell{lateWindow.log};
    lateShell.taskbarMissing = true;
    TrayTitles lateTray{lateWindow, lateShell};
    lateTray.SetUpTray();
    lateWindow.log.clear();

    ActOnStartSwitches(ReadStartSwitches({"/tray"}), lateTray, lateWindow, [] {});
    EXPECT_THAT(lateWindow.log, ElementsAre("minimize")) << "not hidden: no icon would bring it back";

    lateWindow.log.clear();
    // Ten ticks make one retry, which logs two lines: the add, then the change tried after its
    // refusal.
    for (int tick = 0; tick < 10; ++tick) {
        lateTray.OnTimer();
    }
    EXPECT_THAT(lateWindow.log, ElementsAre("tray add: morvasket 2.04:    No info", "tray modify: morvasket 2.04:    No info"))
        << "still refused: nothing shown";

    lateShell.taskbarMissing = false;
    lateWindow.log.clear();
    lateTray.OnTaskbarCreated();
    EXPECT_THAT(lateWindow.log,
                ElementsAre("tray add: morvasket 2.04:    No info", "window: shown", "restore", "front"));
    lateWindow.log.clear();
    // The shell holds the icon by now and refuses a second add, so the icon is changed in place;
    // the window steps do not come again.
    lateTray.OnTaskbarCreated();
    EXPECT_THAT(lateWindow.log, ElementsAre("tray add: morvasket 2.04:    No info", "tray modify: morvasket 2.04:    No info"))
        << "shown once only";
}

// A creation error skipped the tray's set-up: no icon will come, and the
// taskbar is the way back.
TEST(ActOnSwitchesWithoutSetUp, TheWindowStaysMinimizedOnTheTaskbar) {
    RecordingWindow window;
    RecordingShell shell{window.log};
    TrayTitles tray{window, shell};
    // Drops what building the tray logged, since it registers its show request handler at once.
    window.log.clear();
    ActOnStartSwitches(ReadStartSwitches({"/tray"}), tray, window, [] {});
    EXPECT_THAT(window.log, ElementsAre("minimize"));
    tray.OnTaskbarCreated();
    EXPECT_THAT(window.log, ElementsAre("minimize"));
}

}  // namespace
}  // namespace morvasket

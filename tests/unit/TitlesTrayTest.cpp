// The tray icon and titles over their life, through the recording window and a
// recording application shell that write to one log, so the order of the
// steps across both shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/RecordingShell.h"
#include "fakes/RecordingWindow.h"
#include "titles/Titles.h"
#include "titles/TrayTitles.h"

namespace morvasket {
namespace {

using ::testing::ElementsAre;
using testing::RecordingShell;
using testing::RecordingWindow;

constexpr std::uintptr_t kFormHandle = RecordingShell::kFormHandle;
constexpr std::uintptr_t kIconHandle = RecordingShell::kIconHandle;
constexpr std::uintptr_t kHaltedIconHandle = RecordingShell::kHaltedIconHandle;

class TitlesTray : public ::testing::Test {
protected:
    TitlesTray() { window.log.clear(); }

    RecordingWindow window;
    RecordingShell shell{window.log};
    TrayTitles tray{window, shell};
};

TEST_F(TitlesTray, SetUpSetsTheTitleAddsTheIconThenHooksMinimize) {
    tray.SetUpTray();
    EXPECT_THAT(window.log, ElementsAre("title: morvasket 2.04:    No info", "tray add: morvasket 2.04:    No info",
                                        "minimize handler"));
    ASSERT_EQ(shell.added.size(), 1u);
    const TrayRecord& record = shell.added[0];
    EXPECT_EQ(record.size, kTrayRecordSize);
    EXPECT_EQ(record.window, kFormHandle);
    EXPECT_EQ(record.id, 1u);
    EXPECT_EQ(record.flags, 7u);
    EXPECT_EQ(record.callbackMessage, 1025u);
    EXPECT_EQ(record.icon, kIconHandle);
}

TEST_F(TitlesTray, MinimizeHandlerHidesTheWindow) {
    tray.SetUpTray();
    ASSERT_TRUE(shell.minimizeHandler);
    window.log.clear();
    shell.minimizeHandler();
    EXPECT_THAT(window.log, ElementsAre("window: hidden"));
    EXPECT_FALSE(window.windowVisible);
}

// The title at once; the icon takes the new tip in place once the window
// runs the update after the capture tick, and is never removed on the way.
TEST_F(TitlesTray, RefreshSetsTheTitleAtOnceAndTheUpdateChangesTheTipInPlace) {
    tray.SetUpTray();
    window.lastSave = "Game 321 [3].GM1";
    window.log.clear();
    tray.RefreshTitles();
    EXPECT_THAT(window.log, ElementsAre("title: morvasket 2.04 [eng]:    Game 321 [3].GM1"));
    EXPECT_TRUE(tray.IconUpdateDue());

    tray.UpdateIcon();
    EXPECT_THAT(window.log, ElementsAre("title: morvasket 2.04 [eng]:    Game 321 [3].GM1",
                                        "tray modify: morvasket 2.04 [eng]:    Game 321 [3].GM1"));
    EXPECT_FALSE(tray.IconUpdateDue());
    EXPECT_TRUE(tray.IconShown());
    EXPECT_TRUE(shell.deleted.empty());
    EXPECT_EQ(shell.added.size(), 1u) << "only the set-up's";
    // Everything but the tip stays as the set-up left it.
    const TrayRecord& record = shell.modified.back();
    EXPECT_EQ(record.size, kTrayRecordSize);
    EXPECT_EQ(record.window, kFormHandle);
    EXPECT_EQ(record.id, 1u);
    EXPECT_EQ(record.flags, 7u);
    EXPECT_EQ(record.callbackMessage, 1025u);
    EXPECT_EQ(record.icon, kIconHandle);

    window.log.clear();
    tray.UpdateIcon();
    EXPECT_TRUE(window.log.empty()) << "nothing due after the update";
}

// A shell that lost the icon (its tray made anew unannounced, or the icon
// removed behind the program's back) refuses the change: the icon is added
// again with the new tip.
TEST_F(TitlesTray, AnIconTheShellLostComesBackWithTheNextStoredSave) {
    tray.SetUpTray();
    shell.holdsIcon = false;
    window.lastSave = "Game 4.GM1";
    tray.RefreshTitles();
    window.log.clear();
    tray.UpdateIcon();
    EXPECT_THAT(window.log,
                ElementsAre("tray modify: morvasket 2.04 [eng]:    Game 4.GM1", "tray add: morvasket 2.04 [eng]:    Game 4.GM1"));
    EXPECT_TRUE(shell.holdsIcon);
    EXPECT_TRUE(tray.IconShown());
    EXPECT_EQ(shell.added.back().window, kFormHandle);
    EXPECT_EQ(shell.added.back().flags, 7u);
    EXPECT_EQ(shell.added.back().icon, kIconHandle);
}

// Saves stored in one tick, or faster than the window runs the update: one
// change, with the last name.
TEST_F(TitlesTray, RefreshesBeforeTheUpdateChangeTheIconOnceWithTheLastName) {
    tray.SetUpTray();
    for (const char* name : {"Game 111.GM1", "Game 112.GM1", "Game 113.GM1"}) {
        window.lastSave = name;
        tray.RefreshTitles();
    }
    window.log.clear();
    tray.UpdateIcon();
    EXPECT_THAT(window.log, ElementsAre("tray modify: morvasket 2.04 [eng]:    Game 113.GM1"));
}

TEST_F(TitlesTray, LongTitleStaysWholeWhileTheTipIsCut) {
    tray.SetUpTray();
    window.lastSave = "Our long running hotseat campaign with friends 1113 [2] [1].GM2";
    tray.RefreshTitles();
    tray.UpdateIcon();
    EXPECT_EQ(shell.title, "morvasket 2.04 [eng]:    " + window.lastSave);
    EXPECT_EQ(std::string(shell.modified.back().tip.data()), shell.title.substr(0, 63));
    EXPECT_EQ(shell.modified.back().tip[63], '\0');
}

TEST_F(TitlesTray, RefreshWithoutSetUpSetsOnlyTheTitle) {
    window.lastSave = "Game 1.GM1";
    tray.RefreshTitles();
    EXPECT_FALSE(tray.IconUpdateDue());
    tray.UpdateIcon();
    EXPECT_THAT(window.log, ElementsAre("title: morvasket 2.04 [eng]:    Game 1.GM1"));
    EXPECT_EQ(std::string(tray.TrayData().tip.data()), "morvasket 2.04 [eng]:    Game 1.GM1");
}

// Closing the program while a stored save's update waits: the icon is gone,
// and nothing asks the shell for it again.
TEST_F(TitlesTray, AnUpdateAfterTheEndDoesNothing) {
    tray.SetUpTray();
    window.lastSave = "Game 1.GM1";
    tray.RefreshTitles();
    tray.OnDestroy();
    window.log.clear();
    tray.UpdateIcon();
    EXPECT_TRUE(window.log.empty());
}

struct MouseCase {
    const char* name;
    std::uint32_t message;
};

class TrayMouse : public TitlesTray, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(TrayMouse, OnlyALeftButtonPressShowsRestoresAndBringsToFront) {
    tray.SetUpTray();
    window.windowVisible = false;
    window.log.clear();
    tray.WMTrayIcon(GetParam().message);
    if (GetParam().message == 0x0201) {
        EXPECT_THAT(window.log, ElementsAre("window: shown", "restore", "front"));
    } else {
        EXPECT_TRUE(window.log.empty());
        EXPECT_FALSE(window.windowVisible);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, TrayMouse,
                         ::testing::Values(MouseCase{"LeftButtonDown", 0x0201}, MouseCase{"MouseMove", 0x0200},
                                           MouseCase{"LeftButtonUp", 0x0202}, MouseCase{"LeftDoubleClick", 0x0203},
                                           MouseCase{"RightButtonDown", 0x0204}, MouseCase{"RightButtonUp", 0x0205},
                                           MouseCase{"MiddleButtonDown", 0x0207}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitlesTray, DestroyRemovesTheIconThenTerminates) {
    tray.SetUpTray();
    window.log.clear();
    tray.OnDestroy();
    EXPECT_THAT(window.log, ElementsAre("tray delete", "terminate"));
    EXPECT_EQ(shell.deleted.back().window, kFormHandle);
}

TEST_F(TitlesTray, DestroyWithoutSetUpFillsTheFieldsTheDeleteNeeds) {
    tray.OnDestroy();
    ASSERT_EQ(shell.deleted.size(), 1u);
    EXPECT_EQ(shell.deleted[0].size, kTrayRecordSize);
    EXPECT_EQ(shell.deleted[0].window, kFormHandle);
    EXPECT_EQ(shell.deleted[0].id, 1u);
    EXPECT_EQ(shell.deleted[0].flags, 0u);
}

TEST_F(TitlesTray, DestroyTerminatesEvenWhenRemovingTheIconFails) {
    tray.SetUpTray();
    shell.deleteFails = true;
    window.log.clear();
    EXPECT_THROW(tray.OnDestroy(), std::runtime_error);
    EXPECT_THAT(window.log, ElementsAre("tray delete", "terminate"));
}

TEST_F(TitlesTray, NewTaskbarGetsTheIconAgainAsItStands) {
    tray.SetUpTray();
    window.lastSave = "Game 7 [1].GM1";
    tray.RefreshTitles();
    tray.UpdateIcon();
    window.log.clear();
    shell.holdsIcon = false;  // the new taskbar has none of the old one's icons
    tray.OnTaskbarCreated();
    EXPECT_THAT(window.log, ElementsAre("tray add: morvasket 2.04 [eng]:    Game 7 [1].GM1"));
    EXPECT_EQ(shell.added.back().window, kFormHandle);
    EXPECT_EQ(shell.added.back().flags, 7u);
}

TEST_F(TitlesTray, NewTaskbarAddsNothingWithoutSetUpOrAfterTheEnd) {
    tray.OnTaskbarCreated();
    EXPECT_TRUE(shell.added.empty());
    tray.SetUpTray();
    tray.OnDestroy();
    const auto adds = shell.added.size();
    tray.OnTaskbarCreated();
    EXPECT_EQ(shell.added.size(), adds);
}

// At once, in place: capture has stopped, and the report that follows must
// not find the tray saying all is well.
TEST_F(TitlesTray, HaltSaysCaptureStoppedInTitleTipAndIcon) {
    tray.SetUpTray();
    window.lastSave = "Game 321 [3].GM1";
    tray.RefreshTitles();
    tray.UpdateIcon();
    window.log.clear();
    tray.CaptureHalted();
    EXPECT_THAT(window.log, ElementsAre("title: " + HaltedTitle(), "tray modify: " + HaltedTitle()));
    EXPECT_TRUE(shell.deleted.empty());
    const TrayRecord& record = shell.modified.back();
    EXPECT_EQ(record.icon, kHaltedIconHandle);
    EXPECT_EQ(std::string(record.tip.data()), HaltedTitle()) << "the whole title fits the tip";
    EXPECT_EQ(std::string(record.tip.data()).find("Game 321"), std::string::npos)
        << "the tip no longer names the last save as if all were well";
    // The rest of the record is the set-up's.
    EXPECT_EQ(record.size, kTrayRecordSize);
    EXPECT_EQ(record.window, kFormHandle);
    EXPECT_EQ(record.id, 1u);
    EXPECT_EQ(record.flags, 7u);
    EXPECT_EQ(record.callbackMessage, 1025u);
}

// A halt between a stored save and the update after the tick: the stopped
// icon stays, and the update changes nothing back.
TEST_F(TitlesTray, AHaltBeforeTheUpdateIsWhatTheIconKeeps) {
    tray.SetUpTray();
    window.lastSave = "Game 321 [3].GM1";
    tray.RefreshTitles();
    tray.CaptureHalted();
    window.log.clear();
    tray.UpdateIcon();
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(shell.modified.back().icon, kHaltedIconHandle);
    EXPECT_EQ(std::string(shell.modified.back().tip.data()), HaltedTitle());
}

// Every other state keeps the program's own picture.
TEST_F(TitlesTray, OnlyTheHaltChangesTheIcon) {
    tray.SetUpTray();
    window.lastSave = "Game 1.GM1";
    tray.RefreshTitles();
    tray.UpdateIcon();
    tray.OnTaskbarCreated();
    shell.holdsIcon = false;
    tray.RefreshTitles();
    tray.UpdateIcon();
    ASSERT_FALSE(shell.modified.empty());
    for (const auto* records : {&shell.added, &shell.modified}) {
        for (const TrayRecord& record : *records) {
            EXPECT_EQ(record.icon, kIconHandle);
        }
    }
}

TEST_F(TitlesTray, HaltWithoutSetUpSetsOnlyTheTitle) {
    tray.CaptureHalted();
    EXPECT_THAT(window.log, ElementsAre("title: " + HaltedTitle()));
    EXPECT_TRUE(shell.added.empty());
}

TEST_F(TitlesTray, NewTaskbarAfterTheHaltGetsTheStoppedIconAndTip) {
    tray.SetUpTray();
    tray.CaptureHalted();
    window.log.clear();
    shell.holdsIcon = false;  // the new taskbar has none of the old one's icons
    tray.OnTaskbarCreated();
    EXPECT_THAT(window.log, ElementsAre("tray add: " + HaltedTitle()));
    EXPECT_EQ(shell.added.back().icon, kHaltedIconHandle);
}

// At logon the taskbar may not exist yet when the program starts: the shell
// refuses the icon, the program knows it, and minimizing leaves the window on
// the taskbar, the one way back there is then.
TEST_F(TitlesTray, IconRefusedAtSetUpIsKnownAndMinimizeKeepsTheWindow) {
    shell.taskbarMissing = true;
    tray.SetUpTray();
    EXPECT_THAT(window.log, ElementsAre("title: morvasket 2.04:    No info", "tray add: morvasket 2.04:    No info",
                                        "tray modify: morvasket 2.04:    No info", "minimize handler"));
    EXPECT_FALSE(tray.IconShown());
    window.log.clear();
    shell.minimizeHandler();
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(window.windowVisible);
}

// Tried again on every tenth tick of `Timer` (about once a second) until the
// shell takes it; from then on the ticks do nothing, and minimizing hides.
TEST_F(TitlesTray, RefusedIconIsTriedAgainEveryTenthTickUntilTheShellTakesIt) {
    shell.taskbarMissing = true;
    tray.SetUpTray();
    const auto triesAfter = [&](int ticks) {
        const auto before = shell.added.size();
        for (int i = 0; i < ticks; ++i) {
            tray.OnTimer();
        }
        return shell.added.size() - before;
    };
    EXPECT_EQ(triesAfter(9), 0u);
    EXPECT_EQ(triesAfter(1), 1u);
    EXPECT_EQ(triesAfter(20), 2u);
    EXPECT_FALSE(tray.IconShown());

    shell.taskbarMissing = false;
    EXPECT_EQ(triesAfter(10), 1u);
    EXPECT_TRUE(tray.IconShown());
    EXPECT_TRUE(shell.holdsIcon);
    EXPECT_EQ(shell.added.back().window, kFormHandle);
    EXPECT_EQ(shell.added.back().flags, 7u);
    EXPECT_EQ(triesAfter(50), 0u);

    window.log.clear();
    shell.minimizeHandler();
    EXPECT_THAT(window.log, ElementsAre("window: hidden"));
}

// The taskbar's announcement brings the refused icon at once, without waiting for the ticks.
TEST_F(TitlesTray, TheNewTaskbarTakesTheRefusedIconAtOnce) {
    shell.taskbarMissing = true;
    tray.SetUpTray();
    shell.taskbarMissing = false;
    window.log.clear();
    tray.OnTaskbarCreated();
    EXPECT_THAT(window.log, ElementsAre("tray add: morvasket 2.04:    No info"));
    EXPECT_TRUE(tray.IconShown());
    // The ticks' count starts afresh with every try.
    shell.taskbarMissing = true;
    shell.holdsIcon = false;
    tray.OnTaskbarCreated();
    for (int i = 0; i < 9; ++i) {
        tray.OnTimer();
    }
    EXPECT_EQ(shell.added.size(), 3u);
    tray.OnTimer();
    EXPECT_EQ(shell.added.size(), 4u);
}

// An announcement while the shell still has the icon: it refuses the add of
// one it has, and the icon it has is brought up to date instead.
TEST_F(TitlesTray, ANewTaskbarThatStillHasTheIconKeepsIt) {
    tray.SetUpTray();
    window.lastSave = "Game 7 [1].GM1";
    tray.RefreshTitles();
    tray.UpdateIcon();
    window.log.clear();
    tray.OnTaskbarCreated();
    EXPECT_THAT(window.log, ElementsAre("tray add: morvasket 2.04 [eng]:    Game 7 [1].GM1",
                                        "tray modify: morvasket 2.04 [eng]:    Game 7 [1].GM1"));
    EXPECT_TRUE(tray.IconShown());
    EXPECT_EQ(shell.modified.back().icon, kIconHandle);
    window.log.clear();
    for (int i = 0; i < 30; ++i) {
        tray.OnTimer();
    }
    EXPECT_TRUE(window.log.empty()) << "no retries for an icon that is there";
    shell.minimizeHandler();
    EXPECT_THAT(window.log, ElementsAre("window: hidden"));
}

// The update after a stored save, or the halt's, can be refused too: the
// taskbar went, and its icons with it. Minimizing keeps the window then, and
// once the taskbar is back, the retries carry the new tip, then the stopped icon.
TEST_F(TitlesTray, ARefusedUpdateIsTriedAgainAsTheRecordStandsThen) {
    tray.SetUpTray();
    const auto expectRetriedWith = [&](const std::string& tip, std::uintptr_t icon) {
        EXPECT_FALSE(tray.IconShown());
        window.log.clear();
        shell.minimizeHandler();
        EXPECT_TRUE(window.windowVisible) << "no icon to come back by";
        shell.taskbarMissing = false;
        for (int i = 0; i < 10; ++i) {
            tray.OnTimer();
        }
        EXPECT_THAT(window.log, ElementsAre("tray add: " + tip));
        EXPECT_EQ(shell.added.back().icon, icon);
        EXPECT_TRUE(tray.IconShown());
    };

    shell.taskbarMissing = true;
    shell.holdsIcon = false;
    window.lastSave = "Game 5.GM1";
    tray.RefreshTitles();
    tray.UpdateIcon();
    expectRetriedWith(StoredSaveTitle("Game 5.GM1"), kIconHandle);

    shell.taskbarMissing = true;
    shell.holdsIcon = false;
    tray.CaptureHalted();
    expectRetriedWith(HaltedTitle(), kHaltedIconHandle);
}

TEST_F(TitlesTray, TicksTryNothingBeforeTheSetUpOrAfterTheEnd) {
    shell.taskbarMissing = true;
    for (int i = 0; i < 30; ++i) {
        tray.OnTimer();
    }
    EXPECT_TRUE(shell.added.empty());
    tray.SetUpTray();
    tray.OnDestroy();
    const auto adds = shell.added.size();
    for (int i = 0; i < 30; ++i) {
        tray.OnTimer();
    }
    EXPECT_EQ(shell.added.size(), adds);
}

// A second start of the program asks this copy to show itself: the same
// steps as a press on the icon, taken also when the set-up never ran.
TEST(TitlesTrayShowRequest, IsTakenFromTheStartAndShowsRestoresAndBringsToFront) {
    RecordingWindow window;
    RecordingShell shell{window.log};
    TrayTitles tray{window, shell};
    EXPECT_THAT(window.log, ElementsAre("show request handler"));
    ASSERT_TRUE(shell.showRequestHandler);
    window.windowVisible = false;
    window.log.clear();
    shell.showRequestHandler();
    EXPECT_THAT(window.log, ElementsAre("window: shown", "restore", "front"));
    EXPECT_TRUE(window.windowVisible);
}

}  // namespace
}  // namespace morvasket

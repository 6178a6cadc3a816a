// The halt as the tray shows it: the capture cycle tells the tray when an
// error has halted it, before the error leaves the tick for the report, and
// only then; the error reported is the halt's own, also when the notice fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "CaptureCycleFixture.h"
#include "fakes/RecordingShell.h"
#include "platform/Errors.h"
#include "titles/Titles.h"
#include "titles/TrayTitles.h"

namespace morvasket {
namespace {

using testing::RecordingShell;

class CaptureHaltNotice : public testing::CaptureCycleFixture {
protected:
    CaptureHaltNotice() {
        tray.SetUpTray();
        window.log.clear();
    }

    // Raises the error of a failed tick at the moment the cycle reports it.
    std::string ReportedError() {
        try {
            window.Tick(noticed);
        } catch (const Error& e) {
            window.log.push_back("report: " + std::string(e.what()));
            return e.what();
        }
        ADD_FAILURE() << "the tick raised no error";
        return {};
    }

    std::size_t IndexOf(const std::string& entry) const {
        return static_cast<std::size_t>(std::find(window.log.begin(), window.log.end(), entry) - window.log.begin());
    }

    RecordingShell shell{window.log};
    TrayTitles tray{window, shell};
    CaptureCycle noticed{window,
                         system,
                         system,
                         unpacker,
                         DefaultCodePage(),
                         [this] { tray.RefreshTitles(); },
                         [this] { tray.CaptureHalted(); }};

    void StartAndSeeNoticed() {
        noticed.StartClick();
        window.Tick(noticed);
        ASSERT_TRUE(noticed.SavePending());
        window.log.clear();
    }
};

TEST_F(CaptureHaltNotice, AHaltMarksTheTrayBeforeTheErrorIsReported) {
    // The script unpacks nothing, and the scan finds no "temp.gm".
    system.scriptEnding = testing::FakeSystem::ScriptEnding::FailsToUnpack;
    StartAndSeeNoticed();
    const std::string message = ReportedError();
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(noticed.State(), CaptureState::Halted);

    const auto stopped = IndexOf("tray add: " + HaltedTitle());
    const auto report = IndexOf("report: " + message);
    ASSERT_LT(stopped, window.log.size()) << "the tray was not marked";
    EXPECT_LT(stopped, report) << "marked after the report";
    EXPECT_EQ(shell.title, HaltedTitle());
    EXPECT_EQ(shell.added.back().icon, RecordingShell::kHaltedIconHandle);
}

TEST_F(CaptureHaltNotice, AStoredSaveAndAQuietTickLeaveTheTrayAsItWas) {
    StartAndSeeNoticed();
    window.Tick(noticed);
    ASSERT_EQ(noticed.State(), CaptureState::Watching);
    EXPECT_EQ(shell.title, StoredSaveTitle(kArchiveName));
    window.Tick(noticed);  // detection: the game has not written again
    EXPECT_EQ(shell.title, StoredSaveTitle(kArchiveName));
    for (const TrayRecord& record : shell.added) {
        EXPECT_EQ(record.icon, RecordingShell::kIconHandle);
    }
}

TEST_F(CaptureHaltNotice, TheHaltsOwnErrorIsReportedWhenTheNoticeFails) {
    system.scriptEnding = testing::FakeSystem::ScriptEnding::FailsToUnpack;
    shell.addFails = true;
    StartAndSeeNoticed();
    const std::string message = ReportedError();
    EXPECT_EQ(message.rfind("Cannot open file ", 0), 0u) << "not the notice's failure: " << message;
    EXPECT_EQ(noticed.State(), CaptureState::Halted);
}

}  // namespace
}  // namespace morvasket

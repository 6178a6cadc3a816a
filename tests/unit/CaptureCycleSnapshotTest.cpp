// The settings of one capture: the source path, the prefix and the storage
// choice are taken when the save is first seen, and a Browse, typing in
// `Prefix` or a click on "Unpack saves" later in that cycle counts from the
// next one. Browse and the edition box are greyed out while a save is processed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CaptureCycleFixture.h"
#include "platform/Errors.h"

namespace morvasket::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// A moment of the cycle at which the player changes every setting at once.
struct ChangeMoment {
    const char* name;
    // True at the event pump (by its number and the status then) where the
    // change is made; never true for the change made between the two ticks.
    bool (*atPump)(int pump, const std::string& status);
};

bool NoPump(int, const std::string&) { return false; }
bool FirstPump(int pump, const std::string&) { return pump == 1; }
bool DuringTheScript(int pump, const std::string& status) { return pump > 1 && status == "unpacking...  "; }
bool DuringTheScan(int, const std::string& status) { return status == "searching for game date...  "; }
bool AfterResultSaving(int, const std::string& status) { return status == "result saving...  "; }

class CaptureCycleSnapshotTest : public CaptureCycleFixture, public ::testing::WithParamInterface<ChangeMoment> {
protected:
    static constexpr const char* kOther = "D:\\Other\\NEWGAME.GM2";

    void ChangeEverySetting() {
        window.sourcePath = kOther;
        window.prefix = "Typed";
        window.unpackSaves = true;
    }
};

TEST_P(CaptureCycleSnapshotTest, ChangesCountFromTheNextCycle) {
    const std::string otherSave = SaveData("other", 4);
    system.PutFile(kOther, otherSave);
    StartAndSee();
    bool changed = false;
    if (GetParam().atPump == NoPump) {
        ChangeEverySetting();  // during the settle period
        changed = true;
    }
    window.onPump = [&](int pump) {
        if (!changed && GetParam().atPump(pump, window.status)) {
            ChangeEverySetting();
            changed = true;
        }
    };
    Tick();
    ASSERT_TRUE(changed) << "the moment never came";

    // This cycle's save: the file seen, named with the prefix and stored in
    // the form chosen when it was seen.
    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), save);
    EXPECT_FALSE(system.HasFile(kSource));
    EXPECT_EQ(system.ContentOf(kOther), otherSave);

    // The next cycle takes the new choices: the look right after the store
    // finds the newly chosen file, which is taken after the quiet time.
    EXPECT_EQ(cycle.State(), CaptureState::Settling);
    window.onPump = nullptr;
    Tick();
    EXPECT_EQ(window.lastSave, "Typed 321 [5].GM2");
    EXPECT_EQ(system.ContentOf("D:\\Other\\Typed 321 [5].GM2"), "unpacked:" + otherSave);
    EXPECT_FALSE(system.HasFile(kOther));
}

INSTANTIATE_TEST_SUITE_P(Moments, CaptureCycleSnapshotTest,
                         ::testing::Values(ChangeMoment{"DuringTheSettlePeriod", NoPump},
                                           ChangeMoment{"AtTheFirstPump", FirstPump},
                                           ChangeMoment{"WhileTheScriptRuns", DuringTheScript},
                                           ChangeMoment{"DuringTheScan", DuringTheScan},
                                           ChangeMoment{"AfterResultSaving", AfterResultSaving}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's settings as the cycle reads them, and in which state.
class ReadCountingWindow : public ClockedWindow {
public:
    const CaptureCycle* cycle = nullptr;
    mutable std::vector<CaptureState> reads;
    std::string SourcePath() const override { return Read(ClockedWindow::SourcePath()); }
    std::string PrefixText() const override { return Read(ClockedWindow::PrefixText()); }
    bool UnpackSavesChecked() const override { return Read(ClockedWindow::UnpackSavesChecked()); }

private:
    template <typename Value>
    Value Read(Value value) const {
        reads.push_back(cycle->State());
        return value;
    }
};

TEST(CaptureCycleSettingsTest, OnlyTheDetectionTickReadsTheSettings) {
    ReadCountingWindow window;
    FakeSystem system(&window.log);
    window.clock = &system;
    window.executablePath = "C:\\Program Files\\Morvasket\\morvasket.exe";
    window.sourcePath = "C:\\Games\\AUTOSAVE.GM1";
    window.prefix = "Game";
    system.PutFile("C:\\Program Files\\Morvasket\\asc2exe.tmp", "gzip program");
    system.PutFile("C:\\Program Files\\Morvasket\\asc2bat.tmp", "unpack script");
    system.PutFile("C:\\Games\\AUTOSAVE.GM1", SaveData());
    CompanionUnpacker unpacker(window, system, DefaultCodePage());
    CaptureCycle cycle(window, system, system, unpacker, DefaultCodePage());
    window.cycle = &cycle;

    cycle.StartClick();
    window.reads.clear();  // Start reads the path and the prefix for its own checks
    window.Tick(cycle);
    EXPECT_EQ(window.reads.size(), 3u) << "the path, the prefix and the storage choice, once each";
    window.reads.clear();
    window.Tick(cycle);

    EXPECT_EQ(window.lastSave, "Game 321 [3].GM1");
    // Only the look that follows the store, for a save written meanwhile,
    // reads the path: the processing itself reads no setting.
    EXPECT_THAT(window.reads, ElementsAre(CaptureState::Watching));
}

// How a tick after the settle period ends, and what brings it there.
struct TickEnding {
    const char* name;
    void (*arrange)(FakeSystem& system, ClockedWindow& window);
    bool processes;  // false: the tick ends before it takes the save
    bool halts;
};

constexpr const char* kSourcePath = "C:\\Games\\Heroes3\\games\\AUTOSAVE.GM1";

const TickEnding kTickEndings[] = {
    {"Stored", [](FakeSystem&, ClockedWindow&) {}, true, false},
    {"Halted", [](FakeSystem& system, ClockedWindow&) { system.scriptStartFailure = "Access is denied.\r\n"; }, true,
     true},
    {"SourceGoneWhileHeld",
     [](FakeSystem& system, ClockedWindow& window) {
         system.HoldOpen(kSourcePath);
         window.onPump = [&system](int pump) {
             if (pump == 2) {
                 system.HoldOpen(kSourcePath, 0);
                 system.RemoveFile(kSourcePath);
             }
         };
     },
     true, false},
    {"UnpackGaveNothing", [](FakeSystem& system, ClockedWindow&) { system.unpack = [](const std::string&) { return std::string(); }; },
     true, false},
    {"SourceChangedDuringThePeriod",
     [](FakeSystem& system, ClockedWindow&) { system.PutFile(kSourcePath, SaveData("H3SVG", 5)); }, false, false},
    {"SourceGoneDuringThePeriod", [](FakeSystem& system, ClockedWindow&) { system.RemoveFile(kSourcePath); }, false,
     false},
};

class CaptureCycleSourceChoiceTest : public CaptureCycleFixture, public ::testing::WithParamInterface<TickEnding> {};

// Browse and the edition box stay usable while capture watches and settles,
// are greyed out for the whole processing tick, before its first event pump,
// and come back at its end, however it ends.
TEST_P(CaptureCycleSourceChoiceTest, IsGreyedOutExactlyWhileASaveIsProcessed) {
    ASSERT_STREQ(kSourcePath, kSource);
    StartAndSee();
    EXPECT_TRUE(window.sourceChoiceEnabled);
    GetParam().arrange(system, window);
    const auto userPump = window.onPump;
    std::vector<bool> enabledAtPumps;
    window.onPump = [&](int pump) {
        enabledAtPumps.push_back(window.sourceChoiceEnabled);
        if (userPump) {
            userPump(pump);
        }
    };

    if (GetParam().halts) {
        EXPECT_THROW(Tick(), Error);
    } else {
        Tick();
    }

    EXPECT_TRUE(window.sourceChoiceEnabled);
    EXPECT_THAT(enabledAtPumps, Not(Contains(true)));
    const auto changes = window.LogOf("source choice: ");
    if (!GetParam().processes) {
        EXPECT_THAT(changes, ElementsAre());
        return;
    }
    EXPECT_THAT(changes, ElementsAre("source choice: disabled", "source choice: enabled"));
    const auto disabled = std::find(window.log.begin(), window.log.end(), "source choice: disabled");
    EXPECT_LT(disabled - window.log.begin(), std::find(window.log.begin(), window.log.end(), "pump") - window.log.begin());
    // Back after the tick's last event pump; only the look for a save written
    // meanwhile may follow.
    const auto enabled = std::find(window.log.begin(), window.log.end(), "source choice: enabled");
    const auto lastPump = std::find(window.log.rbegin(), window.log.rend(), "pump");
    EXPECT_LT(window.log.rend() - lastPump - 1, enabled - window.log.begin());
    for (auto after = enabled + 1; after != window.log.end(); ++after) {
        EXPECT_TRUE(after->starts_with("record: ") || after->starts_with("list: ")) << *after;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, CaptureCycleSourceChoiceTest, ::testing::ValuesIn(kTickEndings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvasket::testing

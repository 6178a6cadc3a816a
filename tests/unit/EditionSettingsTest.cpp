// The edition settings over a fake store and the recording window: the
// start-up read, edition changes, Browse and the edition guard.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystem.h"
#include "fakes/RecordingWindow.h"
#include "platform/RegistryStore.h"
#include "settings/EditionSettings.h"

namespace morvasket {
namespace {

using testing::FakeRegistry;
using testing::FakeValue;
using testing::RecordingWindow;
using Log = std::vector<std::string>;

// The install folder ends with a separator, and the games folder is this text with "Games\\"
// added: "D:\\Games\\SoD\\Games\\", the folder in which kSoDFile lies.
const std::string kSoDInstall = "D:\\Games\\SoD\\";
const std::string k35Install = "C:\\WoG\\";
const std::string kSoDFile = "D:\\Games\\SoD\\Games\\AUTOSAVE.GM1";
const std::string k35File = "C:\\WoG\\Games\\autosave.gm2";

class EditionSettingsTest : public ::testing::Test {
protected:
    // The store is empty until a test calls this, so tests about missing keys or values leave it
    // out and set just what they need. It must run before StartUp, which does the reading.
    void StoreBothEditions() {
        registry.SetString(EditionKeySoD, AppPathValue, kSoDInstall);
        registry.SetString(EditionKey35, AppPathValue, k35Install);
        registry.SetString(EditionKeySoD, LastNameValue, kSoDFile);
        registry.SetString(EditionKey35, LastNameValue, k35File);
    }

    // What the window's creation handler runs.
    void StartUp() {
        // Neither call selects an item: the box stays at index -1, which counts as SoD, until a
        // test changes it.
        settings.ReadGamesFolders();
        settings.ReadRememberedFile();
    }

    // The user picks an item from the box's list.
    void Pick(int index) {
        // Index and text are set together, as a real choice would do: the change handler goes by
        // the index, the guard by the text. Setting the fields raises no event, so the handler is
        // called by hand. The index must be that of an existing item; tests that want no selection
        // set the fields themselves.
        window.editionIndex = index;
        window.editionText = window.editionItems[static_cast<std::size_t>(index)];
        settings.H3_VersionChange();
    }

    // This only prepares the dialog's answer. The test calls BitFileClick itself, and the answer
    // stays for later clicks until it is replaced.
    void ChooseInDialog(const std::string& path) {
        window.dialogConfirms = true;
        window.dialogFileName = path;
    }

    RecordingWindow window;
    FakeRegistry registry;
    // The settings choose files anywhere: every folder is there but those a
    // test takes away.
    testing::FakeSystem system{testing::FakeSystem::EveryFolderThere{}};
    // It must stay below the three members it is built from, as members are constructed in the
    // order of their declaration.
    EditionSettings settings{window, registry, system};
};

TEST_F(EditionSettingsTest, StartUpShowsTheFileRememberedForSoDWhileTheBoxShowsThe35Item) {
    StoreBothEditions();
    StartUp();

    EXPECT_EQ(window.sourcePath, kSoDFile);
    EXPECT_EQ(window.editionIndex, -1);
    EXPECT_EQ(window.editionText, "Heroes 3.5: TE or WoG");
    EXPECT_EQ(settings.GamesDirSoD(), kSoDInstall + "Games\\");
    EXPECT_EQ(settings.GamesDir35(), k35Install + "Games\\");
    // Each read is one use of its own: one key opened for reading, closed, released.
    const Log expected{"access", "open for reading: " + std::string(EditionKeySoD), "read: AppPath", "close", "release",
                       "access", "open for reading: " + std::string(EditionKey35),  "read: AppPath", "close", "release",
                       "access", "open for reading: " + std::string(EditionKeySoD), "read: MorvasketLastName", "close",
                       "release"};
    EXPECT_EQ(registry.log, expected);
    EXPECT_EQ(window.LogOf("select"), Log{});
}

// `store` is run once for each edition's key, so both editions must give the same `gamesDir`. A
// case that stores nothing stands for a missing key.
struct InstallCase {
    const char* name;
    std::function<void(FakeRegistry&, const std::string& key)> store;
    const char* gamesDir;
};

// Test listings show the case by its name.
void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class GamesFolderCases : public EditionSettingsTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(GamesFolderCases, JoinTheInstallFolderAndGamesAsTheyAre) {
    GetParam().store(registry, EditionKeySoD);
    GetParam().store(registry, EditionKey35);
    settings.ReadGamesFolders();
    // The two parts are joined with no separator put in or taken out: "D:\\Games\\H3" and
    // "Games\\" give "D:\\Games\\H3Games\\". Where nothing is stored the first part is empty,
    // which leaves the relative "Games\\".
    EXPECT_EQ(settings.GamesDirSoD(), GetParam().gamesDir);
    EXPECT_EQ(settings.GamesDir35(), GetParam().gamesDir);
}

INSTANTIATE_TEST_SUITE_P(
    AppPath, GamesFolderCases,
    ::testing::Values(
        InstallCase{"WithTrailingSeparator",
                    [](FakeRegistry& r, const std::string& k) { r.SetString(k, AppPathValue, "D:\\Games\\H3\\"); },
                    "D:\\Games\\H3\\Games\\"},
        InstallCase{"WithoutTrailingSeparator",
                    [](FakeRegistry& r, const std::string& k) { r.SetString(k, AppPathValue, "D:\\Games\\H3"); },
                    "D:\\Games\\H3Games\\"},
        InstallCase{"MissingValue",
                    [](FakeRegistry& r, const std::string& k) { r.SetString(k, "Other", "D:\\H3\\"); }, "Games\\"},
        InstallCase{"MissingKey", [](FakeRegistry&, const std::string&) {}, "Games\\"},
        InstallCase{"EmptyString", [](FakeRegistry& r, const std::string& k) { r.SetString(k, AppPathValue, ""); },
                    "Games\\"},
        InstallCase{"NoData",
                    [](FakeRegistry& r, const std::string& k) {
                        // A value of zero length reads as an empty string whatever its type. The
                        // type is refused only when there is data, so this case raises no error
                        // although its kind is Other.
                        r.SetValue(k, AppPathValue, FakeValue{RegistryDataKind::Other, ""});
                    },
                    "Games\\"},
        InstallCase{"StringWithoutItsZero",
                    [](FakeRegistry& r, const std::string& k) {
                        // The stored bytes end without a zero, and the read must then end with the
                        // data and still give the whole path.
                        r.SetValue(k, AppPathValue, FakeValue{RegistryDataKind::String, "E:\\H3\\"});
                    },
                    "E:\\H3\\Games\\"},
        InstallCase{"ExpandStringAsStored",
                    [](FakeRegistry& r, const std::string& k) {
                        // The variable stays as text in the result: the read does not replace
                        // %ProgramFiles% with a folder.
                        r.SetValue(k, AppPathValue, FakeValue{RegistryDataKind::String, "%ProgramFiles%\\H3\\\0"});
                    },
                    "%ProgramFiles%\\H3\\Games\\"}),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

TEST_F(EditionSettingsTest, EachEditionGetsItsOwnInstallFolder) {
    registry.SetString(EditionKeySoD, AppPathValue, kSoDInstall);
    settings.ReadGamesFolders();
    EXPECT_EQ(settings.GamesDirSoD(), kSoDInstall + "Games\\");
    // With no 3.5 key the folder falls back to "Games\\" alone; it must not take over the SoD
    // folder read just before.
    EXPECT_EQ(settings.GamesDir35(), "Games\\");
}

TEST_F(EditionSettingsTest, AChangeShowsTheFileOfTheEditionNowChosen) {
    StoreBothEditions();
    StartUp();

    Pick(0);  // from no item to the first: the 3.5 edition
    EXPECT_EQ(window.sourcePath, k35File);
    Pick(1);
    EXPECT_EQ(window.sourcePath, kSoDFile);

    // Typing that leaves no item selected is the SoD edition.
    window.editionIndex = -1;
    window.editionText = "Heroes 3.5: TE or WoG!";
    // The text is close to the 3.5 item, but the handler looks only at the index, which is -1.
    // Putting the box back on an item is the work of the guard in OnTimer, not of this handler.
    settings.H3_VersionChange();
    EXPECT_EQ(window.sourcePath, kSoDFile);
    EXPECT_EQ(registry.liveAccesses, 0);
}

TEST_F(EditionSettingsTest, AChangeToAnEditionWithNothingRememberedEmptiesTheFilename) {
    registry.SetString(EditionKeySoD, LastNameValue, kSoDFile);
    StartUp();
    ASSERT_EQ(window.sourcePath, kSoDFile);
    Pick(0);  // no key for 3.5 at all
    EXPECT_EQ(window.sourcePath, "");

    registry.SetString(EditionKey35, AppPathValue, k35Install);  // the key, without the value
    // Going back to SoD fills the filename again. Without this step it would still be empty from
    // the first check, and the second check would pass even if the handler did nothing.
    Pick(1);
    Pick(0);
    EXPECT_EQ(window.sourcePath, "");
}

TEST_F(EditionSettingsTest, BrowseBeforeAnyChoiceUsesTheSoDFolderAndKey) {
    StoreBothEditions();
    StartUp();
    // Clearing the log after the start leaves only what Browse does, so the comparison below also
    // proves that Browse reads nothing: it opens the key once, for writing.
    registry.log.clear();
    ChooseInDialog("E:\\Saves\\autosave.gm1");

    settings.BitFileClick();

    EXPECT_EQ(window.dialogInitialFolder, kSoDInstall + "Games\\");
    EXPECT_EQ(window.sourcePath, "E:\\Saves\\autosave.gm1");
    // The folder is the chosen path up to and including its last separator. It replaces the folder
    // of the edition in use only, and just for this run: the write below stores the file name, not
    // AppPath.
    EXPECT_EQ(settings.GamesDirSoD(), "E:\\Saves\\");
    EXPECT_EQ(settings.GamesDir35(), k35Install + "Games\\");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), "E:\\Saves\\autosave.gm1");
    EXPECT_EQ(registry.StringAt(EditionKey35, LastNameValue), k35File);
    const Log expected{"access", "open for writing: " + std::string(EditionKeySoD),
                       "write: MorvasketLastName = E:\\Saves\\autosave.gm1", "close", "release"};
    EXPECT_EQ(registry.log, expected);
    // Stored with its one terminating zero, as REG_SZ.
    EXPECT_EQ(registry.keys[EditionKeySoD][LastNameValue].data, std::string("E:\\Saves\\autosave.gm1") + '\0');
}

TEST_F(EditionSettingsTest, BrowseFor35CreatesItsKeyAndLeavesSoDAlone) {
    registry.SetString(EditionKeySoD, LastNameValue, kSoDFile);
    StartUp();
    Pick(0);
    ChooseInDialog("F:\\new\\save.gm1");  // a name typed into the dialog, not on disk

    settings.BitFileClick();

    // 3.5 has no AppPath here, so its folder is the bare "Games\\" read at the start.
    EXPECT_EQ(window.dialogInitialFolder, "Games\\");
    EXPECT_EQ(window.sourcePath, "F:\\new\\save.gm1");
    EXPECT_EQ(settings.GamesDir35(), "F:\\new\\");
    EXPECT_EQ(settings.GamesDirSoD(), "Games\\");
    // There was no 3.5 key before; opening it for writing creates it.
    EXPECT_EQ(registry.StringAt(EditionKey35, LastNameValue), "F:\\new\\save.gm1");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kSoDFile);

    // The next start shows the SoD file again, whichever edition was used last.
    RecordingWindow next;
    // A new window starts with no item selected, so the restart reads the SoD key even though the
    // last Browse was for 3.5.
    EditionSettings restarted(next, registry, system);
    restarted.ReadGamesFolders();
    restarted.ReadRememberedFile();
    EXPECT_EQ(next.sourcePath, kSoDFile);
}

TEST_F(EditionSettingsTest, AFileInADriveRootMakesTheRootTheGamesFolder) {
    StartUp();
    ChooseInDialog("D:\\save.gm1");
    settings.BitFileClick();
    EXPECT_EQ(settings.GamesDirSoD(), "D:\\");

    // With no backslash in the path, the folder ends after the drive's colon: "D:save.gm1" gives
    // "D:", with no separator added, since "D:\\" would be another folder.
    ChooseInDialog("D:save.gm1");
    settings.BitFileClick();
    EXPECT_EQ(settings.GamesDirSoD(), "D:");
    EXPECT_EQ(window.dialogInitialFolder, "D:\\");  // the folder of the choice before
}

TEST_F(EditionSettingsTest, CancellingTheDialogChangesNothing) {
    StoreBothEditions();
    StartUp();
    registry.log.clear();
    window.log.clear();
    window.dialogConfirms = false;
    // A file name is there although the dialog was cancelled, so the test fails if the handler
    // goes by the name instead of the dialog's answer.
    window.dialogFileName = "E:\\Saves\\other.gm1";

    settings.BitFileClick();

    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(window.log, (Log{"dialog folder: " + kSoDInstall + "Games\\", "dialog"}));
    EXPECT_EQ(window.sourcePath, kSoDFile);
    EXPECT_EQ(settings.GamesDirSoD(), kSoDInstall + "Games\\");
    EXPECT_EQ(settings.GamesDir35(), k35Install + "Games\\");
    EXPECT_EQ(registry.log, Log{});
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kSoDFile);
}

TEST_F(EditionSettingsTest, TheEditionIsTakenAgainAfterTheDialog) {
    StoreBothEditions();
    StartUp();
    // Text typed a moment before Browse that matches no item; the guard's tick
    // comes while the dialog is open and selects the first item.
    window.editionText = "Heroes 3.5: TE or WoG?";
    // The tick runs inside the dialog call, between the two moments at which BitFileClick takes
    // the edition. The index is -1 when the folder is chosen and 0 when the file is stored. An
    // edition kept from before the dialog would write this file to the SoD key.
    window.onDialog = [this] { settings.OnTimer(); };
    ChooseInDialog("G:\\h3\\autosave.gm1");

    settings.BitFileClick();

    EXPECT_EQ(window.dialogInitialFolder, kSoDInstall + "Games\\");  // taken before: SoD
    EXPECT_EQ(window.editionIndex, 0);
    EXPECT_EQ(settings.GamesDir35(), "G:\\h3\\");                      // taken after: 3.5
    EXPECT_EQ(settings.GamesDirSoD(), kSoDInstall + "Games\\");
    EXPECT_EQ(registry.StringAt(EditionKey35, LastNameValue), "G:\\h3\\autosave.gm1");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kSoDFile);
}

// A code page in which 0x81 starts a double-byte character.
class LeadByte81 final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override { return byte == 0x81; }
};

TEST_F(EditionSettingsTest, TheChosenFilesFolderFollowsTheCodePage) {
    LeadByte81 codePage;
    // The code page is passed in here, while the fixture's settings use the default one. It is
    // declared first so that it outlives the object using it.
    EditionSettings doubleByte(window, registry, system, codePage);
    ChooseInDialog("C:\\x\x81\\y.gm1");  // "\x81\\" is one character
    doubleByte.BitFileClick();
    // A search byte by byte would stop at the backslash after 0x81 and give "C:\\x\x81\\". Here
    // that backslash is the second half of a character, so the last real separator is the one
    // after the drive.
    EXPECT_EQ(doubleByte.GamesDirSoD(), "C:\\");
}

// `text` and `index` are the box's state before the tick, and `selectsFirst` tells whether the
// guard must act. When it must not, both have to come out unchanged.
struct GuardCase {
    const char* name;
    const char* text;
    int index;
    bool selectsFirst;
};

// Test listings show the case by its name.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class EditionGuardCases : public EditionSettingsTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(EditionGuardCases, PutsTheBoxBackOnItsFirstItemOnlyWhenNoItemMatches) {
    const auto& c = GetParam();
    // The filename is set directly, with no start before it, so the registry log is empty and any
    // read the guard caused would show up at the end.
    window.sourcePath = kSoDFile;
    window.editionText = c.text;
    window.editionIndex = c.index;

    settings.OnTimer();  // the next tick

    if (c.selectsFirst) {
        EXPECT_EQ(window.LogOf("select"), Log{"select: 0"});
        EXPECT_EQ(window.editionIndex, 0);
        EXPECT_EQ(window.editionText, "Heroes 3.5: TE or WoG");
    } else {
        EXPECT_EQ(window.LogOf("select"), Log{});
        EXPECT_EQ(window.editionIndex, c.index);
        EXPECT_EQ(window.editionText, c.text);
    }
    // The guard raises no change event: nothing is read again.
    EXPECT_EQ(window.sourcePath, kSoDFile);
    EXPECT_EQ(registry.log, Log{});
}

// Only the text decides, compared as a whole and without regard to case. A text equal to either
// item passes even if the index disagrees, as in StartState, where the index is -1. One letter too
// many, a mere beginning of an item or an empty text sends the box to its first item.
INSTANTIATE_TEST_SUITE_P(
    Box, EditionGuardCases,
    ::testing::Values(GuardCase{"StartState", "Heroes 3.5: TE or WoG", -1, false},
                      GuardCase{"SecondItemSelected", "Heroes III: SoD or other", 1, false},
                      GuardCase{"FirstItemTextWithSecondSelected", "Heroes 3.5: TE or WoG", 1, false},
                      GuardCase{"OtherCase", "heroes iii: SOD OR OTHER", 1, false},
                      GuardCase{"TypedPastAnItem", "Heroes 3.5: TE or WoGx", -1, true},
                      GuardCase{"Empty", "", -1, true},
                      GuardCase{"PrefixOfAnItem", "Heroes III", -1, true}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST_F(EditionSettingsTest, TheGuardSelectsTheFirstItemEvenWhenItIsSelectedAlready) {
    // The index already points at the first item, yet the guard must still ask for the selection,
    // because it judges the text alone.
    window.editionIndex = 0;
    window.editionText = "Heroes 3.5x";
    settings.OnTimer();
    // Selecting the selected item shows nothing new: the text stays.
    EXPECT_EQ(window.LogOf("select"), Log{"select: 0"});
    EXPECT_EQ(window.editionText, "Heroes 3.5x");
}

TEST_F(EditionSettingsTest, AfterTheGuardBrowseUsesThe35FolderAndKey) {
    StoreBothEditions();
    StartUp();
    window.editionText = "Heroes 3.5: TE or WoGx";
    // The text matches no item and the index is still -1, so this change reads the SoD file. The
    // tick that follows moves the index to 0 without a change event, which leaves the SoD file
    // shown while the edition is already 3.5.
    settings.H3_VersionChange();  // no item selected: the SoD file
    ASSERT_EQ(window.sourcePath, kSoDFile);

    settings.OnTimer();
    EXPECT_EQ(window.sourcePath, kSoDFile);

    ChooseInDialog("C:\\WoG\\Games\\quick.gm1");
    // From here the index is 0, so both the folder of the dialog and the key written belong to
    // 3.5, whatever file was shown before.
    settings.BitFileClick();
    EXPECT_EQ(window.dialogInitialFolder, k35Install + "Games\\");
    EXPECT_EQ(registry.StringAt(EditionKey35, LastNameValue), "C:\\WoG\\Games\\quick.gm1");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kSoDFile);
}

}  // namespace
}  // namespace morvasket

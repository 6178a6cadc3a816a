// Browse into a folder whose saves Windows redirects to a twin in the virtual
// store: a program that is not virtualized (the 64-bit one, or one run as
// administrator) never sees the game's new saves there, and says so; the
// choice stands all the same.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystem.h"
#include "fakes/RecordingWindow.h"
#include "platform/Errors.h"
#include "settings/EditionSettings.h"
#include "support/ErrorMessageOf.h"

namespace morvasket {
namespace {

using testing::FakeRegistry;
using testing::FakeSystem;
using testing::RecordingWindow;

// Each folder constant ends in a backslash, because the tests append file names to it directly.
const std::string kStore = "C:\\Users\\anna\\AppData\\Local\\VirtualStore\\";
const std::string kFolder = "C:\\Program Files (x86)\\3DO\\Heroes 3\\Games\\";
// The twin's path is the store's path followed by the folder's path without its drive, so
// "C:\Program Files (x86)\..." becomes kStore + "Program Files (x86)\...". A change to kFolder
// must be repeated here.
const std::string kTwin = kStore + "Program Files (x86)\\3DO\\Heroes 3\\Games\\";
const std::string kChosen = kFolder + "AUTOSAVE.GM1";

// The tests compare the whole text, so a change of the program's wording must be made here too.
// chosen is the save file's full path, twin a folder with its closing backslash.
std::string TwinWarning(const std::string& chosen, const std::string& twin) {
    return "warning: Windows redirects what the game writes in the folder of \"" + chosen + "\" to its twin \"" +
           twin +
           "\", which holds newer saves: the game writes its saves there, and this Morvasket, as the 64-bit "
           "program or run as administrator, does not see them and would never capture one. Choose the save file "
           "in \"" + twin + "\" instead, or use the 32-bit Morvasket started normally (not as administrator).";
}

using Files = std::vector<std::pair<const char*, std::uint64_t>>;  // name, last written

struct TwinCase {
    const char* name;
    bool virtualized;
    Files inTwin;
    Files inFolder;
    bool warns;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TwinCase.
void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.name; }

class BrowseVirtualStoreTest : public ::testing::Test {
protected:
    // The body runs after settings has been built, so these values take effect only because they
    // are read later, at the click. A test may therefore still change them before calling
    // BitFileClick.
    BrowseVirtualStoreTest() {
        system.virtualStoreFolder = kStore;
        window.dialogConfirms = true;
        window.dialogFileName = kChosen;
    }

    // Every file gets the same data, so only names and stamps can tell the cases apart. An empty
    // list puts nothing, which is how NoTwin leaves the twin without files.
    void Put(const std::string& folder, const Files& files) {
        for (const auto& [name, stamp] : files) {
            system.PutFile(folder + name, "save data");
            system.SetLastWrite(folder + name, stamp);
        }
    }

    RecordingWindow window;
    FakeRegistry registry;
    FakeSystem system{FakeSystem::EveryFolderThere{}};
    // Members are built in the order of declaration and destroyed in reverse, so settings must
    // stay below the three fakes it is given.
    EditionSettings settings{window, registry, system};
};

class BrowseVirtualStoreCases : public BrowseVirtualStoreTest, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(BrowseVirtualStoreCases, WarnsOnlyOfNewerSavesThatThisProcessCannotSee) {
    system.virtualized = GetParam().virtualized;
    Put(kTwin, GetParam().inTwin);
    Put(kFolder, GetParam().inFolder);

    settings.BitFileClick();

    // Comparing the whole list also catches a warning given twice.
    EXPECT_EQ(window.LogOf("warning: "),
              GetParam().warns ? std::vector<std::string>{TwinWarning(kChosen, kTwin)} : std::vector<std::string>{});
    // The choice stands either way: shown, and remembered for the edition.
    EXPECT_EQ(window.sourcePath, kChosen);
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kChosen);
    EXPECT_EQ(settings.GamesDirSoD(), kFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, BrowseVirtualStoreCases,
    ::testing::Values(
        TwinCase{"TwinHasNewerAutosave", false, {{"AUTOSAVE.GM1", 200}}, {{"AUTOSAVE.GM1", 100}}, true},
        TwinCase{"FolderHasNoSave", false, {{"AUTOSAVE.GM1", 200}}, {{"readme.txt", 900}}, true},
        TwinCase{"TwinHasNewerCampaignSave", false, {{"hero.cgm", 300}, {"AUTOSAVE.GM1", 50}},
                 {{"AUTOSAVE.GM1", 100}}, true},
        TwinCase{"FolderNewer", false, {{"AUTOSAVE.GM1", 100}}, {{"AUTOSAVE.GM1", 200}}, false},
        TwinCase{"FolderAsNew", false, {{"AUTOSAVE.GM1", 200}}, {{"AUTOSAVE.GM1", 200}}, false},
        TwinCase{"FolderNewestIsAnotherSave", false, {{"AUTOSAVE.GM1", 200}},
                 {{"AUTOSAVE.GM1", 100}, {"MYGAME.GM4", 300}}, false},
        TwinCase{"TwinHasOnlyOtherFiles", false, {{"temp.gz", 900}, {"gzip.exe", 900}, {"AUTOSAVE.GM9", 900}},
                 {{"AUTOSAVE.GM1", 100}}, false},
        TwinCase{"NoTwin", false, {}, {{"AUTOSAVE.GM1", 100}}, false},
        // A virtualized program sees the twin's saves in the folder and captures them.
        TwinCase{"Virtualized", true, {{"AUTOSAVE.GM1", 200}}, {{"AUTOSAVE.GM1", 100}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseVirtualStoreTest, FolderOutsideAnyDriveHasNoTwin) {
    const std::string network = "\\\\server\\games\\AUTOSAVE.GM1";
    window.dialogFileName = network;
    // A save lies where the twin would be if the leading backslashes were merely dropped, so such
    // a mapping would show up as a warning.
    Put(kStore + "server\\games\\", {{"AUTOSAVE.GM1", 200}});

    settings.BitFileClick();

    EXPECT_EQ(window.LogOf("warning: "), std::vector<std::string>{});
    EXPECT_EQ(window.sourcePath, network);
}

TEST_F(BrowseVirtualStoreTest, WithoutTheStoresFolderNothingIsLookedAt) {
    system.virtualStoreFolder.clear();
    // The newer save is there to be found, so the silence comes from the empty store path alone.
    Put(kTwin, {{"AUTOSAVE.GM1", 200}});

    settings.BitFileClick();

    EXPECT_EQ(window.LogOf("warning: "), std::vector<std::string>{});
    // Only the chosen folder itself is asked after.
    EXPECT_EQ(system.ownLog, std::vector<std::string>{"folder exists: " + kFolder});
}

// The 64-bit program of a standard user may write nothing under the machine's
// registry root: the warning comes first, and the store's error after it.
TEST_F(BrowseVirtualStoreTest, WarningComesBeforeTheStoresErrorAndTheChoiceStands) {
    registry.denyWrites = true;
    Put(kTwin, {{"AUTOSAVE.GM1", 200}});

    // Catching the error here lets the checks below see what was done before it was thrown.
    const std::string error = testing::ErrorMessageOf<RegistryError>([&] { settings.BitFileClick(); });

    EXPECT_EQ(error, FailedToSetDataText(LastNameValue));
    EXPECT_EQ(window.LogOf("warning: "), std::vector<std::string>{TwinWarning(kChosen, kTwin)});
    EXPECT_EQ(window.sourcePath, kChosen);
}

TEST_F(BrowseVirtualStoreTest, CancelledDialogLooksAtNothing) {
    // The file name and a newer twin save remain set, so only the cancelling can keep the warning
    // away.
    window.dialogConfirms = false;
    Put(kTwin, {{"AUTOSAVE.GM1", 200}});

    settings.BitFileClick();

    EXPECT_EQ(window.LogOf("warning: "), std::vector<std::string>{});
    // Not even the existence of the chosen folder is asked after, unlike on a confirmed choice.
    EXPECT_EQ(system.ownLog, std::vector<std::string>{});
}

}  // namespace
}  // namespace morvasket

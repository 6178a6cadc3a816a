// Paths that the system's code page could not hold, as they reach the
// settings: a folder or file name in another script comes back from the open
// dialog and from the registry with "?" in place of its characters. Such a
// path is refused where it enters, with an error that names it, and changes
// nothing that could make capture watch a file it can never find.
#include <gtest/gtest.h>

#include <string>

#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystem.h"
#include "fakes/RecordingWindow.h"
#include "platform/PathText.h"
#include "settings/EditionSettings.h"
#include "support/ErrorMessageOf.h"
#include "support/RefusalTexts.h"

namespace morvasket {
namespace {

using testing::ErrorMessageOf;
using testing::FakeRegistry;
using testing::RecordingWindow;

const std::string kSoDFile = "D:\\SoD\\Games\\AUTOSAVE.GM1";
const std::string k35File = "C:\\WoG\\Games\\autosave.gm2";
// "C:\Игры\Heroes3\Games\AUTOSAVE.GM1" as an English system gives it.
const std::string kLostFile = "C:\\????\\Heroes3\\Games\\AUTOSAVE.GM1";

class EditionSettingsCodePage : public ::testing::Test {
protected:
    EditionSettingsCodePage() {
        registry.SetString(EditionKeySoD, AppPathValue, "D:\\SoD\\");
        registry.SetString(EditionKey35, AppPathValue, "C:\\WoG\\");
        registry.SetString(EditionKeySoD, LastNameValue, kSoDFile);
        registry.SetString(EditionKey35, LastNameValue, k35File);
    }

    RecordingWindow window;
    FakeRegistry registry;
    // The settings choose files anywhere: every folder is there but those a
    // test takes away.
    testing::FakeSystem system{testing::FakeSystem::EveryFolderThere{}};
    EditionSettings settings{window, registry, system};
};

TEST_F(EditionSettingsCodePage, BrowseRefusesTheChosenFileAndChangesNothing) {
    settings.ReadGamesFolders();
    settings.ReadRememberedFile();
    registry.log.clear();
    window.log.clear();
    window.dialogConfirms = true;
    window.dialogFileName = kLostFile;

    const std::string message = ErrorMessageOf<LostInCodePageError>([&] { settings.BitFileClick(); });

    EXPECT_EQ(message.rfind("Cannot use the chosen file \"" + kLostFile + "\": ", 0), 0u) << message;
    EXPECT_NE(message.find("\"?\""), std::string::npos) << "says what the question marks are: " << message;
    EXPECT_NE(message.find("Language for non-Unicode programs"), std::string::npos) << message;
    EXPECT_EQ(window.sourcePath, kSoDFile);
    EXPECT_EQ(window.LogOf("filename"), std::vector<std::string>{});
    EXPECT_EQ(settings.GamesDirSoD(), "D:\\SoD\\Games\\");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kSoDFile);
    EXPECT_EQ(registry.log, std::vector<std::string>{}) << "no registry use at all";

    // The next choice, a path the code page holds, is taken as usual.
    window.dialogFileName = "E:\\Saves\\AUTOSAVE.GM1";
    settings.BitFileClick();
    EXPECT_EQ(window.sourcePath, "E:\\Saves\\AUTOSAVE.GM1");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), "E:\\Saves\\AUTOSAVE.GM1");
}

// "C:\Gry\Łódź\AUTOSAVE.GM1" as code page 1252 gives it: the letters it
// lacks become their nearest ("Ł" "L", "ź" "z"), with no "?" to tell, and
// the folder so named does not exist.
const std::string kBestFitFolder = "C:\\Gry\\L\xF3" "dz\\";

TEST_F(EditionSettingsCodePage, BrowseRefusesAFileWhoseFolderIsNotThereAndChangesNothing) {
    settings.ReadGamesFolders();
    settings.ReadRememberedFile();
    registry.log.clear();
    window.log.clear();
    system.missingFolders.insert(kBestFitFolder);
    window.dialogConfirms = true;
    window.dialogFileName = kBestFitFolder + "AUTOSAVE.GM1";

    const std::string message = ErrorMessageOf<Error>([&] { settings.BitFileClick(); });

    EXPECT_EQ(message, testing::MissingChosenFolderMessage(kBestFitFolder + "AUTOSAVE.GM1", kBestFitFolder));
    EXPECT_EQ(system.foldersAsked, std::vector<std::string>{kBestFitFolder});
    EXPECT_EQ(window.sourcePath, kSoDFile);
    EXPECT_EQ(window.LogOf("filename"), std::vector<std::string>{});
    EXPECT_EQ(settings.GamesDirSoD(), "D:\\SoD\\Games\\");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kSoDFile);
    EXPECT_EQ(registry.log, std::vector<std::string>{}) << "no registry use at all";

    // A file of a folder that is there, even one not yet written, is taken.
    window.dialogFileName = "E:\\Saves\\NOT YET.GM1";
    settings.BitFileClick();
    EXPECT_EQ(system.foldersAsked.back(), "E:\\Saves\\");
    EXPECT_EQ(window.sourcePath, "E:\\Saves\\NOT YET.GM1");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), "E:\\Saves\\NOT YET.GM1");
}

// The remembered file is not refused for its folder: a folder on a drive not
// there yet (a USB disk) may come back, and Start tells when it is missing.
TEST_F(EditionSettingsCodePage, ARememberedFileOfAFolderThatIsNotThereIsShownAsItIs) {
    registry.SetString(EditionKeySoD, LastNameValue, kBestFitFolder + "AUTOSAVE.GM1");
    system.missingFolders.insert(kBestFitFolder);
    settings.ReadGamesFolders();
    settings.ReadRememberedFile();
    EXPECT_EQ(window.sourcePath, kBestFitFolder + "AUTOSAVE.GM1");
    EXPECT_TRUE(system.foldersAsked.empty());
}

TEST_F(EditionSettingsCodePage, ARememberedFileIsRefusedAtStartWithTheFoldersRead) {
    registry.SetString(EditionKeySoD, LastNameValue, kLostFile);
    settings.ReadGamesFolders();

    const std::string message = ErrorMessageOf<LostInCodePageError>([&] { settings.ReadRememberedFile(); });

    EXPECT_EQ(message.rfind("Cannot use the remembered file \"" + kLostFile + "\": ", 0), 0u) << message;
    EXPECT_NE(message.find("Browse to the save file again"), std::string::npos) << message;
    EXPECT_EQ(window.sourcePath, "");
    EXPECT_EQ(settings.GamesDirSoD(), "D:\\SoD\\Games\\");
    EXPECT_EQ(settings.GamesDir35(), "C:\\WoG\\Games\\");
    EXPECT_EQ(registry.StringAt(EditionKeySoD, LastNameValue), kLostFile) << "the store is left as it is";
    EXPECT_EQ(registry.liveAccesses, 0);
}

// Changing to an edition whose file is refused leaves no file shown, so the
// other edition's file is never taken for this one's.
TEST_F(EditionSettingsCodePage, AChangeToAnEditionWithARefusedFileEmptiesTheFilename) {
    registry.SetString(EditionKey35, LastNameValue, kLostFile);
    settings.ReadGamesFolders();
    settings.ReadRememberedFile();
    ASSERT_EQ(window.sourcePath, kSoDFile);

    window.editionIndex = 0;
    EXPECT_THROW(settings.H3_VersionChange(), LostInCodePageError);
    EXPECT_EQ(window.sourcePath, "");

    window.editionIndex = 1;
    settings.H3_VersionChange();
    EXPECT_EQ(window.sourcePath, kSoDFile);
}

}  // namespace
}  // namespace morvasket

// The settings' handlers. An error from the store ends the handler where it is
// raised: the steps before it stay done and none after it runs. A path that the
// system's code page could not hold, or a chosen file whose folder is not
// there, is refused where it enters: it could only ever name a file that
// capture never finds.
#include "settings/EditionSettings.h"

#include <optional>
#include <vector>

#include "platform/PathText.h"
#include "platform/RegistryStore.h"
#include "platform/SystemOps.h"
#include "platform/VirtualStore.h"
#include "settings/SaveFileNames.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

// When the newest of the game's saves among `files` was written; none when
// there is no save.
std::optional<std::uint64_t> NewestSave(const std::vector<FolderEntry>& files) {
    std::optional<std::uint64_t> newest;
    for (const FolderEntry& file : files) {
        if (IsSaveFileName(file.name) && (!newest || file.lastWrite > *newest)) {
            newest = file.lastWrite;
        }
    }
    return newest;
}

std::string VirtualStoreTwinMessage(const std::string& chosen, const std::string& twin) {
    return FormatText(TextId::VirtualStoreTwin, {chosen, twin});
}

}  // namespace

EditionSettings::EditionSettings(WindowOps& window, RegistryStore& registry, SystemOps& system,
                                 const CodePage& codePage)
    : window_(window), registry_(registry), system_(system), codePage_(codePage) {}

Edition EditionSettings::CurrentEdition() const { return EditionOfItemIndex(window_.EditionItemIndex()); }

std::string& EditionSettings::GamesDir(Edition edition) {
    return edition == Edition::Edition35 ? gamesDir35_ : gamesDirSoD_;
}

std::string EditionSettings::ReadValue(const char* key, const char* valueName) {
    const auto access = registry_.CreateAccess();
    access->OpenKey(key, KeyOpening::ExistingForReading);
    std::string text = access->ReadString(valueName);
    access->CloseKey();
    return text;
}

void EditionSettings::ReadGamesFolders() {
    // The SoD edition first: when its read fails, neither folder is set.
    gamesDirSoD_ = ReadValue(EditionKeySoD, AppPathValue) + GamesSubfolder;
    gamesDir35_ = ReadValue(EditionKey35, AppPathValue) + GamesSubfolder;
}

void EditionSettings::ReadRememberedFile() {
    const std::string remembered = ReadValue(EditionKey(CurrentEdition()), LastNameValue);
    // Refused, `filename` is left empty, as for an edition with no file
    // remembered: it never shows another edition's file as this one's.
    window_.SetSourcePath(LostInCodePage(remembered) ? std::string() : remembered);
    RefuseLostInCodePage(PathOrigin::RememberedFile, remembered);
}

void EditionSettings::H3_VersionChange() { ReadRememberedFile(); }

void EditionSettings::BitFileClick() {
    window_.SetDialogInitialFolder(GamesDir(CurrentEdition()));
    if (!window_.RunOpenDialog()) {
        return;
    }
    // Refused, the choice changes nothing: `filename`, the games folder and
    // the remembered file stay as they were.
    RefuseLostInCodePage(PathOrigin::ChosenFile, window_.DialogFileName());
    RefuseMissingFolder(window_.DialogFileName());
    // Shown before any registry work, so the choice stands for the run even
    // when it cannot be remembered.
    window_.SetSourcePath(window_.DialogFileName());
    WarnOfVirtualStoreTwin(window_.DialogFileName());

    const auto access = registry_.CreateAccess();
    // Taken again: the guard may have moved the box while the dialog was open.
    const Edition edition = CurrentEdition();
    const std::string chosen = window_.SourcePath();
    GamesDir(edition) = FolderPart(chosen, codePage_);
    // A failed open shows as the write's own error.
    access->OpenKey(EditionKey(edition), KeyOpening::CreatingForWriting);
    access->WriteString(LastNameValue, chosen);
    access->CloseKey();
}

// A virtualized process sees the twin's files in the folder itself, and
// captures them. Any other (the 64-bit program, or one run as administrator)
// sees only the real folder, where a game that Windows redirects never
// writes. Saves in the twin newer than every save of the folder show that the
// game writes there. The choice stands all the same: the player is told, and
// the handler goes on to remember it.
void EditionSettings::WarnOfVirtualStoreTwin(const std::string& chosen) {
    if (system_.ProcessIsVirtualized()) {
        return;
    }
    const std::string folder = FolderPart(chosen, codePage_);
    const std::string twin = VirtualStoreTwin(folder, system_.VirtualStoreFolder());
    if (twin.empty()) {
        return;
    }
    const auto newestInTwin = NewestSave(system_.FilesIn(twin));
    if (!newestInTwin) {
        return;
    }
    const auto newestHere = NewestSave(system_.FilesIn(folder));
    if (newestHere && *newestHere >= *newestInTwin) {
        return;
    }
    window_.ShowWarning(VirtualStoreTwinMessage(chosen, twin));
}

void EditionSettings::RefuseMissingFolder(const std::string& chosen) {
    const std::string folder = FolderPart(chosen, codePage_);
    if (folder.empty() || system_.FolderExists(folder)) {
        return;
    }
    throw Error(FormatText(TextId::ChosenFolderMissing, {chosen, folder}));
}

void EditionSettings::OnTimer() {
    // Selecting from the program raises no change event, so `filename` keeps
    // the file it shows.
    if (window_.FindEditionItem(window_.EditionText()) == -1) {
        window_.SelectEditionItem(0);
    }
}

}  // namespace morvasket

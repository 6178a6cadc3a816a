// The game editions and what the program keeps about them: each edition's
// games folder (from the game's "AppPath"), the source file remembered in the
// edition's registry key, the Browse dialog and the guard of the edition box.
// Browse also tells of a chosen folder whose saves Windows redirects to a twin
// that this program does not see.
#pragma once

#include <string>

#include "platform/CodePage.h"
#include "platform/FolderQuery.h"
#include "platform/WindowOps.h"
#include "settings/Editions.h"

namespace morvasket {

class RegistryStore;
class SystemOps;

class EditionSettings {
public:
    // `system` tells whether a chosen file's folder is there, and what the
    // virtual store holds.
    EditionSettings(WindowOps& window, RegistryStore& registry, SystemOps& system,
                    const CodePage& codePage = DefaultCodePage());

    void ReadGamesFolders();
    void ReadRememberedFile();
    void H3_VersionChange();
    void BitFileClick();
    void OnTimer();

    const std::string& GamesDir35() const { return gamesDir35_; }
    const std::string& GamesDirSoD() const { return gamesDirSoD_; }

private:
    // The edition is never kept: each use takes it from the box anew.
    Edition CurrentEdition() const;
    std::string& GamesDir(Edition edition);
    // One use of the store: open `key` for reading, read one string, close.
    std::string ReadValue(const char* key, const char* valueName);
    // Warns when the chosen file's folder has a twin in the virtual store
    // with newer saves than its own, which this process cannot see.
    void WarnOfVirtualStoreTwin(const std::string& chosen);

    // A chosen file whose folder is not there is refused: Windows gives such a
    // path for a folder whose name the code page could not hold and had
    // letters put in the place of (best fit), with no "?" to tell.
    void RefuseMissingFolder(const std::string& chosen);

    WindowOps& window_;
    RegistryStore& registry_;
    SystemOps& system_;
    const CodePage& codePage_;
    std::string gamesDir35_;
    std::string gamesDirSoD_;
};

}  // namespace morvasket

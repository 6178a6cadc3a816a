// The game editions and what the program keeps about them: each edition's
// games folder (from the game's "AppPath"), the source file remembered in the
// edition's registry key, the Browse dialog and the guard of the edition box.
#pragma once

#include <string>

#include "platform/CodePage.h"
#include "platform/WindowOps.h"
#include "settings/Editions.h"

namespace morvasket {

class RegistryStore;

class EditionSettings {
public:
    EditionSettings(WindowOps& window, RegistryStore& registry, const CodePage& codePage = DefaultCodePage());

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

    WindowOps& window_;
    RegistryStore& registry_;
    const CodePage& codePage_;
    std::string gamesDir35_;
    std::string gamesDirSoD_;
};

}  // namespace morvasket

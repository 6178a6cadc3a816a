// The game editions and what the program keeps about them: each edition's
// games folder (from the game's "AppPath"), the source file remembered in the
// edition's registry key, the Browse dialog and the guard of the edition box.
#pragma once

#include <string>

#include "platform/CodePage.h"
#include "platform/WindowOps.h"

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
    WindowOps& window_;
    RegistryStore& registry_;
    const CodePage& codePage_;
    std::string gamesDir35_;
    std::string gamesDirSoD_;
};

}  // namespace morvasket

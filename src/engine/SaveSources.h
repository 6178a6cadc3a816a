// The files a capture takes. The game writes its autosave once per game type,
// side by side in its save folder ("AUTOSAVE.GM1" for a single scenario,
// ".GM2" to ".GM8" for hot-seat and multiplayer games, ".CGM" for a campaign,
// ".TGM" for the tutorial): when the chosen file is the game's autosave, every
// autosave of its folder is a source, those that appear after Start too. Any
// other chosen file (a named save) is the one source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/SystemOps.h"

namespace morvasket {

// Whether the file named `fileName` is a source when the player chose the
// file named `chosenName` (both bare names, spelt as `codePage` says): the
// chosen file itself, or, when that is the game's autosave, an autosave of
// the same name in any letter case with any of the game's save extensions.
bool IsSourceName(std::string_view chosenName, std::string_view fileName, const CodePage& codePage);

// The folders whose changes may be a source's: the folder of the chosen file
// and, for a process that Windows virtualizes, its twin in the virtual store,
// where the game (a virtualized program too) writes its saves, and whose
// changes a watch on the folder itself is never told of.
std::vector<std::string> FoldersWhereSourcesChange(const std::string& chosenPath, SystemOps& system,
                                                   const CodePage& codePage);

class SaveSources {
public:
    SaveSources(SystemOps& system, const CodePage& codePage) : system_(system), codePage_(codePage) {}

    // The sources there may be for the chosen file `chosenPath`, the one the
    // game wrote first first: for an autosave, those its folder lists now;
    // else, and when the folder cannot be listed, the chosen path alone.
    std::vector<std::string> For(const std::string& chosenPath);

private:
    SystemOps& system_;
    const CodePage& codePage_;
};

}  // namespace morvasket

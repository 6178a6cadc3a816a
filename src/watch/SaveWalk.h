// The walk of --find: the game's save files under a list of folders, each
// once, newest first. Where those folders come from is another room's
// (LauncherPlaces.h); what is printed of the saves, a third's (SaveFinder.h).
#pragma once

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

namespace morvasket::watch {

// A folder to search. In the usual places only saves in a folder called
// "Games" (in any letter case) count, which is where the game writes them;
// under a folder the user names, every save counts.
struct SearchPlace {
    std::filesystem::path root;
    bool gamesFoldersOnly = true;
    // A place of Flatpak Steam (a library its libraryfolders.vdf names, or
    // its own folder): its games run in Flatpak Steam's sandbox.
    bool flatpakSteam = false;
};

struct FoundSave {
    std::filesystem::path path;
    std::filesystem::file_time_type modified;
    bool flatpakSteam = false;  // found in a place of Flatpak Steam
};

// What the walk tells as it goes: each folder before it is read, and each
// folder it skips because it cannot be read (gone meanwhile, no permission).
struct WalkObserver {
    std::function<void(const std::filesystem::path&)> reading;
    std::function<void(const std::filesystem::path&, const std::error_code&)> skipped;
};

// Every save under the places, each once, newest first. Symbolic links to
// folders are not followed (a Wine prefix links to the whole file system). A
// folder that cannot be read is skipped, and the walk goes on.
std::vector<FoundSave> FindSaves(const std::vector<SearchPlace>& places, const WalkObserver& observer = {});

}  // namespace morvasket::watch

// --find: the game's save files (*.GM1 to *.GM8, *.CGM) in the places where
// Wine, Proton, Lutris and Heroic keep Windows games, or under given folders,
// newest first, with their age.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SaveFileNames.h"
#include "watch/WatchOptions.h"

namespace morvasket::watch {

// A folder to search. In the usual places only saves in a folder called
// "Games" (in any letter case) count, which is where the game writes them;
// under a folder the user names, every save counts.
struct SearchPlace {
    std::filesystem::path root;
    bool gamesFoldersOnly = true;
};

// What the usual places are worked out from: the environment's folders.
struct SearchEnvironment {
    std::filesystem::path home;           // $HOME
    std::filesystem::path winePrefix;     // $WINEPREFIX, may be empty
    std::filesystem::path dataHome;       // $XDG_DATA_HOME, or ~/.local/share
    std::filesystem::path configHome;     // $XDG_CONFIG_HOME, or ~/.config

    static SearchEnvironment FromProcess();
};

// The usual places that exist: Wine prefixes, the compatdata and common
// folders of every Steam library, Lutris and Heroic prefixes and game folders.
std::vector<SearchPlace> UsualSearchPlaces(const SearchEnvironment& environment);

// The library folders that a Steam libraryfolders.vdf names.
std::vector<std::string> SteamLibraryFolders(std::string_view vdf);
// The "prefix:" of a Lutris game's configuration.
std::vector<std::string> LutrisPrefixes(std::string_view yaml);
// The "winePrefix" of a Heroic game's configuration.
std::vector<std::string> HeroicPrefixes(std::string_view json);

struct FoundSave {
    std::filesystem::path path;
    std::filesystem::file_time_type modified;
};

// Every save under the places, each once, newest first. Symbolic links to
// folders are not followed (a Wine prefix links to the whole file system).
std::vector<FoundSave> FindSaves(const std::vector<SearchPlace>& places);

// "12 s ago", "5 min ago", "3 h ago", "4 days ago".
std::string AgeText(std::chrono::seconds age);

// Runs --find: prints the saves and gives the exit status (0 some found, 1
// none). Throws UsageError for a given folder that does not exist.
int RunFind(const WatchOptions& options, std::FILE* out, std::FILE* err);

}  // namespace morvasket::watch

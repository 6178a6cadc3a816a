// --find: the game's save files (*.GM1 to *.GM8, *.CGM) in the places where
// Wine, Proton, Lutris and Heroic keep Windows games, or under given folders,
// newest first, with their age.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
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
    // A place of Flatpak Steam (a library its libraryfolders.vdf names, or
    // its own folder): its games run in Flatpak Steam's sandbox.
    bool flatpakSteam = false;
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

// Flatpak Steam's own folder, "<home>/.var/app/com.valvesoftware.Steam". Its
// sandbox sees that folder at the same path, and none of the rest of the home.
std::filesystem::path FlatpakSteamFolder(const std::filesystem::path& home);

// The library folders that a Steam libraryfolders.vdf names: the "path" of
// each library block, or, in the older flat form, each numbered entry of the
// top block ("1" "/path").
std::vector<std::string> SteamLibraryFolders(std::string_view vdf);
// The "prefix:" of a Lutris game's configuration, as written ("~/..." too).
std::vector<std::string> LutrisPrefixes(std::string_view yaml);
// The "winePrefix" of a Heroic game's configuration.
std::vector<std::string> HeroicPrefixes(std::string_view json);
// The "defaultWinePrefix" and "defaultInstallPath" of Heroic's config.json.
std::vector<std::string> HeroicDefaultFolders(std::string_view json);
// A path as a configuration wrote it, with a leading "~" read as `home`.
std::filesystem::path ExpandHome(const std::string& path, const std::filesystem::path& home);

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

// Whether --find prints launch options for the save: the game's autosave,
// the file it writes over and over ("AUTOSAVE.GM1" in any letter case).
bool IsAutosave(const std::filesystem::path& save);

// "12 s ago", "5 min ago", "3 h ago", "4 days ago".
std::string AgeText(std::chrono::seconds age);

// The lines --find prints under an autosave `save`: the launch line, or why
// there is none. `program` is this program's path. For a save of Flatpak
// Steam (`flatpakSteam` is then Flatpak Steam's folder, else empty), whose
// launch options run in a sandbox that sees no program of the home folder,
// the line names the program's copy in ".local/bin" of that folder, after a
// line that says so and the one command that makes the copy, unless
// `program` lies in that folder already. Paths are given as
// PrintableShellWord gives them.
std::vector<std::string> LaunchAdvice(const std::string& save, const std::string& program,
                                      const std::filesystem::path& flatpakSteam);

// Runs --find: prints the saves, each autosave with the launch options that
// wrap the game in this program, and gives the exit status (0 some found, 1
// none). Names are printed through TerminalText. Throws UsageError for a
// given folder that does not exist.
int RunFind(const WatchOptions& options, std::FILE* out, std::FILE* err);

}  // namespace morvasket::watch

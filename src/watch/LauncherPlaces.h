// Where Wine, Steam's Proton, Lutris and Heroic keep Windows games on this
// machine: the usual places --find searches, worked out from the environment's
// folders and from what the launchers' own files name.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "watch/SaveWalk.h"

namespace morvasket::watch {

// What the usual places are worked out from: the environment's folders.
struct SearchEnvironment {
    std::filesystem::path home;           // $HOME
    std::filesystem::path winePrefix;     // $WINEPREFIX, may be empty
    std::filesystem::path dataHome;       // $XDG_DATA_HOME, or ~/.local/share
    std::filesystem::path configHome;     // $XDG_CONFIG_HOME, or ~/.config

    static SearchEnvironment FromProcess();
};

// A launcher's file that is there but cannot be read, or that its format's
// library cannot read: the file and why, in the program's language.
using FileSkipped = std::function<void(const std::filesystem::path& file, const std::string& why)>;

// The usual places that exist: Wine prefixes, the compatdata and common
// folders of every Steam library, Lutris and Heroic prefixes and game folders.
// A launcher's file that cannot be read is passed over and told to `skipped`.
std::vector<SearchPlace> UsualSearchPlaces(const SearchEnvironment& environment, const FileSkipped& skipped = {});

// Flatpak Steam's own folder, "<home>/.var/app/com.valvesoftware.Steam". Its
// sandbox sees that folder at the same path, and none of the rest of the home.
std::filesystem::path FlatpakSteamFolder(const std::filesystem::path& home);

// A path as a configuration wrote it, with a leading "~" read as `home`.
std::filesystem::path ExpandHome(const std::string& path, const std::filesystem::path& home);

}  // namespace morvasket::watch

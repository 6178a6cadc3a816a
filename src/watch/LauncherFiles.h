// What the launchers' own files name: the library folders of Steam's
// libraryfolders.vdf, the Wine prefixes of Lutris's game files (YAML) and of
// Heroic's game files and its config.json (JSON). Each reader takes the
// file's text and gives the folders in the order the file names them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace morvasket::watch {

// A launcher's file that its format's library cannot read. The message says
// which format and where the reading stopped, in the program's language.
class LauncherFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The library folders that a Steam libraryfolders.vdf names: the "path" of
// each library block, or, in the older flat form, each numbered entry of the
// top block ("1" "/path"). VDF has no library of its own: this reader keeps
// to the little of it that the file uses, and reads nothing from a text that
// is not of that form.
std::vector<std::string> SteamLibraryFolders(std::string_view vdf);

// The "prefix" of each section of a Lutris game's configuration ("game:",
// "wine:"), as written ("~/..." too). Throws LauncherFileError for a text
// that is not YAML.
std::vector<std::string> LutrisPrefixes(std::string_view yaml);

// Every "winePrefix" of a Heroic game's configuration, wherever it stands.
// Throws LauncherFileError for a text that is not JSON.
std::vector<std::string> HeroicPrefixes(std::string_view json);

// Every "defaultWinePrefix" and "defaultInstallPath" of Heroic's config.json,
// in the order they come. Throws LauncherFileError for a text that is not JSON.
std::vector<std::string> HeroicDefaultFolders(std::string_view json);

}  // namespace morvasket::watch

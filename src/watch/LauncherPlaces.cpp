// Each launcher's folders, in the Flatpak forms too; each configuration file
// read whole through LauncherFiles.h. A place is kept once, by its canonical
// path, and only when it is a folder that exists.
#include "watch/LauncherPlaces.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "platform/posix/UserHome.h"
#include "watch/LauncherFiles.h"

namespace morvasket::watch {
namespace fs = std::filesystem;
namespace {

// Steam's number of Heroes of Might and Magic III - HD Edition.
constexpr const char* kHdEditionApp = "297000";

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

fs::path EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? fs::path(value) : fs::path();
}

// The configuration files of a folder with the given extension, in the order of their names.
std::vector<fs::path> FilesIn(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == extension) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads the launchers' files and tells what it passes over.
class ConfigurationReader {
public:
    explicit ConfigurationReader(const FileSkipped& skipped) : skipped_(skipped) {}

    // What `read` gives of the file's text; nothing of a file that is not
    // there, and of one that cannot be read or parsed, which is told.
    std::vector<std::string> Names(const fs::path& file,
                                   std::vector<std::string> (*read)(std::string_view)) const {
        const auto text = Text(file);
        if (!text) {
            return {};
        }
        try {
            return read(*text);
        } catch (const LauncherFileError& error) {
            Skip(file, error.what());
            return {};
        }
    }

private:
    std::optional<std::string> Text(const fs::path& file) const {
        std::error_code error;
        if (!fs::exists(file, error)) {
            return std::nullopt;
        }
        std::FILE* stream = std::fopen(file.c_str(), "rb");
        if (stream == nullptr) {
            Skip(file, std::generic_category().message(errno));
            return std::nullopt;
        }
        std::string text;
        char buffer[8192];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
            text.append(buffer, got);
        }
        const bool failed = std::ferror(stream) != 0;
        const int readError = errno;
        std::fclose(stream);
        if (failed) {
            Skip(file, std::generic_category().message(readError));
            return std::nullopt;
        }
        return text;
    }

    void Skip(const fs::path& file, const std::string& why) const {
        if (skipped_) {
            skipped_(file, why);
        }
    }

    const FileSkipped& skipped_;
};

}  // namespace

SearchEnvironment SearchEnvironment::FromProcess() {
    SearchEnvironment environment;
    // Without a HOME (started by a service manager, say): the user's own.
    environment.home = posix::UserHome();
    environment.winePrefix = EnvironmentPath("WINEPREFIX");
    environment.dataHome = EnvironmentPath("XDG_DATA_HOME");
    if (environment.dataHome.empty()) {
        environment.dataHome = environment.home / ".local" / "share";
    }
    environment.configHome = EnvironmentPath("XDG_CONFIG_HOME");
    if (environment.configHome.empty()) {
        environment.configHome = environment.home / ".config";
    }
    return environment;
}

fs::path ExpandHome(const std::string& path, const fs::path& home) {
    if (path == "~") {
        return home;
    }
    if (path.rfind("~/", 0) == 0) {
        return home / path.substr(2);
    }
    return path;
}

fs::path FlatpakSteamFolder(const fs::path& home) { return home / ".var" / "app" / "com.valvesoftware.Steam"; }

std::vector<SearchPlace> UsualSearchPlaces(const SearchEnvironment& environment, const FileSkipped& skipped) {
    const ConfigurationReader reader(skipped);
    const fs::path& home = environment.home;
    // Each a place where only saves in "Games" folders count.
    std::vector<SearchPlace> roots;
    if (!environment.winePrefix.empty()) {
        roots.push_back({environment.winePrefix});
    }
    roots.push_back({home / ".wine"});

    // Steam: its own folder and every library its libraryfolders.vdf names;
    // Proton prefixes lie in compatdata, the games themselves in common.
    // What Flatpak Steam's folders lead to is its own.
    const fs::path flatpakSteam = FlatpakSteamFolder(home);
    std::vector<SearchPlace> libraries;
    for (const auto& [steam, flatpak] : std::initializer_list<std::pair<fs::path, bool>>{
             {home / ".steam" / "steam", false},
             {home / ".steam" / "root", false},
             {environment.dataHome / "Steam", false},
             {flatpakSteam / ".local" / "share" / "Steam", true},
             {flatpakSteam / "data" / "Steam", true}}) {
        if (!IsFolder(steam)) {
            continue;
        }
        libraries.push_back({steam, false, flatpak});
        for (const fs::path& vdf : {steam / "steamapps" / "libraryfolders.vdf", steam / "config" / "libraryfolders.vdf"}) {
            for (const std::string& library : reader.Names(vdf, SteamLibraryFolders)) {
                libraries.push_back({library, false, flatpak});
            }
        }
    }
    for (const SearchPlace& library : libraries) {
        roots.push_back({library.root / "steamapps" / "compatdata", true, library.flatpakSteam});
        roots.push_back({library.root / "steamapps" / "common", true, library.flatpakSteam});
    }

    // Lutris and Heroic install into ~/Games by default; their games'
    // configurations name prefixes kept elsewhere.
    roots.push_back({home / "Games"});
    const fs::path flatpakLutris = home / ".var" / "app" / "net.lutris.Lutris";
    for (const fs::path& folder : {environment.configHome / "lutris" / "games", environment.dataHome / "lutris" / "games",
                                   flatpakLutris / "config" / "lutris" / "games",
                                   flatpakLutris / "data" / "lutris" / "games"}) {
        for (const fs::path& file : FilesIn(folder, ".yml")) {
            for (const std::string& prefix : reader.Names(file, LutrisPrefixes)) {
                roots.push_back({ExpandHome(prefix, home)});
            }
        }
    }
    // Heroic's defaults (~/Games/Heroic, its Prefixes folder) lie under
    // ~/Games; its config.json names others the player chose.
    const fs::path flatpakHeroic = home / ".var" / "app" / "com.heroicgameslauncher.hgl" / "config";
    for (const fs::path& heroic : {environment.configHome / "heroic", flatpakHeroic / "heroic"}) {
        for (const std::string& folder : reader.Names(heroic / "config.json", HeroicDefaultFolders)) {
            roots.push_back({ExpandHome(folder, home)});
        }
        for (const fs::path& file : FilesIn(heroic / "GamesConfig", ".json")) {
            for (const std::string& prefix : reader.Names(file, HeroicPrefixes)) {
                roots.push_back({ExpandHome(prefix, home)});
            }
        }
    }

    std::vector<SearchPlace> places;
    std::set<fs::path> seen;
    const auto add = [&](const SearchPlace& place) {
        std::error_code error;
        const fs::path canonical = fs::canonical(place.root, error);
        if (!error && IsFolder(canonical) && seen.insert(canonical).second) {
            places.push_back({canonical, place.gamesFoldersOnly, place.flatpakSteam});
        }
    };
    // The HD Edition's Proton prefix: where in it that edition keeps its
    // saves is not known, so every save in it counts, wherever it lies.
    for (const SearchPlace& library : libraries) {
        add({library.root / "steamapps" / "compatdata" / kHdEditionApp / "pfx", false, library.flatpakSteam});
    }
    for (const SearchPlace& root : roots) {
        add(root);
    }
    return places;
}

}  // namespace morvasket::watch

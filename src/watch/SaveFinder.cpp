// The search walks each place to a bounded depth, skips the Windows system
// folder of each prefix, and reads the Steam, Lutris and Heroic configuration
// files only as far as the few lines it needs.
#include "watch/SaveFinder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "platform/posix/UserHome.h"

namespace morvasket::watch {
namespace fs = std::filesystem;
namespace {

// Deep enough for compatdata/<app>/pfx/drive_c/<folder>/<publisher>/<game>/Games/<save>.
constexpr int kMaxDepth = 10;

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The configuration files of a folder with the given extension.
std::vector<fs::path> FilesIn(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == extension) {
            files.push_back(it->path());
        }
    }
    return files;
}

fs::path EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? fs::path(value) : fs::path();
}

// The Windows folder of a prefix holds thousands of files and no saves.
bool IsSkippedFolder(const fs::path& folder) {
    return Lower(folder.filename().string()) == "windows" && Lower(folder.parent_path().filename().string()) == "drive_c";
}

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

std::vector<std::string> SteamLibraryFolders(std::string_view vdf) {
    // The file is a tree of quoted keys and values; every "path" key's value
    // is a library. Inside quotes a backslash escapes the next character.
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < vdf.size(); ++i) {
        if (vdf[i] != '"') {
            continue;
        }
        std::string token;
        for (++i; i < vdf.size() && vdf[i] != '"'; ++i) {
            if (vdf[i] == '\\' && i + 1 < vdf.size()) {
                ++i;
            }
            token += vdf[i];
        }
        tokens.push_back(std::move(token));
    }
    std::vector<std::string> folders;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (Lower(tokens[i]) == "path" && !tokens[i + 1].empty()) {
            folders.push_back(tokens[i + 1]);
        }
    }
    return folders;
}

std::vector<std::string> LutrisPrefixes(std::string_view yaml) {
    std::vector<std::string> prefixes;
    std::istringstream lines{std::string(yaml)};
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = Trim(line);
        if (trimmed.rfind("prefix:", 0) != 0) {
            continue;
        }
        std::string value = Trim(std::string_view(trimmed).substr(7));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (!value.empty()) {
            prefixes.push_back(value);
        }
    }
    return prefixes;
}

std::vector<std::string> HeroicPrefixes(std::string_view json) {
    static const std::regex kWinePrefix(R"re("winePrefix"\s*:\s*"((?:[^"\\]|\\.)*)")re");
    std::vector<std::string> prefixes;
    const std::string text(json);
    for (std::sregex_iterator it(text.begin(), text.end(), kWinePrefix), end; it != end; ++it) {
        std::string value;
        const std::string raw = (*it)[1];
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                ++i;
            }
            value += raw[i];
        }
        if (!value.empty()) {
            prefixes.push_back(value);
        }
    }
    return prefixes;
}

std::vector<SearchPlace> UsualSearchPlaces(const SearchEnvironment& environment) {
    const fs::path& home = environment.home;
    std::vector<fs::path> roots;
    if (!environment.winePrefix.empty()) {
        roots.push_back(environment.winePrefix);
    }
    roots.push_back(home / ".wine");

    // Steam: its own folder and every library its libraryfolders.vdf names;
    // Proton prefixes lie in compatdata, the games themselves in common.
    const fs::path flatpakSteam = home / ".var" / "app" / "com.valvesoftware.Steam";
    std::vector<fs::path> libraries;
    for (const fs::path& steam : {home / ".steam" / "steam", home / ".steam" / "root", environment.dataHome / "Steam",
                                  flatpakSteam / ".local" / "share" / "Steam", flatpakSteam / "data" / "Steam"}) {
        if (!IsFolder(steam)) {
            continue;
        }
        libraries.push_back(steam);
        for (const fs::path& vdf : {steam / "steamapps" / "libraryfolders.vdf", steam / "config" / "libraryfolders.vdf"}) {
            for (const std::string& library : SteamLibraryFolders(ReadText(vdf))) {
                libraries.emplace_back(library);
            }
        }
    }
    for (const fs::path& library : libraries) {
        roots.push_back(library / "steamapps" / "compatdata");
        roots.push_back(library / "steamapps" / "common");
    }

    // Lutris and Heroic install into ~/Games by default; their games'
    // configurations name prefixes kept elsewhere.
    roots.push_back(home / "Games");
    const fs::path flatpakLutris = home / ".var" / "app" / "net.lutris.Lutris";
    for (const fs::path& folder : {environment.configHome / "lutris" / "games", environment.dataHome / "lutris" / "games",
                                   flatpakLutris / "config" / "lutris" / "games",
                                   flatpakLutris / "data" / "lutris" / "games"}) {
        for (const fs::path& file : FilesIn(folder, ".yml")) {
            for (const std::string& prefix : LutrisPrefixes(ReadText(file))) {
                roots.emplace_back(prefix);
            }
        }
    }
    const fs::path flatpakHeroic = home / ".var" / "app" / "com.heroicgameslauncher.hgl" / "config";
    for (const fs::path& folder : {environment.configHome / "heroic" / "GamesConfig",
                                   flatpakHeroic / "heroic" / "GamesConfig"}) {
        for (const fs::path& file : FilesIn(folder, ".json")) {
            for (const std::string& prefix : HeroicPrefixes(ReadText(file))) {
                roots.emplace_back(prefix);
            }
        }
    }

    std::vector<SearchPlace> places;
    std::set<fs::path> seen;
    for (const fs::path& root : roots) {
        std::error_code error;
        const fs::path canonical = fs::canonical(root, error);
        if (!error && IsFolder(canonical) && seen.insert(canonical).second) {
            places.push_back({canonical, true});
        }
    }
    return places;
}

std::vector<FoundSave> FindSaves(const std::vector<SearchPlace>& places) {
    std::vector<FoundSave> saves;
    std::set<fs::path> seen;
    for (const SearchPlace& place : places) {
        std::error_code error;
        fs::recursive_directory_iterator it(place.root, fs::directory_options::skip_permission_denied, error);
        for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
            const fs::directory_entry& entry = *it;
            std::error_code ignored;
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                if (it.depth() >= kMaxDepth || IsSkippedFolder(entry.path())) {
                    it.disable_recursion_pending();
                }
                continue;
            }
            const fs::path& path = entry.path();
            if (!IsSaveFileName(path.filename().string()) || !entry.is_regular_file(ignored)) {
                continue;
            }
            if (place.gamesFoldersOnly && Lower(path.parent_path().filename().string()) != "games") {
                continue;
            }
            const fs::path canonical = fs::weakly_canonical(path, ignored);
            const auto modified = entry.last_write_time(ignored);
            if (!ignored && seen.insert(canonical).second) {
                saves.push_back({canonical, modified});
            }
        }
    }
    std::sort(saves.begin(), saves.end(), [](const FoundSave& a, const FoundSave& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    return saves;
}

std::string AgeText(std::chrono::seconds age) {
    const long long seconds = std::max<long long>(age.count(), 0);
    if (seconds < 60) {
        return std::to_string(seconds) + " s ago";
    }
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + " min ago";
    }
    if (seconds < 48 * 3600) {
        return std::to_string(seconds / 3600) + " h ago";
    }
    return std::to_string(seconds / 86400) + " days ago";
}

int RunFind(const WatchOptions& options, std::FILE* out, std::FILE* err) {
    std::vector<SearchPlace> places;
    for (const std::string& folder : options.folders) {
        if (!IsFolder(folder)) {
            throw UsageError("cannot search '" + folder + "': no such folder");
        }
        places.push_back({folder, false});
    }
    const bool usual = places.empty();
    if (usual) {
        places = UsualSearchPlaces(SearchEnvironment::FromProcess());
    }
    if (options.verbose) {
        for (const SearchPlace& place : places) {
            std::fprintf(err, "morvasket-watch: searching %s\n", place.root.c_str());
        }
    }
    const std::vector<FoundSave> saves = FindSaves(places);
    if (saves.empty()) {
        std::fprintf(err, "morvasket-watch: no save files found%s\n",
                     usual ? " in the usual places; name the folder to search after --find" : "");
        return 1;
    }
    const auto now = fs::file_time_type::clock::now();
    for (const FoundSave& save : saves) {
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - save.modified);
        std::fprintf(out, "%12s  %s\n", AgeText(age).c_str(), save.path.c_str());
    }
    std::fflush(out);
    return 0;
}

}  // namespace morvasket::watch

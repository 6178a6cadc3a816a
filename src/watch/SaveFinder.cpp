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
#include "texts/Texts.h"
#include "watch/LaunchLine.h"

namespace morvasket::watch {
namespace fs = std::filesystem;
namespace {

// Steam's number of Heroes of Might and Magic III - HD Edition.
constexpr const char* kHdEditionApp = "297000";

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

// The string values of the given keys, wherever they stand in the JSON text,
// in the order they come.
std::vector<std::string> JsonStrings(std::string_view json, std::initializer_list<std::string_view> keys) {
    static const std::regex kStringMember(R"re("((?:[^"\\]|\\.)*)"\s*:\s*"((?:[^"\\]|\\.)*)")re");
    std::vector<std::string> values;
    const std::string text(json);
    for (std::sregex_iterator it(text.begin(), text.end(), kStringMember), end; it != end; ++it) {
        if (std::find(keys.begin(), keys.end(), (*it)[1].str()) == keys.end()) {
            continue;
        }
        std::string value;
        const std::string raw = (*it)[2];
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                ++i;
            }
            value += raw[i];
        }
        if (!value.empty()) {
            values.push_back(value);
        }
    }
    return values;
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
    // The file is a tree of quoted keys, each followed by a quoted value or a
    // block in braces. Inside quotes a backslash escapes the next character.
    std::vector<std::string> folders;
    int depth = 0;
    std::string key;
    bool haveKey = false;
    for (std::size_t i = 0; i < vdf.size(); ++i) {
        if (vdf[i] == '{' || vdf[i] == '}') {
            depth += vdf[i] == '{' ? 1 : -1;
            haveKey = false;
            continue;
        }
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
        if (!haveKey) {
            key = std::move(token);
            haveKey = true;
            continue;
        }
        haveKey = false;
        const bool numbered = !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
            return std::isdigit(c) != 0;
        });
        // The "apps" blocks of the newer form have numbered entries too, but
        // deeper down: only those of the top block are libraries.
        if (!token.empty() && (Lower(key) == "path" || (numbered && depth == 1))) {
            folders.push_back(std::move(token));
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

std::vector<std::string> HeroicPrefixes(std::string_view json) { return JsonStrings(json, {"winePrefix"}); }

std::vector<std::string> HeroicDefaultFolders(std::string_view json) {
    return JsonStrings(json, {"defaultWinePrefix", "defaultInstallPath"});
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

std::vector<SearchPlace> UsualSearchPlaces(const SearchEnvironment& environment) {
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
            for (const std::string& library : SteamLibraryFolders(ReadText(vdf))) {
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
            for (const std::string& prefix : LutrisPrefixes(ReadText(file))) {
                roots.push_back({ExpandHome(prefix, home)});
            }
        }
    }
    // Heroic's defaults (~/Games/Heroic, its Prefixes folder) lie under
    // ~/Games; its config.json names others the player chose.
    const fs::path flatpakHeroic = home / ".var" / "app" / "com.heroicgameslauncher.hgl" / "config";
    for (const fs::path& heroic : {environment.configHome / "heroic", flatpakHeroic / "heroic"}) {
        for (const std::string& folder : HeroicDefaultFolders(ReadText(heroic / "config.json"))) {
            roots.push_back({ExpandHome(folder, home)});
        }
        for (const fs::path& file : FilesIn(heroic / "GamesConfig", ".json")) {
            for (const std::string& prefix : HeroicPrefixes(ReadText(file))) {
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

namespace {

class SaveWalk {
public:
    explicit SaveWalk(const WalkObserver& observer) : observer_(observer) {}

    // Reads the folder whole before it goes into any of its subfolders, so
    // that a folder that fails half-read is skipped as a whole.
    void Walk(const fs::path& folder, int depth, const SearchPlace& place) {
        if (observer_.reading) {
            observer_.reading(folder);
        }
        std::vector<fs::directory_entry> entries;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            entries.push_back(*it);
        }
        if (error) {
            if (observer_.skipped) {
                observer_.skipped(folder, error);
            }
            return;
        }
        std::sort(entries.begin(), entries.end());
        for (const fs::directory_entry& entry : entries) {
            std::error_code ignored;
            if (entry.is_directory(ignored)) {
                if (!entry.is_symlink(ignored) && depth < kMaxDepth && !IsSkippedFolder(entry.path())) {
                    Walk(entry.path(), depth + 1, place);
                }
                continue;
            }
            Take(entry, place);
        }
    }

    std::vector<FoundSave> Saves() && { return std::move(saves_); }

private:
    void Take(const fs::directory_entry& entry, const SearchPlace& place) {
        const fs::path& path = entry.path();
        std::error_code ignored;
        if (!IsSaveFileName(path.filename().string()) || !entry.is_regular_file(ignored)) {
            return;
        }
        if (place.gamesFoldersOnly && Lower(path.parent_path().filename().string()) != "games") {
            return;
        }
        const fs::path canonical = fs::weakly_canonical(path, ignored);
        const auto modified = entry.last_write_time(ignored);
        if (!ignored && seen_.insert(canonical).second) {
            saves_.push_back({canonical, modified, place.flatpakSteam});
        }
    }

    const WalkObserver& observer_;
    std::set<fs::path> seen_;
    std::vector<FoundSave> saves_;
};

}  // namespace

std::vector<FoundSave> FindSaves(const std::vector<SearchPlace>& places, const WalkObserver& observer) {
    SaveWalk walk(observer);
    for (const SearchPlace& place : places) {
        walk.Walk(place.root, 0, place);
    }
    std::vector<FoundSave> saves = std::move(walk).Saves();
    std::sort(saves.begin(), saves.end(), [](const FoundSave& a, const FoundSave& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    return saves;
}

bool IsAutosave(const fs::path& save) { return Lower(save.stem().string()) == "autosave"; }

std::string AgeText(std::chrono::seconds age) {
    const long long seconds = std::max<long long>(age.count(), 0);
    if (seconds < 60) {
        return FormatText(TextId::WatchAgeSeconds, {std::to_string(seconds)});
    }
    if (seconds < 3600) {
        return FormatText(TextId::WatchAgeMinutes, {std::to_string(seconds / 60)});
    }
    if (seconds < 48 * 3600) {
        return FormatText(TextId::WatchAgeHours, {std::to_string(seconds / 3600)});
    }
    return FormatText(TextId::WatchAgeDays, {std::to_string(seconds / 86400)});
}

// The sandbox sees Flatpak Steam's folder at the same path, so the copy's
// path and the save's serve in the line as they are outside it.
std::vector<std::string> LaunchAdvice(const std::string& save, const std::string& program,
                                      const fs::path& flatpakSteam) {
    const std::string folder = flatpakSteam.string();
    if (folder.empty() || program.rfind(folder + "/", 0) == 0) {
        const auto line = LaunchLine(program, save);
        return {line ? *line : Text(TextId::WatchNoLaunchLineBreak)};
    }
    if (program.empty() || program.front() != '/') {
        return {Text(TextId::WatchFlatpakNoProgram)};
    }
    const std::string copy = (flatpakSteam / ".local" / "bin" / "morvasket-watch").string();
    const auto from = PrintableShellWord(program);
    const auto to = PrintableShellWord(copy);
    const auto line = LaunchLine(copy, save);
    if (!from || !to || !line) {
        return {Text(TextId::WatchNoLaunchLineBreak)};
    }
    return {Text(TextId::WatchFlatpakCopyFirst), "install -D " + *from + " " + *to, *line};
}

namespace {

std::string MessageLine(const std::string& text) { return FormatText(TextId::WatchMessageLine, {text}); }

// A save in Flatpak Steam's folder is its, wherever --find found it.
bool InFolder(const fs::path& path, const fs::path& folder) {
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && rest != path.end();
}

// `text` right-aligned in `width` characters of the terminal's UTF-8: an age
// in Russian has more bytes than characters.
std::string AlignedRight(const std::string& text, std::size_t width) {
    const auto characters = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return characters < width ? std::string(width - characters, ' ') + text : text;
}

}  // namespace

int RunFind(const WatchOptions& options, std::FILE* out, std::FILE* err) {
    std::vector<SearchPlace> places;
    for (const std::string& folder : options.folders) {
        if (!IsFolder(folder)) {
            throw UsageError(FormatText(TextId::WatchNoSuchFolder, {folder}));
        }
        places.push_back({folder, false});
    }
    const bool usual = places.empty();
    if (usual) {
        places = UsualSearchPlaces(SearchEnvironment::FromProcess());
    }
    if (options.verbose) {
        for (const SearchPlace& place : places) {
            std::fprintf(err, "%s\n",
                         MessageLine(FormatText(TextId::WatchSearching, {TerminalText(place.root.string())})).c_str());
        }
    }
    WalkObserver observer;
    if (options.verbose) {
        observer.skipped = [err](const fs::path& folder, const std::error_code& error) {
            const std::string text =
                FormatText(TextId::WatchSkippedFolder, {TerminalText(folder.string()), error.message()});
            std::fprintf(err, "%s\n", MessageLine(text).c_str());
        };
    }
    const std::vector<FoundSave> saves = FindSaves(places, observer);
    if (saves.empty()) {
        std::fprintf(err, "%s\n",
                     MessageLine(Text(usual ? TextId::WatchNoSavesInUsualPlaces : TextId::WatchNoSaves)).c_str());
        return 1;
    }
    const auto now = fs::file_time_type::clock::now();
    std::error_code ignored;
    const fs::path flatpakSteam = fs::weakly_canonical(FlatpakSteamFolder(SearchEnvironment::FromProcess().home), ignored);
    std::string program;
    for (const FoundSave& save : saves) {
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - save.modified);
        std::fprintf(out, "%s  %s\n", AlignedRight(AgeText(age), 12).c_str(), TerminalText(save.path.string()).c_str());
        if (IsAutosave(save.path)) {
            if (program.empty()) {
                program = RunningProgramPath();
            }
            const bool flatpak = save.flatpakSteam || InFolder(save.path, flatpakSteam);
            for (const std::string& line : LaunchAdvice(save.path.string(), program, flatpak ? flatpakSteam : fs::path())) {
                std::fprintf(out, "%12s  %s\n", "", line.c_str());
            }
        }
    }
    std::fflush(out);
    return 0;
}

}  // namespace morvasket::watch

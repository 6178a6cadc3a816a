// The printout is made once the walk is over: the saves sorted newest first,
// each with its age right-aligned, and the launch advice indented under it.
#include "watch/SaveFinder.h"

#include <algorithm>
#include <set>

#include "platform/posix/PosixPathText.h"
#include "settings/SaveFileNames.h"
#include "texts/Texts.h"
#include "watch/LaunchLine.h"
#include "watch/LauncherPlaces.h"
#include "watch/SaveWalk.h"

namespace morvasket::watch {
namespace fs = std::filesystem;

// RunFind drives the search: SearchPlaces settles where to look, FindSaves walks there, and each
// save is printed to `out` with the age AgeText words. The first autosave met in each folder also
// gets LaunchAdvice's lines, so that advice stands under the newest only because FindSaves gives
// the saves in that order. Messages and the verbose notes go to `err`, apart from the list.
bool IsAutosave(const fs::path& save) { return IsAutosaveName(save.filename().string(), posix::PosixPathText()); }

std::string AgeText(std::chrono::seconds age) {
    // A save dated ahead of the clock has a negative age, which counts as 0 seconds.
    const long long seconds = std::max<long long>(age.count(), 0);
    if (seconds < 60) {
        return FormatText(TextId::WatchAgeSeconds, {std::to_string(seconds)});
    }
    if (seconds < 3600) {
        return FormatText(TextId::WatchAgeMinutes, {std::to_string(seconds / 60)});
    }
    // Hours run to two full days: 172799 s gives 47 hours and 172800 s gives 2 days, so the form
    // in days never has to say 1.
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
    std::vector<std::string> lines;
    // The added slash keeps a sibling out: a program in "/h/steam-old" is not in "/h/steam". An
    // empty folder is tested first, since "/" alone would match every absolute path.
    if (folder.empty() || program.rfind(folder + "/", 0) == 0) {
        const auto line = LaunchLine(program, save);
        if (!line) {
            return {Text(TextId::WatchNoLaunchLineBreak)};
        }
        lines = {*line};
    } else {
        // The copy command needs an absolute path: a relative one would depend on the folder the
        // player's shell is in.
        if (program.empty() || program.front() != '/') {
            return {Text(TextId::WatchFlatpakNoProgram)};
        }
        const std::string copy = (flatpakSteam / ".local" / "bin" / "morvasket-watch").string();
        const auto from = PrintableShellWord(program);
        const auto to = PrintableShellWord(copy);
        const auto line = LaunchLine(copy, save);
        // The command and the launch line are of use only together, so one path that cannot be
        // written replaces both with the reason.
        if (!from || !to || !line) {
            return {Text(TextId::WatchNoLaunchLineBreak)};
        }
        // The -D makes the missing folders above the copy, as ".local/bin" may not exist yet.
        lines = {Text(TextId::WatchFlatpakCopyFirst), "install -D " + *from + " " + *to, *line};
    }
    lines.push_back(Text(TextId::WatchLineKeepsEveryGameType));
    return lines;
}

namespace {

std::string MessageLine(const std::string& text) { return FormatText(TextId::WatchMessageLine, {text}); }

// A save in Flatpak Steam's folder is its, wherever --find found it.
bool InFolder(const fs::path& path, const fs::path& folder) {
    // Compares whole path components, so "/a/bc" is not in "/a/b". The second test asks for
    // something below the folder: the folder itself does not count.
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && rest != path.end();
}

// `text` right-aligned in `width` characters of the terminal's UTF-8: an age
// in Russian has more bytes than characters.
std::string AlignedRight(const std::string& text, std::size_t width) {
    // Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte Cyrillic letter counts once. A
    // printf width would count both bytes and pad too little.
    const auto characters = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return characters < width ? std::string(width - characters, ' ') + text : text;
}

std::vector<SearchPlace> SearchPlaces(const WatchOptions& options, std::FILE* err) {
    std::vector<SearchPlace> places;
    // Folders given on the command line replace the usual places altogether, and the first that is
    // missing, or is no folder, ends the run before anything is searched.
    for (const std::string& folder : options.folders) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            throw UsageError(FormatText(TextId::WatchNoSuchFolder, {folder}));
        }
        // With false, a save counts wherever it lies under the given folder, not just in "Games"
        // folders.
        places.push_back({folder, false});
    }
    if (!places.empty()) {
        return places;
    }
    // Left empty unless verbose; ConfigurationReader tests for that before it calls.
    FileSkipped skipped;
    if (options.verbose) {
        skipped = [err](const fs::path& file, const std::string& why) {
            const std::string text = FormatText(TextId::WatchSkippedFile, {TerminalText(file.string()), why});
            std::fprintf(err, "%s\n", MessageLine(text).c_str());
        };
    }
    return UsualSearchPlaces(SearchEnvironment::FromProcess(), skipped);
}

}  // namespace

int RunFind(const WatchOptions& options, std::FILE* out, std::FILE* err) {
    const std::vector<SearchPlace> places = SearchPlaces(options, err);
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
                     MessageLine(Text(options.folders.empty() ? TextId::WatchNoSavesInUsualPlaces : TextId::WatchNoSaves))
                         .c_str());
        return 1;
    }
    // Read once, after the walk, so that all ages in the list are measured from the same moment.
    const auto now = fs::file_time_type::clock::now();
    std::error_code ignored;
    // UsualSearchPlaces gives canonical roots, so this folder is resolved too before InFolder
    // compares; the weak form allows for a folder that does not exist.
    const fs::path flatpakSteam = fs::weakly_canonical(FlatpakSteamFolder(SearchEnvironment::FromProcess().home), ignored);
    std::string program;
    // One launch line keeps every autosave of its folder: it comes under the newest.
    std::set<fs::path> foldersAdvised;
    for (const FoundSave& save : saves) {
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - save.modified);
        std::fprintf(out, "%s  %s\n", AlignedRight(AgeText(age), 12).c_str(), TerminalText(save.path.string()).c_str());
        // The order matters: tested the other way round, a newer ordinary save would enter its
        // folder in the set, and the autosave after it would get no advice.
        if (!IsAutosave(save.path) || !foldersAdvised.insert(save.path.parent_path()).second) {
            continue;
        }
        if (program.empty()) {
            program = RunningProgramPath();
        }
        const bool flatpak = save.flatpakSteam || InFolder(save.path, flatpakSteam);
        for (const std::string& line : LaunchAdvice(save.path.string(), program, flatpak ? flatpakSteam : fs::path())) {
            // Twelve blanks and two spaces put the advice in the column where the paths start.
            std::fprintf(out, "%12s  %s\n", "", line.c_str());
        }
    }
    std::fflush(out);
    return 0;
}

}  // namespace morvasket::watch

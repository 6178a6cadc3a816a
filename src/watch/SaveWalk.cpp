// The walk goes to a bounded depth and skips the Windows system folder of
// each prefix; it reads a folder whole before it goes into any of its
// subfolders.
#include "watch/SaveWalk.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/AsciiCase.h"
#include "settings/SaveFileNames.h"

namespace morvasket::watch {
namespace fs = std::filesystem;
namespace {

// Deep enough for compatdata/<app>/pfx/drive_c/<folder>/<publisher>/<game>/Games/<save>.
constexpr int kMaxDepth = 10;

bool NamedIgnoringCase(const fs::path& path, std::string_view name) {
    return EqualIgnoringAsciiCase(path.filename().string(), name);
}

// The Windows folder of a prefix holds thousands of files and no saves.
bool IsSkippedFolder(const fs::path& folder) {
    // Both names are compared, so only a folder right under drive_c is left out:
    // ".../pfx/drive_c/Windows" is skipped, ".../drive_c/Games/windows" is walked.
    return NamedIgnoringCase(folder, "windows") && NamedIgnoringCase(folder.parent_path(), "drive_c");
}

// One walker serves all places of a search, so that seen_ catches a save reached through two of
// them. It keeps a reference to the observer, which has to outlive it.
class SaveWalk {
public:
    explicit SaveWalk(const WalkObserver& observer) : observer_(observer) {}

    // A folder that fails half-read is skipped as a whole.
    void Walk(const fs::path& folder, int depth, const SearchPlace& place) {
        if (observer_.reading) {
            observer_.reading(folder);
        }
        std::vector<fs::directory_entry> entries;
        std::error_code error;
        // The error_code forms report a failure in `error` instead of throwing. The iterator is
        // gone when the loop ends, so the recursion below holds no folder open.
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
            // This test follows links, so a link to a folder also enters the branch: it is not
            // walked, and `continue` keeps it from being taken for a save. A root has depth 0;
            // folders ten levels below it are still read, deeper ones are not.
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
        // This comes before seen_ is touched, so a save turned down here can still be found
        // through a later place that counts every save.
        if (place.gamesFoldersOnly && !NamedIgnoringCase(path.parent_path(), "games")) {
            return;
        }
        const fs::path canonical = fs::weakly_canonical(path, ignored);
        const auto modified = entry.last_write_time(ignored);
        // The resolved path is the key, so a link to a save and the save itself count once. The
        // first place to reach a save decides its flatpakSteam flag.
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
    // Equal times are ordered by path; as no path occurs twice, the order is the same at each run.
    std::sort(saves.begin(), saves.end(), [](const FoundSave& a, const FoundSave& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    return saves;
}

}  // namespace morvasket::watch

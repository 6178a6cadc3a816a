// The sources of the chosen file, found in one listing of its folder.
#include "engine/SaveSources.h"

#include <algorithm>

#include "platform/PathText.h"
#include "platform/VirtualStore.h"
#include "settings/SaveFileNames.h"

namespace morvasket {
namespace {

// "AUTOSAVE" is ASCII, its Russian name is not: two autosaves are of the
// same name when the names without their extensions are both ASCII or both not.
bool StemIsAscii(std::string_view fileName) {
    const std::string_view stem = fileName.substr(0, fileName.find_last_of('.'));
    return std::all_of(stem.begin(), stem.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool IsSourceName(std::string_view chosenName, std::string_view fileName, const CodePage& codePage) {
    if (fileName == chosenName) {
        return true;
    }
    return IsAutosaveName(chosenName, codePage) && IsAutosaveName(fileName, codePage) &&
           StemIsAscii(chosenName) == StemIsAscii(fileName);
}

std::vector<std::string> FoldersWhereSourcesChange(const std::string& chosenPath, SystemOps& system,
                                                   const CodePage& codePage) {
    const std::string folder = FolderPart(chosenPath, codePage);
    std::vector<std::string> folders{folder};
    if (const std::string twin = TwinOfThisProcess(folder, system); !twin.empty()) {
        folders.push_back(twin);
    }
    return folders;
}

std::vector<std::string> SaveSources::For(const std::string& chosenPath) {
    const std::string folder = FolderPart(chosenPath, codePage_);
    const std::string chosenName = chosenPath.substr(folder.size());
    if (!IsAutosaveName(chosenName, codePage_)) {
        return {chosenPath};
    }
    std::vector<FolderEntry> entries = system_.FilesIn(folder);
    std::erase_if(entries, [&](const FolderEntry& entry) { return !IsSourceName(chosenName, entry.name, codePage_); });
    if (entries.empty()) {
        return {chosenPath};
    }
    // The save written first is the one the game may write again first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FolderEntry& a, const FolderEntry& b) { return a.lastWrite < b.lastWrite; });
    std::vector<std::string> paths;
    for (const FolderEntry& entry : entries) {
        paths.push_back(folder + entry.name);
    }
    return paths;
}

}  // namespace morvasket

// Recognising the protected folder's own files through the merged view, and
// the record of those passed over.
#include "engine/ProtectedFolderFiles.h"

#include <utility>

#include "platform/PathText.h"
#include "platform/VirtualStore.h"
#include "texts/Texts.h"

namespace morvasket {

std::string ProtectedFolderFiles::TwinOf(const std::string& saveFolder) { return TwinOfThisProcess(saveFolder, system_); }

// The merged view shows the twin's file first; a file the view shows that
// the twin lacks is the protected folder's own.
bool ProtectedFolderFiles::LiesOnlyInProtectedFolder(const std::string& path) {
    const std::string folder = FolderPart(path, codePage_);
    const std::string twin = TwinOf(folder);
    return !twin.empty() && system_.FileExists(path) && !system_.FileExists(twin + path.substr(folder.size()));
}

bool ProtectedFolderFiles::PassOver(const std::string& path, const FileOpResult& failure) {
    if (!failure.denied || !LiesOnlyInProtectedFolder(path)) {
        return false;
    }
    if (const auto record = system_.RecordOf(path)) {
        passedOver_[path] = *record;
    }
    notes_.push_back(FormatText(TextId::ProtectedFilePassedOver, {path, TwinOf(FolderPart(path, codePage_))}));
    return true;
}

// A file of the twin hides the one passed over while it is there, and the
// one passed over shows again once that is taken: it is remembered for the
// run, and the merged view shows it when it shows its record.
bool ProtectedFolderFiles::IsPassedOver(const std::string& path) {
    const auto known = passedOver_.find(path);
    return known != passedOver_.end() && system_.RecordOf(path) == known->second && LiesOnlyInProtectedFolder(path);
}

std::vector<std::string> ProtectedFolderFiles::TakeNotes() { return std::exchange(notes_, {}); }

}  // namespace morvasket

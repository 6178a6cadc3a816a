// Clearing, setting aside and putting back the work files of the save's folder.
#include "engine/LeftoverWorkFiles.h"

#include "platform/Errors.h"
#include "platform/WorkFiles.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

// More set-aside saves than anyone keeps in one folder; past it the names are taken.
constexpr unsigned kMaxUnstoredNumber = 9999;

}  // namespace

// "temp.gm" beside "temp.gz" is the same save unpacked and goes first: were
// the program ended between the two steps, the save would otherwise be there
// twice, once labelled as unpacked. Alone, "temp.gm" is the only copy and is
// kept too.
void LeftoverWorkFiles::Clear(const std::string& saveFolder, const std::string& extension,
                              const std::optional<std::string>& storedCopy) {
    const std::string packed = saveFolder + kPackedWorkName;
    const std::string unpacked = saveFolder + kUnpackedWorkName;
    if (storedCopy) {
        Remove(*storedCopy, ProtectedFile::Halt);
    }
    const bool packedIsThere = system_.FileExists(packed) && !protectedFiles_.IsPassedOver(packed);
    RemoveOrPassOver(saveFolder + kScratchWorkName);
    if (packedIsThere) {
        RemoveOrPassOver(unpacked);
        SetAside(packed, saveFolder, extension, false, ProtectedFile::PassOver);
    } else if (system_.FileExists(unpacked) && !protectedFiles_.IsPassedOver(unpacked)) {
        SetAside(unpacked, saveFolder, extension, true, ProtectedFile::PassOver);
    }
}

// "temp.gz" goes back under the source's name, where the game may still be
// writing it; when the game has written a new file there meanwhile, "temp.gz"
// is set aside as any save that was not stored (an empty one holds nothing
// and goes).
std::optional<FileRecord> LeftoverWorkFiles::PutBack(const std::string& sourcePath, const std::string& saveFolder,
                                                     const std::string& extension) {
    const std::string packed = saveFolder + kPackedWorkName;
    // Left held, it is cleared by the next capture, which finds it empty.
    retry_.RemoveIfThere(saveFolder + kUnpackedWorkName);

    const FileOpResult result =
        retry_.Retry([&] { return system_.RenameFile(packed, sourcePath); }, retry_.DeadlineIn());
    if (result.Succeeded()) {
        return system_.RecordOf(sourcePath);
    }
    if (system_.FileExists(packed)) {
        SetAside(packed, saveFolder, extension, false, ProtectedFile::Halt);
    }
    return std::nullopt;
}

// A plain rename never replaces a file, so a name taken in the meantime only
// moves on to the next number.
void LeftoverWorkFiles::SetAside(const std::string& path, const std::string& saveFolder,
                                 const std::string& extension, bool unpacked, ProtectedFile protectedFile) {
    // An empty file holds no save: it is not kept as one.
    if (const auto record = system_.RecordOf(path); record && record->size == 0) {
        Remove(path, protectedFile);
        return;
    }
    const auto deadline = retry_.DeadlineIn();
    std::string target;
    for (unsigned number = 1; number <= kMaxUnstoredNumber; ++number) {
        target = saveFolder + UnstoredSaveName(number, extension, unpacked);
        if (system_.FileExists(target)) {
            continue;
        }
        const FileOpResult result = retry_.Retry([&] { return system_.RenameFile(path, target); }, deadline,
                                                 BusyFileRetry::Between::NothingRuns);
        if (result.Succeeded()) {
            frontEnd_.SaveSetAside(path, target);
            return;
        }
        if (result.outcome == FileOpResult::Outcome::TargetExists) {
            continue;
        }
        if (PassedOver(path, result, protectedFile)) {
            return;
        }
        throw CaptureError(FormatText(TextId::SetAsideFailed, {path, target, TrimSystemText(result.systemText)}));
    }
    throw CaptureError(FormatText(TextId::SetAsideNamesTaken, {path, target}));
}

// Windows refuses a file about to be deleted with the same refusal as one
// held open, and a delete that succeeded may leave the file there until the
// last handle on it closes: every failure is tried again while it is there.
void LeftoverWorkFiles::Remove(const std::string& path, ProtectedFile protectedFile) {
    bool knownThere = false;
    const FileOpResult result = retry_.Retry(
        [&]() -> FileOpResult {
            if (!knownThere && !system_.FileExists(path)) {
                return {};
            }
            FileOpResult removal = system_.RemoveFile(path);
            if (!system_.FileExists(path)) {
                return {};
            }
            knownThere = true;
            removal.outcome = FileOpResult::Outcome::InUse;
            return removal;
        },
        retry_.DeadlineIn(), BusyFileRetry::Between::NothingRuns);
    if (result.Succeeded() || PassedOver(path, result, protectedFile)) {
        return;
    }
    throw CaptureError(result.systemText.empty()
                           ? FormatText(TextId::DeleteStillThere,
                                        {path, std::to_string(CaptureLimits::kBusyFileMs / 1000)})
                           : FormatText(TextId::DeleteFailed, {path, TrimSystemText(result.systemText)}));
}

void LeftoverWorkFiles::RemoveOrPassOver(const std::string& path) {
    if (!protectedFiles_.IsPassedOver(path)) {
        Remove(path, ProtectedFile::PassOver);
    }
}

bool LeftoverWorkFiles::PassedOver(const std::string& path, const FileOpResult& failure,
                                   ProtectedFile protectedFile) {
    return protectedFile == ProtectedFile::PassOver && protectedFiles_.PassOver(path, failure);
}

}  // namespace morvasket

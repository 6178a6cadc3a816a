// The store under the archive name: flushed first, a rename that replaces
// only for a dated save, numbered names for one without a date, and the copy
// of a stored save that another process held when it was stored.
#include "engine/SaveStore.h"

#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/WorkFiles.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

// More saves of one player without a date than anyone keeps in one folder.
// " (9999)" is no longer than the date digits such a name lacks, so Start's
// check of the longest name covers it.
constexpr unsigned kMaxDatelessNumber = 9999;

// "<name> (<number>)<extension>": the number before the extension, so the
// names sort in the order the saves were taken.
std::string NumberedName(const std::string& archiveName, const std::string& extension, unsigned number) {
    if (number == 1) {
        return archiveName;
    }
    return archiveName.substr(0, archiveName.size() - extension.size()) + " (" + std::to_string(number) + ")" +
           extension;
}

}  // namespace

// The stored save takes the place of an older one of the same name in one
// rename, retried while another process holds either file open; until it has
// succeeded nothing is shown as stored. Its data is written through to the
// disk first: with "Unpack saves" "temp.gm" is about to be the only copy, and
// a power cut must not leave a stored name over data that never reached the
// disk. The other work file, the same save in its other form, goes before the
// rename: a program ended between the two steps then leaves only the save
// that was not stored yet, which the next capture sets aside, and never a
// copy of a stored save that it would label as unstored.
std::string SaveStore::Store(const std::string& saveFolder, const std::string& archiveName,
                             const std::string& extension, bool unpackSaves, bool dated) {
    const std::string target = saveFolder + archiveName;
    if (dated && system_.FileExists(target)) {
        // Clearing the target lets events run once while an older save of this name is there.
        frontEnd_.ProcessPendingEvents();
    }

    const std::string stored = saveFolder + (unpackSaves ? kUnpackedWorkName : kPackedWorkName);
    const std::string other = saveFolder + (unpackSaves ? kPackedWorkName : kUnpackedWorkName);

    if (IsWorkFileName(target.substr(FolderPart(target, codePage_).size()))) {
        throw CaptureError(FormatText(TextId::StoreOverWorkFile, {target, stored}));
    }
    FlushToDisk(stored, saveFolder + kPackedWorkName);
    // A copy that stays held open is left, and removed once the save is stored.
    std::optional<FileRecord> otherLeft;
    if (!retry_.RemoveIfThere(other)) {
        otherLeft = system_.RecordOf(other);
    }
    const auto storedAs = [&](const std::string& name) {
        if (otherLeft) {
            storedCopy_ = KnownFile{other, *otherLeft};
        }
        return name;
    };

    if (!dated) {
        // Without a date, the name says nothing of which save it is: the
        // save of another day of this player may have it already.
        const std::string name = StoreUnderFreeName(saveFolder, archiveName, extension, stored);
        if (name.empty()) {
            throw CaptureError(FormatText(TextId::DatelessNamesTaken,
                                          {archiveName, NumberedName(archiveName, extension, 2),
                                           NumberedName(archiveName, extension, kMaxDatelessNumber), stored}));
        }
        return storedAs(name);
    }

    const FileOpResult result =
        retry_.Retry([&] { return system_.RenameReplacing(stored, target); }, retry_.DeadlineIn());
    if (!result.Succeeded()) {
        throw CaptureError(FormatText(TextId::StoreFailed, {target, TrimSystemText(result.systemText), stored}));
    }
    return storedAs(archiveName);
}

// A plain rename never replaces a file, so a name taken in the meantime only
// moves on to the next number; a name held by another process is tried again
// within the bound for busy files, as any store is.
std::string SaveStore::StoreUnderFreeName(const std::string& saveFolder, const std::string& archiveName,
                                          const std::string& extension, const std::string& stored) {
    const auto deadline = retry_.DeadlineIn();
    for (unsigned number = 1; number <= kMaxDatelessNumber; ++number) {
        const std::string name = NumberedName(archiveName, extension, number);
        const std::string target = saveFolder + name;
        if (system_.FileExists(target)) {
            continue;
        }
        const FileOpResult result = retry_.Retry([&] { return system_.RenameFile(stored, target); }, deadline);
        if (result.Succeeded()) {
            return name;
        }
        if (result.outcome != FileOpResult::Outcome::TargetExists) {
            throw CaptureError(FormatText(TextId::StoreFailed, {target, TrimSystemText(result.systemText), stored}));
        }
    }
    return {};
}

void SaveStore::FlushToDisk(const std::string& path, const std::string& saveStaysIn) {
    const FileOpResult result = retry_.Retry([&] { return system_.FlushFile(path); }, retry_.DeadlineIn());
    if (!result.Succeeded()) {
        throw CaptureError(
            FormatText(TextId::WriteToDiskFailed, {path, TrimSystemText(result.systemText), saveStaysIn}));
    }
}

// A file there with another record is no longer that copy and is not the
// store's to remove.
void SaveStore::RemoveStoredCopy() {
    if (!storedCopy_) {
        return;
    }
    if (system_.RecordOf(storedCopy_->path) != storedCopy_->record) {
        storedCopy_.reset();
        return;
    }
    if (system_.RemoveFile(storedCopy_->path).Succeeded()) {
        storedCopy_.reset();
    }
}

std::optional<std::string> SaveStore::TakeStoredCopyIn(const std::string& saveFolder) {
    if (!storedCopy_ || (storedCopy_->path != saveFolder + kPackedWorkName &&
                         storedCopy_->path != saveFolder + kUnpackedWorkName)) {
        return std::nullopt;
    }
    std::string path = storedCopy_->path;
    storedCopy_.reset();
    return path;
}

}  // namespace morvasket

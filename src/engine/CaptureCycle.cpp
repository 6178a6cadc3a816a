// The capture cycle's ticks. A save is taken as soon as the game has finished
// writing it, and the slow work comes after the move that takes it. Every
// wait is bounded and lets the processor rest between its tests; no save is
// ever deleted or overwritten before a copy of it is in place, none is stored
// empty, and a failed store is reported, never shown as stored.
#include "engine/CaptureCycle.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "engine/CaptureStartChecks.h"
#include "engine/SaveScanner.h"
#include "engine/SaveStreamCheck.h"
#include "platform/WorkFiles.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/SystemOps.h"
#include "platform/VirtualStore.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

// More set-aside saves than anyone keeps in one folder; past it the names are taken.
constexpr unsigned kMaxUnstoredNumber = 9999;

// The same for the saves of one player that carry no date. " (9999)" is no
// longer than the date digits such a name lacks, so Start's check of the
// longest name covers it.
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

// Opens the unpacked save for the scan, and tries again while another process
// holds it (an antivirus looks at every new file for a moment), within the
// bound for busy files. Any other failure is the scan's file-open error at once.
class BusyFileOpener final : public FileOpener {
public:
    BusyFileOpener(FileOpener& files, SystemOps& system, std::function<void()> betweenTries)
        : files_(files), system_(system), betweenTries_(std::move(betweenTries)) {}

    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string& path) override { return files_.OpenShared(path); }

    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override {
        const auto deadline = system_.MonotonicMs() + CaptureLimits::kBusyFileMs;
        for (;;) {
            try {
                return files_.OpenExclusive(path);
            } catch (const FileOpenError& error) {
                if (!error.InUse() || system_.MonotonicMs() >= deadline) {
                    throw;
                }
            }
            betweenTries_();
        }
    }

private:
    FileOpener& files_;
    SystemOps& system_;
    std::function<void()> betweenTries_;
};

// Marks a processing tick as running, and the capture as halted when an
// error leaves the tick. A halted capture has no save pending, also when the
// error came before the tick took the pending save in hand.
class ProcessingScope {
public:
    ProcessingScope(bool& processing, bool& halted, bool& savePending)
        : processing_(processing), halted_(halted), savePending_(savePending),
          uncaught_(std::uncaught_exceptions()) {
        processing_ = true;
    }
    ~ProcessingScope() {
        processing_ = false;
        if (std::uncaught_exceptions() > uncaught_) {
            halted_ = true;
            savePending_ = false;
        }
    }
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;

private:
    bool& processing_;
    bool& halted_;
    bool& savePending_;
    int uncaught_;
};

// Browse and the edition box are disabled for a processing tick: a modal
// dialog opened from one of its event pumps would hold the tick up until it
// closed. They come back on every way out, a halt included: a file chosen
// then is remembered for the next start.
class SourceChoiceLock {
public:
    explicit SourceChoiceLock(CaptureFrontEnd& frontEnd) : frontEnd_(frontEnd) { frontEnd_.EnableSourceChoice(false); }
    ~SourceChoiceLock() {
        try {
            frontEnd_.EnableSourceChoice(true);
        } catch (...) {
            // The tick's own outcome, or its error, is what counts.
        }
    }
    SourceChoiceLock(const SourceChoiceLock&) = delete;
    SourceChoiceLock& operator=(const SourceChoiceLock&) = delete;

private:
    CaptureFrontEnd& frontEnd_;
};

}  // namespace

CaptureCycle::CaptureCycle(CaptureFrontEnd& frontEnd, SystemOps& system, FileOpener& files, SaveUnpacker& unpacker,
                           const CodePage& codePage, std::function<void()> refreshTitles,
                           std::function<void()> captureHalted)
    : frontEnd_(frontEnd), system_(system), files_(files), unpacker_(unpacker), codePage_(codePage),
      refreshTitles_(std::move(refreshTitles)), captureHalted_(std::move(captureHalted)) {}

void CaptureCycle::StartClick() {
    const bool on = !frontEnd_.CaptureTimerOn();
    if (on) {
        // A refusal comes before anything changes: capture stays off.
        RefuseCaptureThatWouldHalt(frontEnd_, system_, unpacker_, codePage_);
    }
    frontEnd_.SwitchCaptureTimer(on);
    frontEnd_.SetStartCaption(Text(on ? TextId::StopButton : TextId::StartButton));
    savePending_ = false;
}

void CaptureCycle::OnTimerSave() {
    RemoveStoredCopy();
    if (!savePending_) {
        Detect();
        return;
    }
    if (!SourceIsFinished()) {
        return;
    }
    try {
        Process();
    } catch (...) {
        ShowNotes();
        // The halt is shown first: the report of the error waits for the
        // player, and the tray must not say all is well meanwhile.
        if (captureHalted_) {
            try {
                captureHalted_();
            } catch (...) {
                // The halt's own error is the one the player must read; a
                // failed notice of it does not take its place.
            }
        }
        throw;
    }
    // A save the game wrote while this one was processed is seen now, not a period later.
    if (frontEnd_.CaptureTimerOn() && !savePending_) {
        Detect();
    }
    ShowNotes();
}

void CaptureCycle::ShowNotes() {
    for (const std::string& note : std::exchange(notes_, {})) {
        try {
            frontEnd_.ShowNote(note);
        } catch (...) {
            // A note that cannot be shown stops nothing either.
        }
    }
}

CaptureState CaptureCycle::State() const {
    if (processing_) {
        return CaptureState::Processing;
    }
    if (halted_) {
        return CaptureState::Halted;
    }
    if (!frontEnd_.CaptureTimerOn()) {
        return CaptureState::Stopped;
    }
    return savePending_ ? CaptureState::Settling : CaptureState::Watching;
}

// A detection tick lets no event run. What the cycle will use is taken now,
// with the file's record, and the file is looked at again after the quiet
// time. An empty file holds no save yet, and one put back as no save is
// passed over until the game writes it anew.
void CaptureCycle::Detect() {
    const std::string sourcePath = frontEnd_.SourcePath();
    const auto record = system_.RecordOf(sourcePath);
    if (!record || record->size == 0) {
        return;
    }
    if (notASave_ && notASave_->path == sourcePath && notASave_->record == *record) {
        return;
    }
    if (IsPassedOver(sourcePath)) {
        return;
    }
    notASave_.reset();
    snapshot_ = Snapshot{sourcePath, frontEnd_.PrefixText(), frontEnd_.UnpackSavesChecked(), *record,
                         system_.MonotonicMs()};
    savePending_ = true;
    frontEnd_.EnableStart(false);
    settlingText_.reset();
    ShowSettling(TextId::StatusWaiting);
    frontEnd_.ScheduleCaptureTick(CaptureLimits::kQuietMs);
}

// The game has finished a save when three signs agree: its record has stood
// still for the quiet time, no process has it open for writing, and it holds
// one whole gzip stream. Ticks come early too (a change in the folder ticks
// the timer at once), so the clock, not the tick, tells how long the record
// has stood still. No event runs here either.
bool CaptureCycle::SourceIsFinished() {
    const auto record = system_.RecordOf(snapshot_.sourcePath);
    if (!record || record->size == 0) {
        // Gone (or emptied) before it was taken: nothing is lost, nothing to do.
        savePending_ = false;
        settlingText_.reset();
        BackToWatching();
        return false;
    }
    const std::uint64_t now = system_.MonotonicMs();
    if (*record != snapshot_.seen) {
        snapshot_.seen = *record;
        snapshot_.seenSinceMs = now;
        ShowSettling(TextId::StatusGameWriting);
        frontEnd_.ScheduleCaptureTick(CaptureLimits::kQuietMs);
        return false;
    }
    const std::uint64_t stillFor = now - snapshot_.seenSinceMs;
    if (stillFor < CaptureLimits::kQuietMs) {
        frontEnd_.ScheduleCaptureTick(static_cast<unsigned>(CaptureLimits::kQuietMs - stillFor));
        return false;
    }
    snapshot_.foundWhole = LooksFinished(snapshot_.sourcePath);
    if (!snapshot_.foundWhole && stillFor < CaptureLimits::kQuietMs + CaptureLimits::kBusyFileMs) {
        ShowSettling(TextId::StatusGameWriting);
        frontEnd_.ScheduleCaptureTick(CaptureLimits::kWritingLookMs);
        return false;
    }
    settlingText_.reset();
    return true;
}

// The look opens the file sharing everything and holds it only while it
// reads: the game's next write must never fail because of it. A file the
// game holds so that even this open is refused is being written.
bool CaptureCycle::LooksFinished(const std::string& path) {
    return system_.CheckClosedForWriting(path).Succeeded() && !StreamIsShort(path);
}

bool CaptureCycle::StreamIsShort(const std::string& path) {
    try {
        const auto file = files_.OpenShared(path);
        return CheckSaveStream(*file) == SaveStreamState::Short;
    } catch (const FileOpenError& error) {
        // Any other cause stays whatever the wait: the move that follows
        // meets it and reports it.
        return error.InUse();
    }
}

void CaptureCycle::ShowSettling(TextId text) {
    if (settlingText_ != text) {
        settlingText_ = text;
        frontEnd_.SetStatusText(Text(text));
    }
}

void CaptureCycle::Process() {
    ProcessingScope scope(processing_, halted_, savePending_);
    const Snapshot taken = snapshot_;

    // The timer goes off before any event can run, so no second tick starts inside this one.
    frontEnd_.SwitchCaptureTimer(false);
    const SourceChoiceLock sourceChoice(frontEnd_);
    frontEnd_.SetStatusText(Text(TextId::StatusUnpacking));
    frontEnd_.ProcessPendingEvents();

    unpacker_.Prepare();
    const std::string& sourcePath = taken.sourcePath;
    const std::string saveFolder = FolderPart(sourcePath, codePage_);
    savePending_ = false;
    const std::string extension = SourceExtension(sourcePath, codePage_);

    // A source that bears a work name would be moved over, unpacked into or
    // deleted as one of the work files of its own folder.
    if (IsWorkFileName(sourcePath.substr(saveFolder.size()))) {
        throw CaptureError(FormatText(TextId::SourceIsWorkFile, {sourcePath}));
    }
    // Start refuses a linked source; one that became a link since is said,
    // not followed: what it points to may be any file of the user's.
    if (system_.IsSymbolicLink(sourcePath)) {
        throw CaptureError(FormatText(TextId::SourceIsLink, {sourcePath}));
    }

    ClearWorkFiles(saveFolder, extension);
    // The bound for a source held open counts from the moment its record
    // stood still: a game that held it while it settled has had that time already.
    const std::uint64_t moveDeadline =
        std::max(taken.seenSinceMs + CaptureLimits::kQuietMs + CaptureLimits::kBusyFileMs,
                 system_.MonotonicMs() + CaptureLimits::kWaitSliceMs);
    // Work files of the protected folder itself, passed over, stand in the
    // way of this process's own: it addresses its own in the twin, where
    // Windows puts them, and where the merged view then shows them first.
    const std::string twin = TwinOf(saveFolder);
    const std::string packedTarget =
        IsPassedOver(saveFolder + kPackedWorkName) ? twin + kPackedWorkName : saveFolder + kPackedWorkName;
    const std::string unpackedPath =
        IsPassedOver(saveFolder + kUnpackedWorkName) ? twin + kUnpackedWorkName : saveFolder + kUnpackedWorkName;
    if (!MoveSourceAside(sourcePath, packedTarget, moveDeadline)) {
        BackToWatching();
        return;
    }
    WaitUntilWritten(saveFolder + kPackedWorkName,
                     taken.foundWhole ? std::optional<FileRecord>(taken.seen) : std::nullopt);
    unpacker_.Unpack(saveFolder);

    // Never an empty save: an unpack that gave no data took no save (the game
    // may have only begun to write it).
    if (const auto unpacked = system_.RecordOf(unpackedPath); unpacked && unpacked->size == 0) {
        PutBackWhatIsNoSave(sourcePath, saveFolder, extension);
        BackToWatching();
        return;
    }

    BusyFileOpener unpackedSave(files_, system_, [this] { BetweenTries(); });
    bool dated = false;
    const std::string nameCore = ScanUnpackedSave(unpackedPath, extension, unpackedSave, frontEnd_, &dated);

    frontEnd_.SetStatusText(Text(TextId::StatusSaving));
    frontEnd_.ProcessPendingEvents();
    const std::string archiveName = ComposeArchiveName(taken.prefix, nameCore);
    const std::string storedName = Store(saveFolder, archiveName, extension, taken.unpackSaves, dated);

    frontEnd_.SetLastSave(storedName);
    if (refreshTitles_) {
        refreshTitles_();
    }
    BackToWatching();
}

void CaptureCycle::BackToWatching() {
    frontEnd_.SetStatusText("");
    frontEnd_.SwitchCaptureTimer(true);
    frontEnd_.EnableStart(true);
}

// "temp.gz" is only ever a save that an earlier cycle moved aside and did not
// store, so it is kept under a name of its own. "temp.gm" beside it is that
// save unpacked and goes first: were the program ended between the two steps,
// the save would otherwise be there twice, once labelled as unpacked. Alone,
// "temp.gm" is the only copy and is kept too. No event runs here.
void CaptureCycle::ClearWorkFiles(const std::string& saveFolder, const std::string& extension) {
    const std::string packed = saveFolder + kPackedWorkName;
    const std::string unpacked = saveFolder + kUnpackedWorkName;

    // A copy of a save stored before, still here: it goes now, as any
    // scratch does, and is never kept as a save that was not stored.
    if (storedCopy_ && (storedCopy_->path == packed || storedCopy_->path == unpacked)) {
        RemoveWithin(storedCopy_->path, CaptureLimits::kBusyFileMs);
        storedCopy_.reset();
    }

    const bool packedIsThere = system_.FileExists(packed) && !IsPassedOver(packed);
    RemoveOrPassOver(saveFolder + kScratchWorkName);
    if (packedIsThere) {
        RemoveOrPassOver(unpacked);
        SetAsideOrPassOver(packed, saveFolder, extension, false);
    } else if (system_.FileExists(unpacked) && !IsPassedOver(unpacked)) {
        SetAsideOrPassOver(unpacked, saveFolder, extension, true);
    }
}

std::string CaptureCycle::TwinOf(const std::string& saveFolder) {
    return system_.ProcessIsVirtualized() ? VirtualStoreTwin(saveFolder, system_.VirtualStoreFolder()) : std::string();
}

// The merged view shows the twin's file first; a file the view shows that
// the twin lacks is the protected folder's own.
bool CaptureCycle::LiesOnlyInProtectedFolder(const std::string& path) {
    const std::string folder = FolderPart(path, codePage_);
    const std::string twin = TwinOf(folder);
    return !twin.empty() && system_.FileExists(path) && !system_.FileExists(twin + path.substr(folder.size()));
}

bool CaptureCycle::PassOverProtectedFile(const std::string& path, bool denied) {
    if (!denied || !LiesOnlyInProtectedFolder(path)) {
        return false;
    }
    if (const auto record = system_.RecordOf(path)) {
        passedOver_[path] = *record;
    }
    notes_.push_back(
        FormatText(TextId::ProtectedFilePassedOver, {path, TwinOf(FolderPart(path, codePage_))}));
    return true;
}

// A file of the twin hides the one passed over while it is there, and the
// one passed over shows again once that is taken: it is remembered for the
// run, and the merged view shows it when it shows its record.
bool CaptureCycle::IsPassedOver(const std::string& path) {
    const auto known = passedOver_.find(path);
    return known != passedOver_.end() && system_.RecordOf(path) == known->second && LiesOnlyInProtectedFolder(path);
}

void CaptureCycle::RemoveOrPassOver(const std::string& path) {
    if (IsPassedOver(path)) {
        return;
    }
    bool denied = false;
    try {
        RemoveWithin(path, CaptureLimits::kBusyFileMs, &denied);
    } catch (const CaptureError&) {
        if (!PassOverProtectedFile(path, denied)) {
            throw;
        }
    }
}

void CaptureCycle::SetAsideOrPassOver(const std::string& path, const std::string& saveFolder,
                                      const std::string& extension, bool unpacked) {
    bool denied = false;
    try {
        SetAside(path, saveFolder, extension, unpacked, &denied);
    } catch (const CaptureError&) {
        if (!PassOverProtectedFile(path, denied)) {
            throw;
        }
    }
}

// The game, an antivirus or a sync client may hold the new save open for a
// moment, so the move is tried again while the file is in use. A source that
// is gone was never taken: nothing is lost, and there is nothing to do.
bool CaptureCycle::MoveSourceAside(const std::string& sourcePath, const std::string& packed,
                                   std::uint64_t deadline) {
    for (;;) {
        const FileOpResult result = system_.RenameFile(sourcePath, packed);
        if (result.Succeeded()) {
            return true;
        }
        if (!system_.FileExists(sourcePath)) {
            return false;
        }
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            // What the game wrote into the twin was taken; this is an older
            // file of the protected folder, which was hidden behind it.
            if (PassOverProtectedFile(sourcePath, result.denied)) {
                return false;
            }
            throw CaptureError(
                FormatText(TextId::MoveSourceFailed, {sourcePath, packed, TrimSystemText(result.systemText)}));
        }
        BetweenTries();
    }
}

// A save that was whole when it was taken and is short now was opened anew by
// the game between the look and the move, and the game writes it on under
// the work name; one that was taken short (held past the bound) is unpacked
// as it is, and the unpack tells what is wrong with it.
void CaptureCycle::WaitUntilWritten(const std::string& packed, const std::optional<FileRecord>& wholeAs) {
    const auto deadline = system_.MonotonicMs() + CaptureLimits::kBusyFileMs;
    for (;;) {
        const FileOpResult result = system_.CheckClosedForWriting(packed);
        if (result.Succeeded()) {
            // A rename keeps a file's record: the same record is the file
            // found whole, and it is not read again.
            if (!wholeAs || system_.RecordOf(packed) == *wholeAs || !StreamIsShort(packed) ||
                system_.MonotonicMs() >= deadline) {
                return;
            }
            BetweenTries();
            continue;
        }
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            throw CaptureError(FormatText(TextId::UnpackStillWritten,
                                          {packed, std::to_string(CaptureLimits::kBusyFileMs / 1000),
                                           TrimSystemText(result.systemText)}));
        }
        BetweenTries();
    }
}

// The empty "temp.gm" goes. "temp.gz" goes back under the source's name,
// where the game may still be writing it; when the game has written a new
// file there meanwhile, "temp.gz" is set aside as any save that was not
// stored (an empty one holds nothing and goes). What went back is passed over
// until the game writes it anew: taken again unchanged, it would give nothing again.
void CaptureCycle::PutBackWhatIsNoSave(const std::string& sourcePath, const std::string& saveFolder,
                                       const std::string& extension) {
    const std::string packed = saveFolder + kPackedWorkName;
    // Left held, it is cleared by the next capture, which finds it empty.
    RemoveLettingEventsRun(saveFolder + kUnpackedWorkName);

    const auto deadline = system_.MonotonicMs() + CaptureLimits::kBusyFileMs;
    for (;;) {
        const FileOpResult result = system_.RenameFile(packed, sourcePath);
        if (result.Succeeded()) {
            if (const auto record = system_.RecordOf(sourcePath)) {
                notASave_ = KnownFile{sourcePath, *record};
            }
            return;
        }
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            break;
        }
        BetweenTries();
    }
    if (system_.FileExists(packed)) {
        SetAside(packed, saveFolder, extension, false);
    }
}

// Between two tries at a file that another process holds: events run, then a
// short sleep that an event cuts short.
void CaptureCycle::BetweenTries() {
    frontEnd_.ProcessPendingEvents();
    frontEnd_.WaitForEvents(CaptureLimits::kWaitSliceMs);
}

// Renames to the first free "Morvasket unstored save N": a plain rename never
// replaces a file, so a name taken in the meantime only moves on to the next number.
void CaptureCycle::SetAside(const std::string& path, const std::string& saveFolder, const std::string& extension,
                            bool unpacked, bool* denied) {
    // An empty file holds no save: it is not kept as one.
    if (const auto record = system_.RecordOf(path); record && record->size == 0) {
        RemoveWithin(path, CaptureLimits::kBusyFileMs, denied);
        return;
    }
    const auto deadline = system_.MonotonicMs() + CaptureLimits::kBusyFileMs;
    std::string target;
    unsigned number = 1;
    while (number <= kMaxUnstoredNumber) {
        target = saveFolder + UnstoredSaveName(number, extension, unpacked);
        if (system_.FileExists(target)) {
            ++number;
            continue;
        }
        const FileOpResult result = system_.RenameFile(path, target);
        if (denied != nullptr) {
            *denied = result.denied;
        }
        if (result.Succeeded()) {
            frontEnd_.SaveSetAside(path, target);
            return;
        }
        if (result.outcome == FileOpResult::Outcome::TargetExists) {
            ++number;
            continue;
        }
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            throw CaptureError(FormatText(TextId::SetAsideFailed, {path, target, TrimSystemText(result.systemText)}));
        }
        system_.Pause(CaptureLimits::kWaitSliceMs);
    }
    throw CaptureError(FormatText(TextId::SetAsideNamesTaken, {path, target}));
}

void CaptureCycle::RemoveWithin(const std::string& path, unsigned limitMs, bool* denied) {
    const auto deadline = system_.MonotonicMs() + limitMs;
    std::string lastFailure;
    for (bool first = true; system_.FileExists(path); first = false) {
        if (!first) {
            if (system_.MonotonicMs() >= deadline) {
                throw CaptureError(
                    lastFailure.empty()
                        ? FormatText(TextId::DeleteStillThere, {path, std::to_string(limitMs / 1000)})
                        : FormatText(TextId::DeleteFailed, {path, TrimSystemText(lastFailure)}));
            }
            system_.Pause(CaptureLimits::kWaitSliceMs);
        }
        const FileOpResult result = system_.RemoveFile(path);
        lastFailure = result.systemText;
        if (denied != nullptr) {
            *denied = result.denied;
        }
    }
}

// The stored save takes the place of an older one of the same name in one
// rename, retried while another process holds either file open; until it has
// succeeded nothing is shown as stored. Its data is written through to the
// disk first: with "Unpack saves" "temp.gm" is about to be the only copy, and
// a power cut must not leave a stored name over data that never reached the
// disk. The other work file, the same save in its other form, goes before the
// rename: a program ended between the two steps then leaves only the save
// that was not stored yet, which the next capture sets aside, and never a
// copy of a stored save that it would label as unstored.
std::string CaptureCycle::Store(const std::string& saveFolder, const std::string& archiveName,
                                const std::string& extension, bool unpackSaves, bool dated) {
    const std::string target = saveFolder + archiveName;
    if (dated && system_.FileExists(target)) {
        // Clearing the target lets events run once while an older save of this name is there.
        frontEnd_.ProcessPendingEvents();
    }

    const std::string stored = saveFolder + (unpackSaves ? kUnpackedWorkName : kPackedWorkName);
    const std::string other = saveFolder + (unpackSaves ? kPackedWorkName : kUnpackedWorkName);
    const auto failure = [&](const std::string& cause) {
        return CaptureError(FormatText(TextId::StoreFailed, {target, TrimSystemText(cause), stored}));
    };

    if (IsWorkFileName(target.substr(FolderPart(target, codePage_).size()))) {
        throw CaptureError(FormatText(TextId::StoreOverWorkFile, {target, stored}));
    }
    FlushToDisk(stored, saveFolder + kPackedWorkName);
    // A copy that stays held open is left, and removed once the save is stored.
    std::optional<FileRecord> otherLeft;
    if (!RemoveLettingEventsRun(other)) {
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

    const auto deadline = system_.MonotonicMs() + CaptureLimits::kBusyFileMs;
    for (;;) {
        const FileOpResult result = system_.RenameReplacing(stored, target);
        if (result.Succeeded()) {
            return storedAs(archiveName);
        }
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            throw failure(result.systemText);
        }
        BetweenTries();
    }
}

// A plain rename never replaces a file, so a name taken in the meantime only
// moves on to the next number; a name held by another process is tried again
// within the bound for busy files, as any store is.
std::string CaptureCycle::StoreUnderFreeName(const std::string& saveFolder, const std::string& archiveName,
                                             const std::string& extension, const std::string& stored) {
    const auto deadline = system_.MonotonicMs() + CaptureLimits::kBusyFileMs;
    for (unsigned number = 1; number <= kMaxDatelessNumber;) {
        const std::string name = NumberedName(archiveName, extension, number);
        const std::string target = saveFolder + name;
        if (system_.FileExists(target)) {
            ++number;
            continue;
        }
        const FileOpResult result = system_.RenameFile(stored, target);
        if (result.Succeeded()) {
            return name;
        }
        if (result.outcome == FileOpResult::Outcome::TargetExists) {
            ++number;
            continue;
        }
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            throw CaptureError(FormatText(TextId::StoreFailed, {target, TrimSystemText(result.systemText), stored}));
        }
        BetweenTries();
    }
    return {};
}

void CaptureCycle::FlushToDisk(const std::string& path, const std::string& saveStaysIn) {
    const auto deadline = system_.MonotonicMs() + CaptureLimits::kBusyFileMs;
    for (;;) {
        const FileOpResult result = system_.FlushFile(path);
        if (result.Succeeded()) {
            return;
        }
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            throw CaptureError(
                FormatText(TextId::WriteToDiskFailed, {path, TrimSystemText(result.systemText), saveStaysIn}));
        }
        BetweenTries();
    }
}

bool CaptureCycle::RemoveLettingEventsRun(const std::string& path) {
    const auto deadline = system_.MonotonicMs() + CaptureLimits::kBusyFileMs;
    while (system_.FileExists(path)) {
        const FileOpResult result = system_.RemoveFile(path);
        if (result.Succeeded()) {
            return true;
        }
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            return false;
        }
        BetweenTries();
    }
    return true;
}

// Once a tick, before anything else, and without waiting: the copy goes as
// soon as whatever held it lets go. A file there with another record is no
// longer that copy and is not this cycle's to remove.
void CaptureCycle::RemoveStoredCopy() {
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

}  // namespace morvasket

// The capture cycle's ticks, the table of contents of a capture: see the save
// change, wait until the game has finished writing it, move it aside, unpack
// it, read its date and player, store it, and watch on. The chapters (the
// busy-file retries, settling, the virtual store's files, the work files an
// earlier capture left, storing) each have a class of their own. Every wait
// is bounded; no save is ever deleted or overwritten before a copy of it is in
// place, none is stored empty, and a failed store is reported, never shown as
// stored.
#include "engine/CaptureCycle.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/CaptureStartChecks.h"
#include "engine/SaveScanner.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/WorkFiles.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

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
      refreshTitles_(std::move(refreshTitles)), captureHalted_(std::move(captureHalted)), retry_(system, frontEnd),
      settling_(system, files), protectedFiles_(system, codePage), leftovers_(system, frontEnd, retry_, protectedFiles_),
      store_(system, frontEnd, retry_, codePage) {}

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
    store_.RemoveStoredCopy();
    if (!savePending_) {
        Detect();
        return;
    }
    if (!Settle()) {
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
    for (const std::string& note : protectedFiles_.TakeNotes()) {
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
    if (protectedFiles_.IsPassedOver(sourcePath)) {
        return;
    }
    notASave_.reset();
    snapshot_ = Snapshot{SeenSave{sourcePath, *record, system_.MonotonicMs()}, frontEnd_.PrefixText(),
                         frontEnd_.UnpackSavesChecked()};
    savePending_ = true;
    frontEnd_.EnableStart(false);
    settlingText_.reset();
    ShowSettling(TextId::StatusWaiting);
    frontEnd_.ScheduleCaptureTick(CaptureLimits::kQuietMs);
}

// The settling chapter judges; the cycle acts. No event runs here either.
bool CaptureCycle::Settle() {
    const SettleVerdict verdict = settling_.LookAgain(snapshot_.seen);
    switch (verdict.outcome) {
    case SettleVerdict::Outcome::Gone:
        savePending_ = false;
        settlingText_.reset();
        BackToWatching();
        return false;
    case SettleVerdict::Outcome::Settling:
        if (verdict.status) {
            ShowSettling(*verdict.status);
        }
        frontEnd_.ScheduleCaptureTick(verdict.nextLookMs);
        return false;
    case SettleVerdict::Outcome::Finished:
        break;
    }
    snapshot_.foundWhole = verdict.foundWhole;
    settlingText_.reset();
    return true;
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
    const std::string& sourcePath = taken.seen.path;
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

    leftovers_.Clear(saveFolder, extension, store_.TakeStoredCopyIn(saveFolder));
    // The bound for a source held open counts from the moment its record
    // stood still: a game that held it while it settled has had that time already.
    const std::uint64_t moveDeadline =
        std::max(taken.seen.sinceMs + CaptureLimits::kQuietMs + CaptureLimits::kBusyFileMs,
                 system_.MonotonicMs() + CaptureLimits::kWaitSliceMs);
    // Work files of the protected folder itself, passed over, stand in the
    // way of this process's own: it addresses its own in the twin, where
    // Windows puts them, and where the merged view then shows them first.
    const std::string twin = protectedFiles_.TwinOf(saveFolder);
    const std::string packedTarget = protectedFiles_.IsPassedOver(saveFolder + kPackedWorkName)
                                         ? twin + kPackedWorkName
                                         : saveFolder + kPackedWorkName;
    const std::string unpackedPath = protectedFiles_.IsPassedOver(saveFolder + kUnpackedWorkName)
                                         ? twin + kUnpackedWorkName
                                         : saveFolder + kUnpackedWorkName;
    if (!MoveSourceAside(sourcePath, packedTarget, moveDeadline)) {
        BackToWatching();
        return;
    }
    WaitUntilWritten(saveFolder + kPackedWorkName,
                     taken.foundWhole ? std::optional<FileRecord>(taken.seen.record) : std::nullopt);
    unpacker_.Unpack(saveFolder);

    // Never an empty save: an unpack that gave no data took no save (the game
    // may have only begun to write it). What went back is passed over until
    // the game writes it anew: taken again unchanged, it would give nothing again.
    if (const auto unpacked = system_.RecordOf(unpackedPath); unpacked && unpacked->size == 0) {
        if (const auto putBack = leftovers_.PutBack(sourcePath, saveFolder, extension)) {
            notASave_ = KnownFile{sourcePath, *putBack};
        }
        BackToWatching();
        return;
    }

    BusyFileOpener unpackedSave(files_, retry_);
    bool dated = false;
    const std::string nameCore = ScanUnpackedSave(unpackedPath, extension, unpackedSave, frontEnd_, &dated);

    frontEnd_.SetStatusText(Text(TextId::StatusSaving));
    frontEnd_.ProcessPendingEvents();
    const std::string archiveName = ComposeArchiveName(taken.prefix, nameCore);
    const std::string storedName = store_.Store(saveFolder, archiveName, extension, taken.unpackSaves, dated);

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

// The game, an antivirus or a sync client may hold the new save open for a
// moment, so the move is tried again while the file is in use. A source that
// is gone was never taken: nothing is lost, and there is nothing to do.
bool CaptureCycle::MoveSourceAside(const std::string& sourcePath, const std::string& packed,
                                   std::uint64_t deadline) {
    bool gone = false;
    const FileOpResult result = retry_.Retry(
        [&] {
            FileOpResult move = system_.RenameFile(sourcePath, packed);
            if (!move.Succeeded() && !system_.FileExists(sourcePath)) {
                gone = true;
                move.outcome = FileOpResult::Outcome::Failed;
            }
            return move;
        },
        deadline);
    if (result.Succeeded()) {
        return true;
    }
    // What the game wrote into the twin was taken; this is an older file of
    // the protected folder, which was hidden behind it.
    if (gone || protectedFiles_.PassOver(sourcePath, result)) {
        return false;
    }
    throw CaptureError(FormatText(TextId::MoveSourceFailed, {sourcePath, packed, TrimSystemText(result.systemText)}));
}

// A save that was whole when it was taken and is short now was opened anew by
// the game between the look and the move, and the game writes it on under
// the work name; one that was taken short (held past the bound) is unpacked
// as it is, and the unpack tells what is wrong with it.
void CaptureCycle::WaitUntilWritten(const std::string& packed, const std::optional<FileRecord>& wholeAs) {
    bool stillShort = false;
    const FileOpResult result = retry_.Retry(
        [&] {
            FileOpResult writers = system_.CheckClosedForWriting(packed);
            stillShort = false;
            // A rename keeps a file's record: the same record is the file
            // found whole, and it is not read again.
            if (writers.Succeeded() && wholeAs && system_.RecordOf(packed) != *wholeAs &&
                settling_.StreamIsShort(packed)) {
                stillShort = true;
                writers.outcome = FileOpResult::Outcome::InUse;
            }
            return writers;
        },
        retry_.DeadlineIn());
    if (result.Succeeded() || stillShort) {
        return;
    }
    throw CaptureError(FormatText(TextId::UnpackStillWritten, {packed,
                                                               std::to_string(CaptureLimits::kBusyFileMs / 1000),
                                                               TrimSystemText(result.systemText)}));
}

}  // namespace morvasket

// Each failure is told on standard error and in the log, and shown as a
// desktop notice, for a player whom Steam started the wrapper for and who sees
// no console.
#include "watch/CaptureRun.h"

#include <exception>
#include <utility>

#include "engine/CaptureStartChecks.h"
#include "platform/Errors.h"
#include "platform/posix/FolderLock.h"
#include "texts/Texts.h"

namespace morvasket::watch {

CaptureRun::CaptureRun(const WatchOptions& options, ConsoleFrontEnd& frontEnd, const CaptureOps& ops,
                       ShowNotice notice)
    : frontEnd_(frontEnd),
      ops_(ops),
      notice_(std::move(notice)),
      folder_(options.saveFile, options.periodMs, !options.noInotify, frontEnd, ops.pathText) {}

bool CaptureRun::Start() {
    try {
        folder_.Lock();
    } catch (const posix::FolderLockError& error) {
        frontEnd_.Tell(error.what());
        notice_(Text(TextId::WatchNoticeCannotKeep), error.what());
        return false;
    }
    if (!NewCycle()) {
        return false;
    }
    folder_.WatchChanges();
    return true;
}

bool CaptureRun::NewCycle() {
    cycle_ = std::make_unique<CaptureCycle>(frontEnd_, ops_.system, ops_.files, ops_.unpacker, ops_.pathText);
    frontEnd_.SetStatusText("");
    frontEnd_.EnableStart(true);
    try {
        cycle_->StartClick();
    } catch (const CaptureStartError& refusal) {
        const std::string text = ErrorReportText(refusal.what());
        frontEnd_.Tell(text);
        notice_(Text(TextId::WatchNoticeCannotKeep), text);
        return false;
    }
    return true;
}

// Each tick is a look of the capture period: the folder's watch and lock
// follow the path first, so that the tick looks where the game writes.
bool CaptureRun::Tick() {
    folder_.Look();
    try {
        cycle_->OnTimerSave();
        return true;
    } catch (const std::exception& error) {
        const std::string text = ErrorReportText(error.what());
        frontEnd_.Tell(text);
        notice_(Text(TextId::WatchNoticeNotStored), text);
        return false;
    }
}

void CaptureRun::StartAfresh() {
    frontEnd_.TellVerbose(Text(TextId::WatchStartsAfresh));
    // An error that escaped a tick before processing switched the timer off
    // left it on; Start would take a timer that is on for one to switch off.
    frontEnd_.SwitchCaptureTimer(false);
    NewCycle();
}

CaptureState CaptureRun::State() const { return cycle_ ? cycle_->State() : CaptureState::Stopped; }

}  // namespace morvasket::watch

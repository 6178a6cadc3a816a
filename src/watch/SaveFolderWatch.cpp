// What goes untold is said with --verbose; the capture period finds it.
#include "watch/SaveFolderWatch.h"

#include "platform/posix/PosixErrors.h"
#include "texts/Texts.h"

namespace morvasket::watch {
namespace {

// The capture period in seconds, as the lines about untold changes name it.
std::string SecondsText(unsigned milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    if (const unsigned rest = milliseconds % 1000; rest != 0) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.back() == '0') {
            fraction.pop_back();
        }
        text += "." + fraction;
    }
    return text;
}

}  // namespace

SaveFolderWatch::SaveFolderWatch(const std::string& saveFile, unsigned periodMs, bool useInotify,
                                 ConsoleFrontEnd& frontEnd)
    : folder_(posix::ContainingFolder(saveFile)),
      fileName_(saveFile.substr(saveFile.rfind('/') + 1)),
      periodMs_(periodMs),
      useInotify_(useInotify),
      frontEnd_(frontEnd) {}

void SaveFolderWatch::Lock() {
    lock_.emplace(folder_);
    if (!lock_->Held()) {
        frontEnd_.TellVerbose(FormatText(TextId::WatchFolderNotLocked, {folder_, lock_->Unsupported()}));
    }
}

void SaveFolderWatch::WatchChanges() {
    const std::string period = SecondsText(periodMs_);
    if (!useInotify_) {
        frontEnd_.TellVerbose(FormatText(TextId::WatchChangesUntold, {folder_, "--no-inotify", period}));
        return;
    }
    changes_.emplace(folder_, fileName_);
    if (!changes_->Watching()) {
        frontEnd_.TellVerbose(FormatText(TextId::WatchChangesUntold, {folder_, changes_->Unavailable(), period}));
    } else if (const std::string kind = posix::FolderChanges::RemoteKind(folder_); !kind.empty()) {
        frontEnd_.TellVerbose(FormatText(TextId::WatchChangesMayGoUntold, {folder_, kind, period}));
    }
}

bool SaveFolderWatch::TakeChanges() {
    if (!changes_ || !changes_->Watching()) {
        return false;
    }
    const auto taken = changes_->Take();
    if (taken.watchEnded) {
        frontEnd_.TellVerbose(FormatText(TextId::WatchChangesUntold,
                                         {folder_, Text(TextId::WatchCauseWatchEnded), SecondsText(periodMs_)}));
    }
    return taken.fileChanged;
}

std::array<int, 1> SaveFolderWatch::Descriptors() const { return {changes_ ? changes_->Descriptor() : -1}; }

}  // namespace morvasket::watch

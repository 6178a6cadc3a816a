// The path is followed by the folder's identity (device and inode): the watch
// and the lock stay where the path leads to the folder they are on, and move
// only when it leads elsewhere. What is said goes to standard error and the
// log, and only when the state changes: a folder that stays gone is said once.
#include "watch/SaveFolderWatch.h"

#include <sys/stat.h>

#include <utility>

#include "engine/SaveSources.h"
#include "platform/posix/PosixErrors.h"
#include "texts/Texts.h"

namespace morvasket::watch {
namespace {

// The capture period in seconds, as the lines about untold changes name it.
std::string SecondsText(unsigned milliseconds) {
    // 2050 ms gives "2", and the rest 50 becomes "1050", then "050", then "05": "2.05". Adding
    // 1000 keeps the leading zeros, and as the rest is not 0, the loop meets a digit to stop at.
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

// Only splits the path; Lock and WatchChanges do the work. parent_ and folderName_ are taken from
// folder_, which the class must therefore declare before them.
SaveFolderWatch::SaveFolderWatch(const std::string& saveFile, unsigned periodMs, bool useInotify,
                                 ConsoleFrontEnd& frontEnd, const CodePage& pathText)
    : folder_(posix::ContainingFolder(saveFile)),
      fileName_(saveFile.substr(saveFile.rfind('/') + 1)),
      parent_(posix::ContainingFolder(folder_)),
      folderName_(folder_.substr(folder_.rfind('/') + 1)),
      periodMs_(periodMs),
      useInotify_(useInotify),
      frontEnd_(frontEnd),
      pathText_(pathText) {}

// stat follows symbolic links, so a link turned to another folder gives another identity though
// the path's text is the same.
std::optional<SaveFolderWatch::FolderIdentity> SaveFolderWatch::FolderAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return FolderIdentity{info.st_dev, info.st_ino};
}

void SaveFolderWatch::Lock() {
    // Read before the lock is taken: if the folder is exchanged in between, locked_ holds the old
    // identity, and the next MoveLock sees the difference. A FolderLockError leaves this method,
    // while MoveLock only tells it.
    const auto folder = FolderAt(folder_);
    lock_.emplace(folder_);
    locked_ = folder;
    if (!lock_->Held()) {
        frontEnd_.TellVerbose(FormatText(TextId::WatchFolderNotLocked, {folder_, lock_->Unsupported()}));
    }
}

void SaveFolderWatch::WatchChanges() {
    if (!useInotify_) {
        SayUntold("--no-inotify");
        return;
    }
    FollowThePath();
    // A watch that could not be made has already been reported by FollowThePath, so the warning
    // about remote folders is for one that works.
    if (changes_ && changes_->Watching()) {
        if (const std::string kind = posix::FolderChanges::RemoteKind(folder_); !kind.empty()) {
            frontEnd_.Tell(FormatText(TextId::WatchChangesMayGoUntold, {folder_, kind, SecondsText(periodMs_)}));
        }
    }
}

// Takes from both watches before following the path, since that may discard them with what they
// still hold. `follow` stands first in the result so that the path is followed even when a change
// is already known. A newly made watch counts as a change: what was written before it began was
// not told.
bool SaveFolderWatch::TakeChanges() {
    bool changed = false;
    bool follow = false;
    if (changes_ && changes_->Watching()) {
        const auto taken = changes_->Take();
        changed = taken.fileChanged;
        follow = taken.watchEnded;
    }
    if (entry_ && entry_->Watching()) {
        const auto taken = entry_->Take();
        follow = follow || taken.fileChanged || taken.watchEnded;
    }
    return (follow && FollowThePath()) || changed;
}

bool SaveFolderWatch::Look() { return FollowThePath(); }

bool SaveFolderWatch::FollowThePath() {
    const auto folder = FolderAt(folder_);
    // Comes before the inotify test, so the lock follows the path with --no-inotify too.
    MoveLock(folder);
    if (!useInotify_) {
        return false;
    }
    if (!entry_ || !entry_->Watching()) {
        WatchEntry();
    }
    if (folder && folder == watched_ && changes_ && changes_->Watching()) {
        return false;
    }
    // Must be worked out before watched_ is cleared. While changes go untold it stays false, and a
    // new watch is announced as told again instead.
    const bool replaced = !untold_ && watched_ && folder && *folder != *watched_;
    changes_.reset();
    watched_.reset();
    if (folder) {
        // The filter holds `this`, so the object must stay where it is while the watch lives.
        changes_.emplace(folder_, [this](std::string_view name) { return IsSourceName(fileName_, name, pathText_); });
        if (changes_->Watching()) {
            // The identity dates from before the watch was made, so a folder exchanged in between
            // no longer matches at the next call and is watched anew.
            watched_ = folder;
            if (std::exchange(untold_, false)) {
                Say(TextId::WatchChangesToldAgain);
            } else if (replaced) {
                Say(TextId::WatchFolderReplaced);
            }
            return true;
        }
    }
    // While untold_ is set, further failures stay silent, however often the path is looked at.
    if (!untold_) {
        SayUntold(folder ? changes_->Unavailable() : Text(TextId::WatchCauseWatchEnded));
    }
    return false;
}

// The old lock goes first: a lock on the same folder, taken anew through
// another descriptor, would conflict with it.
void SaveFolderWatch::MoveLock(const std::optional<FolderIdentity>& folder) {
    if (!locked_ || *locked_ == folder) {
        return;
    }
    lock_.reset();
    // Set before the attempt, so that a lock refused on this folder is told once and not tried
    // again at each look.
    locked_ = folder;
    if (!folder) {
        return;
    }
    try {
        lock_.emplace(folder_);
        if (!lock_->Held()) {
            frontEnd_.TellVerbose(FormatText(TextId::WatchFolderNotLocked, {folder_, lock_->Unsupported()}));
        }
    } catch (const posix::FolderLockError& error) {
        frontEnd_.Tell(error.what());
    }
}

void SaveFolderWatch::WatchEntry() {
    entry_.reset();
    // The root folder has no entry in a parent that could come or go, so it gets no second watch.
    if (!folderName_.empty() && folder_ != parent_) {
        entry_.emplace(parent_, folderName_, posix::FolderChanges::Counted::ComingAndGoing);
    }
}

void SaveFolderWatch::Say(TextId text) const { frontEnd_.Tell(FormatText(text, {folder_})); }

void SaveFolderWatch::SayUntold(const std::string& cause) {
    untold_ = true;
    frontEnd_.Tell(FormatText(TextId::WatchChangesUntold, {folder_, cause, SecondsText(periodMs_)}));
}

// -1 stands for a watch that does not exist, a value poll passes over. FollowThePath may replace
// either watch, so ask again after TakeChanges or Look.
std::array<int, 2> SaveFolderWatch::Descriptors() const {
    return {changes_ ? changes_->Descriptor() : -1, entry_ ? entry_->Descriptor() : -1};
}

}  // namespace morvasket::watch

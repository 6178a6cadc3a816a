// The save's folder as the watcher holds it: the lock that keeps a second
// watcher away, and the inotify watch whose events tell at once of a change of
// the save file, both kept on the folder that the save's path leads to. A
// folder moved away, removed or replaced at its path (by a sync tool, or a
// restore) ends the watch; it is set up again at the path as soon as a folder
// stands there (a watch of the parent tells of its coming), or else at the
// next look of the capture period, and the lock moves with it. While changes
// go untold, the capture period's look finds them; that is said on standard
// error and in the log, and so is the watch's return. The parent's watch
// wakes the watcher at each change of the parent; the usual parent, the
// game's own folder, seldom changes while the game runs.
#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>

#include "platform/CodePage.h"
#include "platform/posix/FolderChanges.h"
#include "platform/posix/FolderLock.h"
#include "texts/TextId.h"
#include "watch/ConsoleFrontEnd.h"

namespace morvasket::watch {

class SaveFolderWatch {
public:
    // The folder of `saveFile` (an absolute path), whose changes of the
    // capture's sources are watched: the save file itself, or, where it is
    // the game's autosave, every autosave of the folder, their names read in
    // `pathText`. Without `useInotify` the changes are never watched.
    // `periodMs` is the capture period, named where changes go untold;
    // `frontEnd` tells what is said.
    SaveFolderWatch(const std::string& saveFile, unsigned periodMs, bool useInotify, ConsoleFrontEnd& frontEnd,
                    const CodePage& pathText);
    SaveFolderWatch(const SaveFolderWatch&) = delete;
    SaveFolderWatch& operator=(const SaveFolderWatch&) = delete;

    // Takes the folder's lock, held until the watcher ends on whatever
    // folder the path leads to. Throws posix::FolderLockError when another
    // watcher holds it or the folder cannot be opened.
    void Lock();

    // Starts watching the folder's changes.
    void WatchChanges();

    // Reads the changes that have come, without waiting, and follows the
    // path where the folder went: true when the save file may have changed
    // (it was written, made or moved in, or the folder is newly watched).
    bool TakeChanges();

    // The capture period's look: the watch and the lock set up again where
    // the path leads to another folder than theirs, or where the watch could
    // not be had; true when the folder is newly watched.
    bool Look();

    // The descriptors to poll for POLLIN; -1 where there is none.
    std::array<int, 2> Descriptors() const;

private:
    struct FolderIdentity {
        dev_t device;
        ino_t inode;
        bool operator==(const FolderIdentity&) const = default;
    };
    // The folder at `path` now; none when there is no folder there.
    static std::optional<FolderIdentity> FolderAt(const std::string& path);

    // Sets the watch and the lock up on the folder at the path, where they
    // are not on it; true when the folder is newly watched.
    bool FollowThePath();
    void MoveLock(const std::optional<FolderIdentity>& folder);
    // The watch of the folder's own entry in its parent.
    void WatchEntry();
    // A line about the folder, on standard error and in the log.
    void Say(TextId text) const;
    // That changes go untold, and why; the look of the capture period serves.
    void SayUntold(const std::string& cause);

    const std::string folder_;
    const std::string fileName_;
    const std::string parent_;
    const std::string folderName_;
    const unsigned periodMs_;
    const bool useInotify_;
    ConsoleFrontEnd& frontEnd_;
    const CodePage& pathText_;
    std::optional<posix::FolderLock> lock_;
    // The folder the lock was taken on (or refused for), once Lock has run.
    std::optional<std::optional<FolderIdentity>> locked_;
    std::optional<posix::FolderChanges> changes_;
    std::optional<FolderIdentity> watched_;
    std::optional<posix::FolderChanges> entry_;
    // Changes go untold, and that was said.
    bool untold_ = false;
};

}  // namespace morvasket::watch

// The save's folder as the watcher holds it: the lock that keeps a second
// watcher away, and the inotify watch whose events tell at once of a change of
// the save file. Where changes go untold, the capture period's look finds
// them; this says so.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/posix/FolderChanges.h"
#include "platform/posix/FolderLock.h"
#include "watch/ConsoleFrontEnd.h"

namespace morvasket::watch {

class SaveFolderWatch {
public:
    // The folder of `saveFile` (an absolute path); without `useInotify` its
    // changes are never watched. `periodMs` is the capture period, named
    // where changes go untold; `frontEnd` tells what is said.
    SaveFolderWatch(const std::string& saveFile, unsigned periodMs, bool useInotify, ConsoleFrontEnd& frontEnd);
    SaveFolderWatch(const SaveFolderWatch&) = delete;
    SaveFolderWatch& operator=(const SaveFolderWatch&) = delete;

    // Takes the folder's lock, held until the watcher ends. Throws
    // posix::FolderLockError when another watcher holds it or the folder
    // cannot be opened.
    void Lock();

    // Starts watching the folder's changes.
    void WatchChanges();

    // Reads the changes that have come, without waiting: true when the save
    // file was written, made or moved in.
    bool TakeChanges();

    // The descriptors to poll for POLLIN; -1 where there is none.
    std::array<int, 1> Descriptors() const;

private:
    const std::string folder_;
    const std::string fileName_;
    const unsigned periodMs_;
    const bool useInotify_;
    ConsoleFrontEnd& frontEnd_;
    std::optional<posix::FolderLock> lock_;
    std::optional<posix::FolderChanges> changes_;
};

}  // namespace morvasket::watch

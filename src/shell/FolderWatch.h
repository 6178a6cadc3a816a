// The watch on the folders where the save changes: a change notification on
// the folder of the source file, and, for a virtualized program, on that
// folder's twin in the virtual store, where the game writes its saves and
// whose changes the first never tells. The message loop waits on them beside
// the window's messages, so that a save the game writes is looked at as soon
// as the system tells of it rather than at the next tick of the period.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/UniqueHandle.h"

namespace morvasket::shell {

class FolderWatch {
public:
    // Watches `folders` (each with its trailing separator; empty for the
    // current folder) from now on, for file names, sizes and times of last
    // write. A folder watched already stays watched; one the system refuses
    // (not there yet, a network share that gives no notices) is tried again
    // at the next call. False when not every folder is watched.
    bool Watch(const std::vector<std::string>& folders);
    void Stop() { watches_.clear(); }
    // Whether every folder asked for is watched.
    bool Watching() const;

    // The handles to wait on, each signalled when its folder has changed;
    // none while nothing is watched.
    std::vector<HANDLE> Handles() const;
    // Whether a change has been told and not yet taken up by `Rearm`.
    bool Signalled() const;
    // Takes up the told changes and asks for the next ones. A folder that
    // can tell no more, or has gone, is no longer watched until the next
    // `Watch`: a handle on a folder that is no more could be signalled over
    // and over.
    void Rearm();

private:
    struct Watched {
        std::string folder;  // as asked, in the ANSI code page
        std::wstring wide;   // as the wide calls take it
        win32::UniqueChangeNotification notification;
    };
    std::vector<Watched> watches_;
};

}  // namespace morvasket::shell

// The save file's changes as an event: an inotify instance that watches the
// save's folder for a file closed after writing, moved in or made there, and
// tells of those that bear the save file's name. The watch loop polls its
// descriptor beside the signals'; the capture period stays the look of last
// resort wherever the kernel gives no such events.
#pragma once

#include <sys/inotify.h>

#include <cstddef>
#include <string>

#include "platform/posix/UniqueFd.h"

namespace morvasket::posix {

class FolderChanges {
public:
    // What the events read at one time told.
    struct Taken {
        // The save file was written, moved in or made, or the kernel's queue
        // overflowed and lost events that may have been of it.
        bool fileChanged = false;
        // The kernel ended the watch: the folder was removed, or its file
        // system unmounted. No more events come.
        bool watchEnded = false;
    };

    // Watches `folder` for the file named `fileName` in it. Never fails for want
    // of inotify: when it cannot be had (no inotify in the kernel, the limit
    // of instances or of watches reached) there is no watch, and `Unavailable`
    // says why.
    FolderChanges(const std::string& folder, std::string fileName);

    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    bool Watching() const { return watching_; }
    // The failed call and the system's text, when there is no watch from the start.
    const std::string& Unavailable() const { return unavailable_; }

    // The descriptor to poll for POLLIN; -1 when there is none.
    int Descriptor() const { return fd_ ? fd_.get() : -1; }

    // Reads every event that has come, without waiting. The events are read
    // into one buffer the owner keeps: nothing is allocated per event.
    Taken Take();

    // The kind of file system of `folder` when it is one whose changes may be
    // made where this kernel does not see them (network and FUSE file
    // systems); empty for any other, or when it cannot be told.
    static std::string RemoteKind(const std::string& folder);

private:
    UniqueFd fd_;
    std::string fileName_;
    std::string unavailable_;
    bool watching_ = false;
    // Room for many events at a time; one read takes at least one whole event
    // with the longest name.
    alignas(inotify_event) char buffer_[16 * (sizeof(inotify_event) + 256)];
};

}  // namespace morvasket::posix

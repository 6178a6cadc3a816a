// The changes of some names in one folder as an event: an inotify instance
// that watches the folder and tells of the events that bear a name it asks
// for. For the save files: written and closed, moved in or made. For a folder's own entry in its
// parent: made, moved in, removed or moved away. The watch loop polls its
// descriptor beside the signals'; the capture period stays the look of last
// resort wherever the kernel gives no such events.
#pragma once

#include <sys/inotify.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/posix/UniqueFd.h"

namespace morvasket::posix {

class FolderChanges {
public:
    // What the events read at one time told.
    struct Taken {
        // An event of the name that counts came, or the kernel's queue
        // overflowed and lost events that may have been of it.
        bool fileChanged = false;
        // The watch ended: the folder was moved away (the path no longer
        // leads to it), removed, or its file system unmounted. No more
        // events come. A folder removed while a descriptor of it is open (a
        // folder lock) is only told once that descriptor is closed: the
        // removal of its entry, watched in its parent, tells it at once.
        bool watchEnded = false;
    };

    // Which events of the name count.
    enum class Counted {
        Writes,          // written and closed, moved in, made: a file's new data
        ComingAndGoing,  // made, moved in, removed, moved away: a folder's own entry
    };

    // Whether the events of a file name in the folder count.
    using NameTest = std::function<bool(std::string_view fileName)>;

    // Watches `folder` for the files in it whose names `counts` tells. One
    // instance serves every such file: the kernel tells of the folder's
    // events once, and the names are sorted here. Never fails for want of
    // inotify: when it cannot be had (no inotify in the kernel, the limit of
    // instances or of watches reached) there is no watch, and `Unavailable`
    // says why.
    FolderChanges(const std::string& folder, NameTest counts, Counted counted = Counted::Writes);
    // Watches `folder` for the one file named `fileName` in it.
    FolderChanges(const std::string& folder, std::string fileName, Counted counted = Counted::Writes);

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
    NameTest counts_;
    std::uint32_t counted_;
    std::string unavailable_;
    bool watching_ = false;
    // Room for many events at a time; one read takes at least one whole event
    // with the longest name.
    alignas(inotify_event) char buffer_[16 * (sizeof(inotify_event) + 256)];
};

}  // namespace morvasket::posix

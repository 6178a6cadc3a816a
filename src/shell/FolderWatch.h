// The watch on the save's folder: a change notification on the folder of the
// source file, which the message loop waits on beside the window's messages,
// so that a save the game writes is looked at as soon as the system tells of
// it rather than at the next tick of the capture timer's period.
#pragma once

#include <windows.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/win32/UniqueHandle.h"

namespace morvasket::shell {

class FolderWatch {
public:
    explicit FolderWatch(const CodePage& codePage) : codePage_(codePage) {}

    // Watches the folder of `sourcePath` from now on (file names, sizes and
    // times of last write), in place of whatever was watched before. False,
    // with nothing watched, when the path is empty or the system refuses: a
    // folder that does not exist yet, a network share that gives no notices.
    bool Watch(const std::string& sourcePath);
    void Stop() {
        notification_.reset();
        folder_.clear();
    }
    bool Watching() const { return static_cast<bool>(notification_); }

    // The handle to wait on, signalled when the folder has changed; null
    // while nothing is watched.
    HANDLE Handle() const { return notification_ ? notification_.get() : nullptr; }
    // Whether a change has been told and not yet taken up by `Rearm`.
    bool Signalled() const;
    // Takes up a told change and asks for the next one. False, and the watch
    // stopped, when the system can tell no more or the folder has gone: a
    // handle on a folder that is no more could be signalled over and over.
    bool Rearm();

private:
    const CodePage& codePage_;
    std::wstring folder_;
    win32::UniqueChangeNotification notification_;
};

}  // namespace morvasket::shell

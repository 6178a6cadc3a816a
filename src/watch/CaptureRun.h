// The capture of one save file by the watcher: the save folder held, a
// capture cycle switched on over the POSIX layer and the in-process unpack,
// its ticks run, and, for a wrapper whose game writes on, a fresh capture
// started after one that failed.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/CaptureCycle.h"
#include "watch/ConsoleFrontEnd.h"
#include "watch/SaveFolderWatch.h"
#include "watch/WatchOptions.h"

namespace morvasket::watch {

// A desktop notice: its summary and its body.
using ShowNotice = std::function<void(const std::string& summary, const std::string& body)>;

// What the capture runs on: the system and its files, the unpack and the
// path text (on Linux the POSIX layer and the in-process unpack).
struct CaptureOps {
    SystemOps& system;
    FileOpener& files;
    SaveUnpacker& unpacker;
    const CodePage& pathText;
};

class CaptureRun {
public:
    // The capture that `options` asks for, through `frontEnd` over `ops`;
    // what halts it is told there and shown as a notice through `notice`.
    CaptureRun(const WatchOptions& options, ConsoleFrontEnd& frontEnd, const CaptureOps& ops, ShowNotice notice);
    CaptureRun(const CaptureRun&) = delete;
    CaptureRun& operator=(const CaptureRun&) = delete;

    // The save folder's lock, then a fresh capture, then the folder's changes
    // watched; false when the lock or the capture is refused, which is told.
    bool Start();

    // One tick of the capture timer; false when a capture failed, which is told.
    bool Tick();

    // After a failed capture, while the game goes on writing saves: a fresh
    // capture, switched on whether the failure left the capture timer on or
    // off, whose next capture sets aside the save the failed one left in the
    // work files. Refused (the save's folder has gone), capture stays off.
    void StartAfresh();

    CaptureState State() const;

    // Reads the save folder's changes without waiting: true when the save file changed.
    bool TakeChanges() { return folder_.TakeChanges(); }
    auto Descriptors() const { return folder_.Descriptors(); }

private:
    // A fresh capture, switched on: its first tick comes one period later.
    // False when Start refuses it, which is told; capture then stays off.
    bool NewCycle();

    ConsoleFrontEnd& frontEnd_;
    const CaptureOps ops_;
    ShowNotice notice_;
    SaveFolderWatch folder_;
    std::unique_ptr<CaptureCycle> cycle_;
};

}  // namespace morvasket::watch

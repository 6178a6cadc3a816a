// The capture cycle: `StartClick` switches capture on and off; each tick of
// `TimerSave` runs `OnTimerSave`, which either looks for the source file or,
// once the game has finished writing the file it saw, moves it aside, has it
// unpacked, names it from the scan and stores it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/BusyFileRetry.h"
#include "engine/CaptureLimits.h"
#include "engine/LeftoverWorkFiles.h"
#include "engine/ProtectedFolderFiles.h"
#include "engine/SaveSettling.h"
#include "engine/SaveStore.h"
#include "engine/SaveUnpacker.h"
#include "platform/CaptureFrontEnd.h"
#include "platform/CodePage.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SystemOps.h"
#include "texts/TextId.h"

namespace morvasket {

// The capture states; they follow from `TimerSave`, `SavePending`, the
// enabled state of `Start` and whether a processing tick is running.
enum class CaptureState { Stopped, Watching, Settling, Processing, Halted };

class CaptureCycle {
public:
    // `refreshTitles` runs right after `LastSave` shows a stored name;
    // `captureHalted` when an error has halted the capture, before the error
    // leaves the tick to be reported.
    CaptureCycle(CaptureFrontEnd& frontEnd, SystemOps& system, FileOpener& files, SaveUnpacker& unpacker,
                 const CodePage& codePage, std::function<void()> refreshTitles = {},
                 std::function<void()> captureHalted = {});

    // Switching capture on first checks what would halt it at the first save
    // (CaptureStartChecks.h); a refusal is raised and capture stays off.
    void StartClick();

    // One tick of `TimerSave`. An error that escapes it leaves the capture
    // `Halted`: the timer off, `Start` disabled, the status text as it was.
    void OnTimerSave();

    bool SavePending() const { return savePending_; }
    CaptureState State() const;

private:
    // What a cycle takes once, when the detection tick first sees the save,
    // and uses to its end: a Browse, an edition change, typing in `Prefix` or
    // a click on "Unpack saves" meanwhile count from the next cycle.
    struct Snapshot {
        SeenSave seen;                   // the source, as the last look found it
        std::string prefix;
        bool unpackSaves = false;
        bool foundWhole = false;         // its stream was whole when the cycle decided to take it
    };

    // A file the cycle knows more about than its name tells.
    struct KnownFile {
        std::string path;
        FileRecord record;  // as it was then; another record is another file
    };

    void Detect();
    // A tick while the seen save settles: looks at it again and acts on the
    // verdict. True once the game has finished writing it.
    bool Settle();
    // What the status line says while the save settles; set once a change.
    void ShowSettling(TextId text);
    void Process();
    // Capture watches on after this tick, whether a save was stored or not:
    // the status cleared, a fresh period, `Start` enabled.
    void BackToWatching();

    // Processing step 9: the source file becomes "temp.gz", tried again while
    // another process holds it until `deadline`. False when the source is
    // gone, or passed over as a file of the protected folder, so that there
    // is nothing to take.
    bool MoveSourceAside(const std::string& sourcePath, const std::string& packed, std::uint64_t deadline);

    // Waits, letting events run, until no other process has the moved save
    // open for writing, and, when it was whole before the move (with the
    // record `wholeAs`) and has changed since, until it is whole again,
    // within the bound for busy files: a game that opened the file before
    // the move writes on into "temp.gz".
    void WaitUntilWritten(const std::string& packed, const std::optional<FileRecord>& wholeAs);

    // Shows the notes of this tick, once it is over.
    void ShowNotes();

    CaptureFrontEnd& frontEnd_;
    SystemOps& system_;
    FileOpener& files_;
    SaveUnpacker& unpacker_;
    const CodePage& codePage_;
    std::function<void()> refreshTitles_;
    std::function<void()> captureHalted_;
    // The chapters of a capture.
    BusyFileRetry retry_;
    SaveSettling settling_;
    ProtectedFolderFiles protectedFiles_;
    LeftoverWorkFiles leftovers_;
    SaveStore store_;
    bool savePending_ = false;
    bool processing_ = false;
    bool halted_ = false;
    Snapshot snapshot_;
    // A source that was taken, held no save and was put back: passed over
    // until the game writes it anew.
    std::optional<KnownFile> notASave_;
    // The settling status shown last, so a tick that finds nothing new does
    // not set it again.
    std::optional<TextId> settlingText_;
};

}  // namespace morvasket

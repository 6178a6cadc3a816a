// The capture cycle: `StartClick` switches capture on and off; each tick of
// `TimerSave` runs `OnTimerSave`, which either looks for the source file or,
// once the game has finished writing the file it saw, moves it aside, has it
// unpacked, names it from the scan and stores it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/BusyFileRetry.h"
#include "engine/CaptureLimits.h"
#include "engine/LeftoverWorkFiles.h"
#include "engine/ProtectedFolderFiles.h"
#include "engine/SaveSettling.h"
#include "engine/SaveSources.h"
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
        SeenSave seen;  // the source, as the last look found it
        std::string prefix;
        bool unpackSaves = false;
        bool asItIs = false;  // taken with its stream short, past the bound
    };

    // How taking the seen save went.
    enum class Take {
        Taken,          // it lies in "temp.gz", whole or past its bounds
        Gone,           // it is gone, or passed over: nothing to take
        BackToSettle,   // another process holds it, or it was short: it went back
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
    // The save taken went back where the game wrote it: it settles on,
    // looked at again shortly.
    void BackToSettling();

    // Processing step 9: the source file becomes "temp.gz" (`packed`),
    // looked at there, and put back when the game still writes it.
    Take TakeSource(const std::string& sourcePath, const std::string& saveFolder, const std::string& extension,
                    const std::string& packed);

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
    SaveSources sources_;
    bool savePending_ = false;
    bool processing_ = false;
    bool halted_ = false;
    Snapshot snapshot_;
    // Sources that were taken, held no save and were put back, with their
    // records: passed over until the game writes them anew.
    std::map<std::string, FileRecord> notASave_;
    // The settling status shown last, so a tick that finds nothing new does
    // not set it again.
    std::optional<TextId> settlingText_;
};

}  // namespace morvasket

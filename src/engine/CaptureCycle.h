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
#include <vector>

#include "engine/CaptureLimits.h"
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
        std::string sourcePath;
        std::string prefix;
        bool unpackSaves = false;
        FileRecord seen;                 // the source as the last tick found it
        std::uint64_t seenSinceMs = 0;   // when a tick first found it so
        bool foundWhole = false;         // its stream was whole when the cycle decided to take it
    };

    // A file the cycle knows more about than its name tells.
    struct KnownFile {
        std::string path;
        FileRecord record;  // as it was then; another record is another file
    };

    void Detect();
    // A tick while the seen save settles: true once the game has finished
    // writing it. False, with the next look asked for, while its record
    // still changes, it has not stood still for the quiet time, a writer
    // holds it or its stream is short; false too, back to watching, when it
    // is gone or empty. Held or short past the bound for busy files, it is
    // taken all the same, and what follows reports what is wrong with it.
    bool SourceIsFinished();
    // Whether no writer holds the file and its gzip stream is not short.
    bool LooksFinished(const std::string& path);
    // Whether its gzip stream still ends short of its trailer, or the file is
    // held so that even a look that shares everything is refused.
    bool StreamIsShort(const std::string& path);
    // What the status line says while the save settles; set once a change.
    void ShowSettling(TextId text);
    void Process();
    // Capture watches on after this tick, whether a save was stored or not:
    // the status cleared, a fresh period, `Start` enabled.
    void BackToWatching();

    // Processing step 8: sets aside a save an earlier cycle left in the work
    // files and clears the scratch.
    void ClearWorkFiles(const std::string& saveFolder, const std::string& extension);
    // `denied`, when given, tells whether the last failure was a refusal of access.
    void SetAside(const std::string& path, const std::string& saveFolder, const std::string& extension, bool unpacked,
                  bool* denied = nullptr);
    void RemoveWithin(const std::string& path, unsigned limitMs, bool* denied = nullptr);

    // Processing step 9: the source file becomes "temp.gz", tried again while
    // another process holds it until `deadline`. False when the source is
    // gone, so that there is nothing to take.
    bool MoveSourceAside(const std::string& sourcePath, const std::string& packed, std::uint64_t deadline);

    // Waits, letting events run, until no other process has the moved save
    // open for writing, and, when it was whole before the move (with the
    // record `wholeAs`) and has changed since, until it is whole again,
    // within the bound for busy files: a game that opened the file before
    // the move writes on into "temp.gz".
    void WaitUntilWritten(const std::string& packed, const std::optional<FileRecord>& wholeAs);

    // The unpack gave no data: what was taken goes back where it came from.
    void PutBackWhatIsNoSave(const std::string& sourcePath, const std::string& saveFolder,
                             const std::string& extension);

    // Processing steps 18 and 19: returns the name the save was stored
    // under. A save whose date was read takes the place of an older save of
    // that name; one without a date never replaces a file, and takes the
    // first free name of "<name>", "<name> (2)", "<name> (3)"...
    std::string Store(const std::string& saveFolder, const std::string& archiveName, const std::string& extension,
                      bool unpackSaves, bool dated);
    // Renames the stored work file to the first free numbered name; empty
    // when every one is taken.
    std::string StoreUnderFreeName(const std::string& saveFolder, const std::string& archiveName,
                                   const std::string& extension, const std::string& stored);
    // Writes a work file's data through to the disk, trying again while
    // another process holds it, within the bound for busy files.
    void FlushToDisk(const std::string& path, const std::string& saveStaysIn);
    // Removes a file if it is there, trying again while another process holds
    // it, within the bound for busy files; what stays held is left. True when
    // the file is gone.
    bool RemoveLettingEventsRun(const std::string& path);
    // One try, without waiting, at a copy of a stored save that was left held.
    void RemoveStoredCopy();

    void BetweenTries();

    // Windows' virtual store. A file of the protected folder itself, left
    // there by a run as administrator, shows through the merged view of this
    // virtualized process, which may neither move nor delete it there. Such a
    // file is passed over for as long as it stays as it is, and noted once.
    // The twin of the save's folder; empty when this process is not virtualized.
    std::string TwinOf(const std::string& saveFolder);
    // Whether the file at `path` is seen through the merged view only because
    // the protected folder itself holds it.
    bool LiesOnlyInProtectedFolder(const std::string& path);
    // Passes over `path` when it is such a file and access to it was
    // refused (`denied`): true then.
    bool PassOverProtectedFile(const std::string& path, bool denied);
    // Whether `path` is a file passed over that is still as it was.
    bool IsPassedOver(const std::string& path);
    // Work-file clearing that passes over a file of the protected folder
    // instead of halting on it.
    void RemoveOrPassOver(const std::string& path);
    void SetAsideOrPassOver(const std::string& path, const std::string& saveFolder, const std::string& extension,
                            bool unpacked);
    // Shows the notes of this tick, once it is over.
    void ShowNotes();

    CaptureFrontEnd& frontEnd_;
    SystemOps& system_;
    FileOpener& files_;
    SaveUnpacker& unpacker_;
    const CodePage& codePage_;
    std::function<void()> refreshTitles_;
    std::function<void()> captureHalted_;
    bool savePending_ = false;
    bool processing_ = false;
    bool halted_ = false;
    Snapshot snapshot_;
    // A work file that holds a copy of a save already stored: another process
    // held it when the save was stored. It is removed as soon as it can be,
    // never kept as a save that was not stored.
    std::optional<KnownFile> storedCopy_;
    // A source that was taken, held no save and was put back: passed over
    // until the game writes it anew.
    std::optional<KnownFile> notASave_;
    // Files of the protected folder passed over, as they were then.
    std::map<std::string, FileRecord> passedOver_;
    // Notes for the player, shown when the tick is over.
    std::vector<std::string> notes_;
    // The settling status shown last, so a tick that finds nothing new does
    // not set it again.
    std::optional<TextId> settlingText_;
};

}  // namespace morvasket

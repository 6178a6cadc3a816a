// Settling: whether the game has finished writing the save the capture saw.
// Three signs must agree: the file's record (size, time, identity) has stood
// still for the quiet time, no process holds it (no writer is seen, and the
// move that takes it is not refused), and, once it is taken, it holds one
// whole gzip stream. Each look gives a verdict, and the capture cycle acts on
// it; what the cycle finds when it takes the save is noted here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ReadOnlyFile.h"
#include "platform/SystemOps.h"
#include "texts/TextId.h"

namespace morvasket {

// The save the capture saw, as its last look found it.
struct SeenSave {
    std::string path;
    FileRecord record;         // the file as the last look found it
    std::uint64_t sinceMs = 0;  // when a look first found it so
    // Since this record: when another process was first seen to hold it.
    std::optional<std::uint64_t> heldSinceMs;
    // It was taken with its stream short, and put back, as it is now.
    std::optional<FileRecord> shortAs;
};

// What the cycle does with a seen save after a look at it.
struct SettleVerdict {
    enum class Outcome {
        Gone,      // gone or emptied before it was taken: nothing is lost, nothing to do
        Settling,  // the game may still write it: look again later
        Finished,  // the game has finished it (or the bound has passed): take it
    };
    Outcome outcome = Outcome::Settling;
    // While settling: the status the line shows now, when the look tells one.
    std::optional<TextId> status;
    // While settling: when to look again, from now.
    unsigned nextLookMs = 0;
    // Once finished: its stream was short past the bound; it is taken as it
    // is, and the unpack tells what is wrong with it.
    bool asItIs = false;

    static SettleVerdict Gone() { return SettleVerdict{Outcome::Gone, std::nullopt, 0, false}; }
    static SettleVerdict Settling(std::optional<TextId> status, unsigned nextLookMs) {
        return SettleVerdict{Outcome::Settling, status, nextLookMs, false};
    }
    static SettleVerdict Finished(bool asItIs) { return SettleVerdict{Outcome::Finished, std::nullopt, 0, asItIs}; }
};

// What the capture found in the save it took.
struct TakenSave {
    enum class State {
        Whole,       // one whole gzip stream, or no gzip at all (the unpack tells why)
        StillHeld,   // another process writes it yet: it goes back, and settles on
        StillShort,  // its stream ends short of its trailer: it goes back, and settles on
    };
    State state = State::Whole;
    // While it is held: the system's text that names the writer.
    std::string holder;
};

class SaveSettling {
public:
    SaveSettling(SystemOps& system, FileOpener& files) : system_(system), files_(files) {}

    // Looks at `save` once more and notes in it what the look found. No
    // event runs here.
    SettleVerdict LookAgain(SeenSave& save);

    // Looks at the save taken, "temp.gz" at `packed`: whether another process
    // holds it yet, and whether its stream is whole. The look is at the
    // capture's own work file, never at the game's: a handle of this program
    // on the game's file, however short, can make the game's delete and new
    // create of its save fail (a delete stays pending while a handle is open
    // on FAT, exFAT, older Windows and Wine).
    TakenSave LookAtTaken(const std::string& packed);

    // Notes in `save` what the cycle found when it took it: another process
    // held it (the move was refused, or a writer holds what was taken), or
    // its stream was short. Either way it was put back where the game wrote it.
    void NoteHeld(SeenSave& save);
    void NoteShort(SeenSave& save);

    // Whether `save` has been held past the bound: then the capture says who
    // holds it, and halts.
    bool HeldPastBound(const SeenSave& save);

    SystemOps& system_;
    FileOpener& files_;
};

}  // namespace morvasket

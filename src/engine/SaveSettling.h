// Settling: whether the game has finished writing the save the capture saw.
// Three signs must agree: the file's record (size, time, identity) has stood
// still for the quiet time, no process has it open for writing, and it holds
// one whole gzip stream. Each look gives a verdict, and the capture cycle acts
// on it.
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
    // Once finished: its stream was whole (it was not taken at the bound).
    bool foundWhole = false;

    static SettleVerdict Gone() { return SettleVerdict{Outcome::Gone, std::nullopt, 0, false}; }
    static SettleVerdict Settling(std::optional<TextId> status, unsigned nextLookMs) {
        return SettleVerdict{Outcome::Settling, status, nextLookMs, false};
    }
    static SettleVerdict Finished(bool foundWhole) { return SettleVerdict{Outcome::Finished, std::nullopt, 0, foundWhole}; }
};

class SaveSettling {
public:
    SaveSettling(SystemOps& system, FileOpener& files) : system_(system), files_(files) {}

    // Looks at `save` once more and notes in it what the look found. No
    // event runs here.
    SettleVerdict LookAgain(SeenSave& save);

    // Whether the gzip stream of `path` still ends short of its trailer, or
    // the file is held so that even a look that shares everything is refused.
    bool StreamIsShort(const std::string& path);

private:
    // Whether no writer holds the file and its gzip stream is not short.
    bool LooksFinished(const std::string& path);

    SystemOps& system_;
    FileOpener& files_;
};

}  // namespace morvasket

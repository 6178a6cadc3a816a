// The looks at a seen save until the game has finished writing it.
#include "engine/SaveSettling.h"

#include "engine/CaptureLimits.h"
#include "engine/SaveStreamCheck.h"
#include "platform/Errors.h"

namespace morvasket {

// Ticks come early too (a change in the folder ticks the timer at once), so
// the clock, not the tick, tells how long the record has stood still.
SettleVerdict SaveSettling::LookAgain(SeenSave& save) {
    const auto record = system_.RecordOf(save.path);
    if (!record || record->size == 0) {
        return SettleVerdict::Gone();
    }
    const std::uint64_t now = system_.MonotonicMs();
    if (*record != save.record) {
        save.record = *record;
        save.sinceMs = now;
        save.heldSinceMs.reset();
        return SettleVerdict::Settling(TextId::StatusGameWriting, CaptureLimits::kQuietMs);
    }
    const std::uint64_t stillFor = now - save.sinceMs;
    if (stillFor < CaptureLimits::kQuietMs) {
        return SettleVerdict::Settling(std::nullopt, static_cast<unsigned>(CaptureLimits::kQuietMs - stillFor));
    }
    // Found short and put back: the game goes on writing it, which changes
    // its record, unless it has left it cut short for good.
    if (save.shortAs == *record) {
        return stillFor < CaptureLimits::kShortStreamMs
                   ? SettleVerdict::Settling(TextId::StatusGameWriting, CaptureLimits::kWritingLookMs)
                   : SettleVerdict::Finished(true);
    }
    if (system_.CheckClosedForWriting(save.path).outcome == FileOpResult::Outcome::InUse) {
        NoteHeld(save);
        if (!HeldPastBound(save)) {
            return SettleVerdict::Settling(TextId::StatusGameWriting, CaptureLimits::kWritingLookMs);
        }
    }
    return SettleVerdict::Finished(false);
}

TakenSave SaveSettling::LookAtTaken(const std::string& packed) {
    if (const FileOpResult writers = system_.CheckClosedForWriting(packed);
        writers.outcome == FileOpResult::Outcome::InUse) {
        return {TakenSave::State::StillHeld, writers.systemText};
    }
    try {
        const auto file = files_.OpenShared(packed);
        if (CheckSaveStream(*file) == SaveStreamState::Short) {
            return {TakenSave::State::StillShort, {}};
        }
    } catch (const FileOpenError&) {
        // Whatever keeps this look out, the unpack meets it too and tells it.
    }
    return {};
}

void SaveSettling::NoteHeld(SeenSave& save) {
    if (!save.heldSinceMs) {
        save.heldSinceMs = system_.MonotonicMs();
    }
}

void SaveSettling::NoteShort(SeenSave& save) {
    if (const auto record = system_.RecordOf(save.path)) {
        save.shortAs = *record;
    }
}

bool SaveSettling::HeldPastBound(const SeenSave& save) {
    return save.heldSinceMs && system_.MonotonicMs() - *save.heldSinceMs >= CaptureLimits::kHeldSourceMs;
}

}  // namespace morvasket

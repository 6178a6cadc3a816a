// The looks at a seen save until the game has finished writing it.
#include "engine/SaveSettling.h"

#include "engine/CaptureLimits.h"
#include "engine/SaveStreamCheck.h"
#include "platform/Errors.h"

namespace morvasket {

// Ticks come early too (a change in the folder ticks the timer at once), so
// the clock, not the tick, tells how long the record has stood still. Held or
// short past the bound for busy files, the save is taken all the same, and
// what follows reports what is wrong with it.
SettleVerdict SaveSettling::LookAgain(SeenSave& save) {
    const auto record = system_.RecordOf(save.path);
    if (!record || record->size == 0) {
        return SettleVerdict::Gone();
    }
    const std::uint64_t now = system_.MonotonicMs();
    if (*record != save.record) {
        save.record = *record;
        save.sinceMs = now;
        return SettleVerdict::Settling(TextId::StatusGameWriting, CaptureLimits::kQuietMs);
    }
    const std::uint64_t stillFor = now - save.sinceMs;
    if (stillFor < CaptureLimits::kQuietMs) {
        return SettleVerdict::Settling(std::nullopt, static_cast<unsigned>(CaptureLimits::kQuietMs - stillFor));
    }
    const bool whole = LooksFinished(save.path);
    if (!whole && stillFor < CaptureLimits::kQuietMs + CaptureLimits::kBusyFileMs) {
        return SettleVerdict::Settling(TextId::StatusGameWriting, CaptureLimits::kWritingLookMs);
    }
    return SettleVerdict::Finished(whole);
}

// The look opens the file sharing everything and holds it only while it
// reads: the game's next write must never fail because of it. A file the
// game holds so that even this open is refused is being written.
bool SaveSettling::LooksFinished(const std::string& path) {
    return system_.CheckClosedForWriting(path).Succeeded() && !StreamIsShort(path);
}

bool SaveSettling::StreamIsShort(const std::string& path) {
    try {
        const auto file = files_.OpenShared(path);
        return CheckSaveStream(*file) == SaveStreamState::Short;
    } catch (const FileOpenError& error) {
        // Any other cause stays whatever the wait: the move that follows
        // meets it and reports it.
        return error.InUse();
    }
}

}  // namespace morvasket

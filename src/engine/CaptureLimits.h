// Bounds of the waits of a processing tick.
#pragma once

namespace morvasket {

struct CaptureLimits {
    static constexpr unsigned kScriptMs = 60000;   // the unpack script, from its start to its end
    static constexpr unsigned kBusyFileMs = 5000;  // a work file or the target held open by another process
    static constexpr unsigned kWaitSliceMs = 25;   // one pass of a wait: events, then at most this long asleep
    // A seen save is taken no sooner than its record (size, time, identity)
    // has stood still this long, and only when nothing writes it and its
    // stream is whole besides.
    static constexpr unsigned kQuietMs = 300;
    // Between two looks at a save the game still writes (a writer holds it,
    // its stream is still short).
    static constexpr unsigned kWritingLookMs = 250;
};

}  // namespace morvasket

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
    // A save that another process holds (a writer is seen, or the move is
    // refused) is waited for this long, from the first such sign while its
    // record stood still: as long as the capture left a save alone before it
    // took saves at once, a period and the bound for busy files. Past it, the
    // capture says who holds it and halts.
    static constexpr unsigned kHeldSourceMs = 10000;
    // A save whose gzip stream still ends short while no writer is seen (a
    // writer this program cannot see: the game in another PID namespace, or
    // a writer that shares everything, pausing in the middle of a save) is
    // waited for this long after its record last changed, then taken as it
    // is, and the unpack tells what is wrong with it.
    static constexpr unsigned kShortStreamMs = 60000;
};

}  // namespace morvasket

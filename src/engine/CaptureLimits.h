// Bounds of the waits of a processing tick.
#pragma once

namespace morvasket {

struct CaptureLimits {
    static constexpr unsigned kScriptMs = 60000;   // the unpack script, from its start to its end
    static constexpr unsigned kBusyFileMs = 5000;  // a work file or the target held open by another process
    static constexpr unsigned kWaitSliceMs = 25;   // one pass of a wait: events, then at most this long asleep
};

}  // namespace morvasket

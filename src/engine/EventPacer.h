// Lets the front end's events run during a long pass over data as often as a
// person could notice and no more: a pump asks the system for its messages,
// which under Wine costs a round trip to the server each time, while nobody
// notices an answer that comes a few milliseconds late.
#pragma once

#include <cstdint>

#include "platform/CaptureFrontEnd.h"

namespace morvasket {

class EventPacer {
public:
    // Events wait at most this long, and the time one step of the pass takes.
    static constexpr std::uint64_t kIntervalMs = 10;

    // The first chance to let events run is taken: a pass starts right after
    // its status text has been set.
    explicit EventPacer(CaptureFrontEnd& frontEnd) : frontEnd_(frontEnd) {}

    // Lets events run now, as right after a status text changes.
    void RunNow() {
        frontEnd_.ProcessPendingEvents();
        // Counted from the pump's end: a modal dialog opened in it takes no
        // time from the next interval.
        lastRunMs_ = frontEnd_.MonotonicMs();
        ran_ = true;
    }

    // Lets events run when the interval has passed since they last ran.
    void RunIfDue() {
        if (!ran_ || frontEnd_.MonotonicMs() - lastRunMs_ >= kIntervalMs) {
            RunNow();
        }
    }

private:
    CaptureFrontEnd& frontEnd_;
    bool ran_ = false;
    std::uint64_t lastRunMs_ = 0;
};

}  // namespace morvasket

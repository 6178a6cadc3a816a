// Lets the front end's events run during a long pass over data as often as a
// person could notice and no more: a pump asks the system for its messages,
// which under Wine costs a round trip to the server each time, while nobody
// notices an answer that comes a few milliseconds late.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/CaptureFrontEnd.h"

namespace morvasket {

class EventPacer {
public:
    // Events wait this long at most, and the time one step of the pass takes.
    static constexpr std::uint64_t kIntervalMs = 10;
    // A pass whose steps take no measurable time reads the clock at most this
    // many steps apart: a reading costs as much as a step of the scan.
    static constexpr unsigned kMostStepsPerReading = 64;

    // The first chance to let events run is taken: a pass starts right after
    // its status text has been set.
    explicit EventPacer(CaptureFrontEnd& frontEnd) : frontEnd_(frontEnd) {}

    // Lets events run now, as right after a status text changes.
    void RunNow() {
        frontEnd_.ProcessPendingEvents();
        // Counted from the pump's end: a modal dialog opened in it takes no
        // time from the next interval.
        lastRunMs_ = frontEnd_.MonotonicMs();
        lastReadingMs_ = lastRunMs_;
        ran_ = true;
        stepsPerReading_ = 1;
        stepsSinceReading_ = 0;
    }

    // One step of the pass: lets events run when the interval has passed
    // since they last ran.
    void RunIfDue() {
        if (!ran_) {
            RunNow();
            return;
        }
        if (++stepsSinceReading_ < stepsPerReading_) {
            return;
        }
        stepsSinceReading_ = 0;
        const std::uint64_t now = frontEnd_.MonotonicMs();
        // While readings find the clock standing, they grow further apart;
        // one that finds it moved brings them back to every step.
        stepsPerReading_ = now == lastReadingMs_ ? std::min(stepsPerReading_ * 2, kMostStepsPerReading) : 1;
        lastReadingMs_ = now;
        if (now - lastRunMs_ >= kIntervalMs) {
            RunNow();
        }
    }

private:
    CaptureFrontEnd& frontEnd_;
    bool ran_ = false;
    std::uint64_t lastRunMs_ = 0;
    std::uint64_t lastReadingMs_ = 0;
    unsigned stepsPerReading_ = 1;
    unsigned stepsSinceReading_ = 0;
};

}  // namespace morvasket

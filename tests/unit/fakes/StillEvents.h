// The watch loop's events for tests of the console front end and what runs
// over it: a clock the test moves, and nothing that arrives.
#pragma once

#include <cstdint>

#include "watch/ConsoleFrontEnd.h"

namespace morvasket::testing {

class StillEvents final : public watch::WatchEvents {
public:
    void Pump() override {}
    void Wait(unsigned milliseconds) override { now += milliseconds; }
    std::uint64_t NowMs() override { return now; }
    std::uint64_t now = 0;
};

}  // namespace morvasket::testing

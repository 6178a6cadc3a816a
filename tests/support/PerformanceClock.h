// The clock of the game stand-in's reports and of the tests that read them:
// milliseconds on the performance counter, which every process of the machine
// shares, so that a time one process writes and a time another takes compare.
#pragma once

#include <windows.h>

namespace morvasket::testing {

inline double PerformanceCounterMs() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace morvasket::testing

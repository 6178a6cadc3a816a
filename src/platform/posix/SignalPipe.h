// Signals as events: while a SignalPipe lives, each of its signals is written
// into a pipe by the handler, so the watcher can sleep until a signal or a
// deadline and handle the signal later, outside the handler, at a point of its
// own choosing. One SignalPipe at a time; the old handlers come back when it goes.
#pragma once

#include <signal.h>

#include <vector>

#include "platform/posix/UniqueFd.h"

namespace morvasket::posix {

class SignalPipe {
public:
    explicit SignalPipe(const std::vector<int>& signals);
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Sleeps until a signal has come or `milliseconds` have passed.
    void Wait(unsigned milliseconds) const;

    // Ready for reading (POLLIN) while signals wait to be taken: for a loop
    // that waits on it beside other descriptors.
    int Descriptor() const { return readEnd_.get(); }

    // The signals that came since the last call, in their order.
    std::vector<int> Take();

private:
    UniqueFd readEnd_;
    UniqueFd writeEnd_;
    std::vector<std::pair<int, struct sigaction>> previous_;
};

// True when `signal` is ignored now (SIG_IGN), as nohup leaves SIGHUP for the
// program it starts.
bool SignalIgnored(int signal);

}  // namespace morvasket::posix

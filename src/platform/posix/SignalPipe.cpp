// The self-pipe: the handler only writes the signal's number, which is all a
// handler may safely do.
#include "platform/posix/SignalPipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace morvasket::posix {
namespace {

volatile sig_atomic_t g_writeEnd = -1;

extern "C" void NoteSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe drops the note; the signals already in it wake the watcher.
    [[maybe_unused]] const ssize_t ignored = ::write(g_writeEnd, &number, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(const std::vector<int>& signals) {
    if (g_writeEnd != -1) {
        throw std::logic_error("only one SignalPipe at a time");
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    readEnd_.reset(ends[0]);
    writeEnd_.reset(ends[1]);
    g_writeEnd = writeEnd_.get();

    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : signals) {
        struct sigaction old {};
        if (::sigaction(signal, &action, &old) == 0) {
            previous_.emplace_back(signal, old);
        }
    }
}

SignalPipe::~SignalPipe() {
    for (const auto& [signal, old] : previous_) {
        ::sigaction(signal, &old, nullptr);
    }
    g_writeEnd = -1;
}

void SignalPipe::Wait(unsigned milliseconds) const {
    pollfd wake{readEnd_.get(), POLLIN, 0};
    // An interrupted poll has seen the signal it was waiting for.
    ::poll(&wake, 1, static_cast<int>(milliseconds));
}

std::vector<int> SignalPipe::Take() {
    std::vector<int> signals;
    unsigned char numbers[64];
    for (;;) {
        const ssize_t got = ::read(readEnd_.get(), numbers, sizeof numbers);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        signals.insert(signals.end(), numbers, numbers + got);
    }
    return signals;
}

bool SignalIgnored(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace morvasket::posix

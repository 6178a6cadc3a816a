// The one retry loop of the capture, and the removal and the open built on it.
#include "engine/BusyFileRetry.h"

#include <exception>

#include "platform/Errors.h"

namespace morvasket {

// Repeats a file operation for as long as it reports InUse, up to a deadline on the monotonic
// clock. RemoveIfThere and OpenExclusive pass their work to Retry as a lambda, and Retry spends
// the time between tries in Wait. Other outcomes end the loop at once.
std::uint64_t BusyFileRetry::DeadlineIn(unsigned milliseconds) const { return system_.MonotonicMs() + milliseconds; }

FileOpResult BusyFileRetry::Retry(const std::function<FileOpResult()>& attempt, std::uint64_t deadline,
                                  Between between) {
    for (;;) {
        FileOpResult result = attempt();
        // The deadline is checked after the attempt, so one already past still allows one try.
        if (result.outcome != FileOpResult::Outcome::InUse || system_.MonotonicMs() >= deadline) {
            return result;
        }
        Wait(between);
    }
}

bool BusyFileRetry::RemoveIfThere(const std::string& path) {
    // Existence is checked anew on each try, so a file that vanishes between tries counts as
    // removed.
    const FileOpResult result = Retry(
        [&] { return system_.FileExists(path) ? system_.RemoveFile(path) : FileOpResult{}; }, DeadlineIn());
    return result.Succeeded();
}

std::unique_ptr<ReadOnlyFile> BusyFileRetry::OpenExclusive(FileOpener& files, const std::string& path) {
    std::unique_ptr<ReadOnlyFile> file;
    std::exception_ptr lastBusy;
    Retry(
        [&] {
            try {
                file = files.OpenExclusive(path);
                return FileOpResult{};
            } catch (const FileOpenError& error) {
                if (!error.InUse()) {
                    // This leaves Retry as an exception, so no further try follows.
                    throw;
                }
                lastBusy = std::current_exception();
                return FileOpResult{FileOpResult::Outcome::InUse, error.what()};
            }
        },
        DeadlineIn());
    if (!file) {
        // Rethrowing the kept exception gives the caller the opener's own error.
        std::rethrow_exception(lastBusy);
    }
    return file;
}

// Events run first, then a short sleep that an event cuts short.
void BusyFileRetry::Wait(Between between) {
    if (between == Between::NothingRuns) {
        system_.Pause(CaptureLimits::kWaitSliceMs);
        return;
    }
    frontEnd_.ProcessPendingEvents();
    frontEnd_.WaitForEvents(CaptureLimits::kWaitSliceMs);
}

}  // namespace morvasket

// The busy-file retries of a capture: a move, a removal, a flush or an open
// tried again while another process holds the file (the game, an antivirus
// that looks at every new file for a moment, a sync client), up to the bound
// for busy files. Every retry of the capture goes through this one loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/CaptureLimits.h"
#include "platform/CaptureFrontEnd.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SystemOps.h"

namespace morvasket {

class BusyFileRetry {
public:
    // How the time between two tries passes: letting the front end's events
    // run, or, in a step where no event may run, asleep.
    enum class Between { EventsRun, NothingRuns };

    BusyFileRetry(SystemOps& system, CaptureFrontEnd& frontEnd) : system_(system), frontEnd_(frontEnd) {}

    // When a wait of `milliseconds` that starts now ends.
    std::uint64_t DeadlineIn(unsigned milliseconds = CaptureLimits::kBusyFileMs) const;

    // Runs `attempt` until it is done or fails for another cause than a file
    // in use (`FileOpResult::Outcome::InUse`), or `deadline` has passed; at
    // least once. Gives the last attempt's result.
    FileOpResult Retry(const std::function<FileOpResult()>& attempt, std::uint64_t deadline,
                       Between between = Between::EventsRun);

    // Removes `path` if it is there, letting events run between tries. True
    // when the file is gone; false when it stays held past the bound or its
    // removal fails for another cause.
    bool RemoveIfThere(const std::string& path);

    // Opens `path` through `files` for reading, shared with nobody, tried
    // again while another process holds it. Any other failure, or one that
    // outlasts the bound, is the opener's FileOpenError.
    std::unique_ptr<ReadOnlyFile> OpenExclusive(FileOpener& files, const std::string& path);

    // One wait between two tries.
    void Wait(Between between);

private:
    SystemOps& system_;
    CaptureFrontEnd& frontEnd_;
};

// A FileOpener whose exclusive opens are retried while the file is busy, for
// the scan of the unpacked save; its shared opens are the plain ones.
class BusyFileOpener final : public FileOpener {
public:
    BusyFileOpener(FileOpener& files, BusyFileRetry& retry) : files_(files), retry_(retry) {}

    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string& path) override { return files_.OpenShared(path); }
    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override {
        return retry_.OpenExclusive(files_, path);
    }

private:
    FileOpener& files_;
    BusyFileRetry& retry_;
};

}  // namespace morvasket

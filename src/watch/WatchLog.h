// The watcher's log: a line for each start and end, each stored save and each
// error, with the time and the watcher's process id, appended to a file that
// outlives the console it ran in (Steam starts the wrapper with none). Its
// size is bounded: past the limit the file becomes "<log>.1", replacing the
// older one, and a new file begins. The log never stops a capture: a log that
// cannot be opened or written is said once on standard error, and each later
// line tries it afresh; once it has worked again, a new failure is said again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/posix/UniqueFd.h"

namespace morvasket::watch {

// Where the log goes without --log: "$XDG_STATE_HOME/morvasket/watch.log",
// or "<home>/.local/state/morvasket/watch.log" when XDG_STATE_HOME is unset,
// empty or relative (as the XDG rules say); empty when there is no home either.
std::string DefaultLogPath(const char* xdgStateHome, const std::string& home);

// The log of a watcher given `--log given`, or of one given no --log (empty
// `given`): the default log of the user running it.
std::string ChosenLogPath(const std::string& given);

inline constexpr std::uint64_t kLogSizeLimit = 1024 * 1024;

class WatchLog {
public:
    // A log at `path`; an empty path means no log. With `createFolder` its
    // folder is made (mode 0700, and the folders above it) when missing.
    // `err` gets the one line that says the log cannot be used.
    WatchLog(std::string path, bool createFolder, std::FILE* err, std::uint64_t sizeLimit = kLogSizeLimit);
    WatchLog(const WatchLog&) = delete;
    WatchLog& operator=(const WatchLog&) = delete;

    // Appends "YYYY-MM-DD HH:MM:SS [pid] line".
    void Write(const std::string& line);

    const std::string& Path() const { return path_; }

private:
    bool Open();
    // Moves the log to "<log>.1" and opens a new one; false when either fails.
    bool Rotate();
    void SayFailure(const std::string& what, int error);

    std::string path_;
    bool createFolder_;
    std::FILE* err_;
    std::uint64_t sizeLimit_;
    posix::UniqueFd fd_;
    // The last try failed, and that was said.
    bool failed_ = false;
};

}  // namespace morvasket::watch

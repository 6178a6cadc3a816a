// The program's typed errors. Each carries the exact text the user sees; the
// window shell shows it in the error report. Win32 failures become these at the
// platform boundary.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace morvasket {

// Base of every error the program reports to the user.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened: "Cannot open file "<path>". <cause>".
class FileOpenError : public Error {
public:
    // `inUse`: another process holds the file open, so a later try may
    // succeed; any other cause (no such file, access denied) stays.
    FileOpenError(const std::string& path, const std::string& systemText, bool inUse = false);
    const std::string& Path() const { return path_; }
    bool InUse() const { return inUse_; }

private:
    std::string path_;
    bool inUse_;
};

// A registry read, write or removal that failed. `Cause` is the system's
// text for why, where the store knows it; empty otherwise.
class RegistryError : public Error {
public:
    explicit RegistryError(const std::string& message, std::string cause = {})
        : Error(message), cause_(std::move(cause)) {}
    const std::string& Cause() const { return cause_; }

private:
    std::string cause_;
};

// A step of the capture cycle that could not be completed.
class CaptureError : public Error {
public:
    using Error::Error;
};

// The system's text for an error, with trailing control characters, blanks and
// full stops removed, the way the file-open message quotes it.
std::string TrimSystemText(const std::string& text);

// The text the error report shows: the message with a "." added when its last
// character's code is above that of ".", so a message ending in a quote or a
// full stop is shown unchanged.
std::string ErrorReportText(const std::string& message);

}  // namespace morvasket

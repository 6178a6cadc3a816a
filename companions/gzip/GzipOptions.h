// The command line of the gzip companion: gzip's -d, -c and -f (alone,
// combined as in -dcf, or long), and the files to unpack.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvasket::gzip {

// A command line the program does not accept; the text says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GzipOptions {
    bool decompress = false;  // -d: unpack (the only work this program does)
    bool toStdout = false;    // -c: write to standard output
    bool force = false;       // -f: copy data that is not gzip through unchanged
    bool help = false;        // -h
    std::vector<std::string> files;  // "-" is standard input; none means standard input
};

// Reads the arguments after the program name. Throws UsageError for an unknown
// option, a missing -d, or a FILE without -c (this program writes no files).
GzipOptions ParseGzipOptions(std::span<const char* const> args);

// The help text; `program` is the name the program was started under.
std::string GzipUsage(const std::string& program);

}  // namespace morvasket::gzip

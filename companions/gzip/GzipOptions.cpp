// Parsing the gzip companion's command line the way gzip reads the same options.
#include "GzipOptions.h"

#include <string_view>

#include "GzipLimits.h"

namespace morvasket::gzip {
namespace {

// Turns the argument list into a GzipOptions and builds the help text. ParseGzipOptions walks the
// arguments once: dash arguments go to the short or long helper, which set flags in the same
// options object, and the rest are collected as files. The flags are checked against each other
// only after that walk, so their order on the command line does not matter.
void TakeShortOption(char option, GzipOptions& options) {
    switch (option) {
        case 'd':
            options.decompress = true;
            break;
        case 'c':
            options.toStdout = true;
            break;
        case 'f':
            options.force = true;
            break;
        case 'h':
            options.help = true;
            break;
        default:
            throw UsageError(std::string("invalid option -- '") + option + "'");
    }
}

// The whole argument is compared, dashes included, so a shortened "--decomp" or an added "=value"
// is refused.
void TakeLongOption(std::string_view option, GzipOptions& options) {
    if (option == "--decompress" || option == "--uncompress") {
        options.decompress = true;
    } else if (option == "--stdout" || option == "--to-stdout") {
        options.toStdout = true;
    } else if (option == "--force") {
        options.force = true;
    } else if (option == "--help") {
        options.help = true;
    } else {
        throw UsageError("unrecognized option '" + std::string(option) + "'");
    }
}

}  // namespace

GzipOptions ParseGzipOptions(std::span<const char* const> args) {
    GzipOptions options;
    bool optionsEnded = false;
    for (const char* raw : args) {
        const std::string_view arg(raw);
        // A lone "-" is shorter than two characters and so counts as a file, as does an empty
        // argument. After "--", even "-d" is a file name.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg.starts_with("--")) {
            TakeLongOption(arg, options);
        } else {
            // "-dcf" sets three flags, one letter at a time; an unknown letter anywhere in the
            // group throws.
            for (char option : arg.substr(1)) {
                TakeShortOption(option, options);
            }
        }
    }
    // Help skips the checks below, so "-h" works without -d. An unknown option still throws,
    // because the walk has finished by now.
    if (options.help) {
        return options;
    }
    if (!options.decompress) {
        throw UsageError("this gzip only unpacks: give -d");
    }
    for (const std::string& file : options.files) {
        // "-" needs no -c, and neither does an empty file list, for which this loop never runs.
        if (file != "-" && !options.toStdout) {
            throw UsageError("this gzip writes to standard output only: give -c with FILE");
        }
    }
    return options;
}

std::string GzipUsage(const std::string& program) {
    return "Usage: " + program + " -d [-c] [-f] [FILE]...\n"
           "Unpacks each gzip FILE (standard input when there is none, or for \"-\")\n"
           "to standard output.\n"
           "  -d, --decompress  unpack (required: this gzip does not pack)\n"
           "  -c, --stdout      write to standard output (required with FILE)\n"
           "  -f, --force       copy data that is not gzip through unchanged\n"
           "  -h, --help        show this text\n"
           "Exit status: 0 done, 1 error, 2 warning: all the data were unpacked, but\n"
           "a wrong CRC-32 or trailing garbage was met (and ignored); " +
           std::to_string(kTooLargeExitStatus) + " refused: a FILE\n"
           "would unpack to more than " + ByteCountText(kMaxUnpackedBytes) + ", more than any save of the game; " +
           std::to_string(kReadErrorExitStatus) + " a FILE\ncannot be read; " + std::to_string(kWriteErrorExitStatus) +
           " standard output cannot take the data (a full disk).\n";
}

}  // namespace morvasket::gzip

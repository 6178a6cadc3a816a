// The gzip companion program: unpacks gzip files or standard input to standard
// output with gzip's exit status, or one of its own (GzipLimits.h) for data
// that would unpack past the bound, an input it cannot read and an output
// that cannot take the data. The unpack script runs it as "gzip.exe".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "GzipLimits.h"
#include "GzipOptions.h"
#include "GzipUnpacker.h"

namespace morvasket::gzip {
namespace {

enum ExitStatus {
    kDone = 0,
    kError = kDataErrorExitStatus,
    kWarning = 2,
    kTooLarge = kTooLargeExitStatus,
    kReadError = kReadErrorExitStatus,
    kWriteError = kWriteErrorExitStatus,
};

// gzip's rule: an error outranks a warning. The companion's own causes
// outrank both, a refusal for the size first: they are what the program must
// learn. A write error ends the run at once.
int Worse(int a, int b) {
    for (const int status : {kTooLarge, kWriteError, kReadError, kError, kWarning}) {
        if (a == status || b == status) {
            return status;
        }
    }
    return kDone;
}

// Standard output that cannot take the data ends the whole run.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name to put in messages: the file name the program was started under,
// without folder or ".exe".
std::string ProgramName(const char* argv0) {
    std::string name = (argv0 != nullptr && *argv0 != '\0') ? argv0 : "gzip";
    const auto slash = name.find_last_of("/\\:");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

void WriteOut(std::span<const unsigned char> bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        throw WriteError(std::string("write error: ") + std::strerror(errno));
    }
}

// Closes a file it opened; standard input stays open.
struct InputFile {
    std::FILE* file;
    bool owned;
    ~InputFile() {
        if (owned && file != nullptr) {
            std::fclose(file);
        }
    }
};

int UnpackOne(const std::string& program, const std::string& path, bool force) {
    const bool isStdin = (path == "-");
    const std::string shown = isStdin ? "stdin" : path;
    InputFile input{isStdin ? stdin : std::fopen(path.c_str(), "rb"), !isStdin};
    if (input.file == nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), shown.c_str(), std::strerror(errno));
        return kReadError;
    }
    try {
        GzipUnpacker unpacker(WriteOut, force);
        std::vector<unsigned char> buffer(256 * 1024);
        for (;;) {
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), input.file);
            unpacker.Feed({buffer.data(), got});
            if (got < buffer.size()) {
                break;
            }
        }
        if (std::ferror(input.file)) {
            std::fprintf(stderr, "%s: %s: read error: %s\n", program.c_str(), shown.c_str(), std::strerror(errno));
            return kReadError;
        }
        // Both are warnings, as gzip has them: the data were unpacked whole,
        // and the status says so with 2.
        const GunzipReport report = unpacker.Finish();
        int status = kDone;
        if (report.crcMismatch) {
            std::fprintf(stderr,
                         "%s: %s: warning: wrong CRC-32 in the gzip trailer; "
                         "the data and its length are right, so it is kept\n",
                         program.c_str(), shown.c_str());
            status = kWarning;
        }
        if (report.trailingGarbage) {
            std::fprintf(stderr, "%s: %s: decompression OK, trailing garbage ignored\n", program.c_str(),
                         shown.c_str());
            status = kWarning;
        }
        return status;
    } catch (const GzipTooLargeError& e) {
        std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), shown.c_str(), e.what());
        return kTooLarge;
    } catch (const GzipError& e) {
        std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), shown.c_str(), e.what());
        return kError;
    }
}

int Run(int argc, char** argv) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    GzipOptions options;
    try {
        const std::vector<const char*> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        options = ParseGzipOptions(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), e.what(), GzipUsage(program).c_str());
        return kError;
    }
    if (options.help) {
        std::fputs(GzipUsage(program).c_str(), stdout);
        return kDone;
    }
    if (options.files.empty()) {
        options.files.emplace_back("-");
    }
    int status = kDone;
    try {
        for (const std::string& file : options.files) {
            status = Worse(status, UnpackOne(program, file, options.force));
        }
        if (std::fflush(stdout) != 0) {
            throw WriteError(std::string("write error: ") + std::strerror(errno));
        }
    } catch (const WriteError& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
        return kWriteError;
    }
    return status;
}

}  // namespace
}  // namespace morvasket::gzip

int main(int argc, char** argv) {
#ifdef _WIN32
    // The data is binary: no CR/LF translation on either side.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    try {
        return morvasket::gzip::Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gzip: %s\n", e.what());
        return 1;
    }
}

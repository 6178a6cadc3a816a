// A stand-in for the gzip companion in the unpack script's tests. It writes to
// standard output, as an unpack would, a fixed text or the file that
// MORVASKET_STANDIN_OUTPUT names; appends its process id, one line, to the file
// MORVASKET_STANDIN_PIDS names; opens the file MORVASKET_STANDIN_HOLD names
// without delete sharing, as Windows' cmd.exe holds the file it redirects
// output to (Wine's lets it be deleted); then waits MORVASKET_STANDIN_SLEEP_MS
// milliseconds ("forever": for good), holding those files open meanwhile;
// and ends with the exit status that MORVASKET_STANDIN_STATUS gives (0
// without it), negative ones as a crash ends a program.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

void WriteOutput() {
    const char* from = Setting("MORVASKET_STANDIN_OUTPUT");
    if (from == nullptr) {
        std::fputs("stand-in output", stdout);
        return;
    }
    std::FILE* in = std::fopen(from, "rb");
    if (in == nullptr) {
        std::exit(1);
    }
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        std::fwrite(buffer, 1, got, stdout);
    }
    std::fclose(in);
}

}  // namespace

int main() {
    // Binary: the output is a save's bytes.
    _setmode(_fileno(stdout), _O_BINARY);
    WriteOutput();
    std::fflush(stdout);
    if (const char* pids = Setting("MORVASKET_STANDIN_PIDS")) {
        if (std::FILE* file = std::fopen(pids, "a")) {
            std::fprintf(file, "%lu\n", static_cast<unsigned long>(::GetCurrentProcessId()));
            std::fclose(file);
        }
    }
    if (const char* hold = Setting("MORVASKET_STANDIN_HOLD")) {
        // Never closed: it goes with the process.
        ::CreateFileA(hold, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    if (const char* sleep = Setting("MORVASKET_STANDIN_SLEEP_MS")) {
        ::Sleep(std::strcmp(sleep, "forever") == 0 ? INFINITE : static_cast<DWORD>(std::atol(sleep)));
    }
    const char* status = Setting("MORVASKET_STANDIN_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}

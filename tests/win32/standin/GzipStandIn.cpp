// A stand-in for the gzip companion in the unpack script's tests: it writes a
// fixed text to standard output, as an unpack would, and ends with the exit
// status that MORVASKET_STANDIN_STATUS gives (0 without it), negative ones as
// a crash ends a program.
#include <cstdio>
#include <cstdlib>

int main() {
    std::fputs("stand-in output", stdout);
    const char* status = std::getenv("MORVASKET_STANDIN_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}

// A program that imports what the release's minimum Windows lacks, and one
// function the table of imports does not know, for the test that the import
// check refuses both. It is built, read and never run.
#include <windows.h>

int main() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);  // Windows 8
    ::Beep(440, 10);                         // old enough, but in no table
    return static_cast<int>(now.dwLowDateTime & 1U);
}

// The exclusive file reader under Wine: reads, the file-open error's text,
// that no other open succeeds while the program holds the file, and that a
// file held open elsewhere fails as in use.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "WinePaths.h"
#include "platform/Errors.h"
#include "platform/win32/Win32FileOpener.h"

namespace morvasket::win32 {
namespace {

std::string TempFolder() {
    char buffer[MAX_PATH];
    ::GetTempPathA(MAX_PATH, buffer);
    return buffer;
}

TEST(Win32FileOpener, ReadsAtOffsetsAndStopsAtTheEnd) {
    const std::string path = TempFolder() + "morvasket-opener-test.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << "0123456789";
    }
    Win32FileOpener opener;
    auto file = opener.OpenExclusive(path);
    EXPECT_EQ(file->Size(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(file->ReadAt(7, buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file->ReadAt(10, buffer, 8), 0u);
    EXPECT_EQ(file->ReadAt(1000, buffer, 8), 0u);

    // Shared with nobody: a second open fails while the program holds it.
    HANDLE other = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    file.reset();
    ::DeleteFileA(path.c_str());
}

// A file another process holds open fails as in use, so the cycle may try
// again; once it is let go, the open succeeds.
TEST(Win32FileOpener, FileHeldOpenElsewhereFailsAsInUse) {
    const std::string path = TempFolder() + "morvasket-opener-held.gm";
    {
        std::ofstream out(path, std::ios::binary);
        out << "unpacked save";
    }
    Win32FileOpener opener;
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        opener.OpenExclusive(path);
        ADD_FAILURE() << "no error";
    } catch (const FileOpenError& e) {
        EXPECT_TRUE(e.InUse()) << e.what();
        EXPECT_EQ(e.Path(), path);
    }
    ::CloseHandle(held);
    EXPECT_EQ(opener.OpenExclusive(path)->Size(), 13u);
    ::DeleteFileA(path.c_str());
}

TEST(Win32FileOpener, MissingFileGivesTheFileOpenMessage) {
    const std::string path = TempFolder() + "morvasket-no-such-file.gm";
    Win32FileOpener opener;
    try {
        opener.OpenExclusive(path);
        FAIL() << "no error";
    } catch (const FileOpenError& e) {
        const std::string message = e.what();
        const std::string start = "Cannot open file \"" + path + "\". ";
        ASSERT_EQ(message.rfind(start, 0), 0u) << message;
        const std::string cause = message.substr(start.size());
        EXPECT_FALSE(cause.empty());
        const char last = cause.back();
        EXPECT_NE(last, '.');
        EXPECT_NE(last, ' ');
        EXPECT_NE(last, '\n');
        EXPECT_FALSE(e.InUse()) << "a missing file is not one held open";
    }
}

}  // namespace
}  // namespace morvasket::win32

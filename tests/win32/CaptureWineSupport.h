// What the capture tests under Wine share: a save folder of their own in the
// temp folder, reading and writing whole files, the real saves, and the
// program folder where the build puts the companions.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WinePaths.h"
#include "support/FolderFiles.h"

namespace morvasket::testing {

using Bytes = std::vector<unsigned char>;

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

inline void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, Bytes(text.begin(), text.end())); }

inline std::string RealSavePath(const std::string& name) {
    return WindowsPath(MORVASKET_FIXTURES_DIR) + "\\real-saves\\" + name;
}

// The build's output folder, with its trailing separator: the program and both companions land there.
inline std::string BinFolder() { return WindowsPath(MORVASKET_BIN_DIR) + "\\"; }

// Makes the file read-only and tells whether the system now refuses to open
// it for writing, as Windows does. Wine run as root opens it all the same,
// and a test of what a read-only file does cannot be made there.
inline bool MadeReadOnly(const std::string& path) {
    EXPECT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY)) << path;
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    ::CloseHandle(file);
    return false;
}

// A fresh, empty folder in the temp folder, removed with what it holds at the
// end. Its name starts with `label`, which may hold any character a folder
// name can.
class TempSaveFolder {
public:
    explicit TempSaveFolder(const std::string& label = "morvasket-capture") {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        static int counter = 0;
        path_ = std::string(temp) + label + "-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(++counter) + "\\";
        ::CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempSaveFolder() {
        for (const auto& name : FileNames()) {
            const std::string file = path_ + name;
            ::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA(file.c_str());
        }
        ::RemoveDirectoryA(path_.c_str());
    }
    TempSaveFolder(const TempSaveFolder&) = delete;
    TempSaveFolder& operator=(const TempSaveFolder&) = delete;

    // With its trailing separator.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

    // The names of the files in the folder, sorted.
    std::vector<std::string> FileNames() const { return FileNamesIn(path_); }

private:
    std::string path_;
};

}  // namespace morvasket::testing

// The end-to-end tests' surroundings.
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <stdexcept>

#include "support/DamagedSave.h"
#include "win32/WinePaths.h"

namespace morvasket::e2e {
namespace {

// The editions' keys, as the game writes them, in the 32-bit view that the
// game and the program use. The registered sign is the byte 0xAE.
constexpr char kKeySoD[] = "SOFTWARE\\New World Computing\\Heroes of Might and Magic\xAE III\\1.0";
constexpr char kKey35[] = "SOFTWARE\\New Life of Heroes\\Heroes of Might and Magic III\\3.5";
constexpr char kValue[] = "MorvasketLastName";

// Creates the key when it is missing, so a system without the game can be used too. The caller
// owns the handle and must close it; failure throws, so no caller sees a null handle.
HKEY OpenKey(const std::string& key) {
    HKEY handle = nullptr;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                          &handle, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open " + key);
    }
    return handle;
}

// With `present` false the value itself is deleted, which differs from storing an empty string.
// Deleting a value that is not there fails without effect, and that result is ignored.
void WriteValue(const std::string& key, bool present, const std::string& text) {
    const HKEY handle = OpenKey(key);
    if (present) {
        ::RegSetValueExA(handle, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
    } else {
        ::RegDeleteValueA(handle, kValue);
    }
    ::RegCloseKey(handle);
}

bool ReadValue(const std::string& key, std::string& text) {
    const HKEY handle = OpenKey(key);
    char buffer[1024] = {};
    // One byte of the zeroed buffer is held back: registry strings may be stored without their
    // terminator, and the last zero then still ends the text.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    const bool found = ::RegQueryValueExA(handle, kValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                       ERROR_SUCCESS;
    ::RegCloseKey(handle);
    text = found ? buffer : "";
    return found;
}

}  // namespace

// Gives an empty string both when the value is absent and when it holds empty text; a test that
// must tell the two apart cannot do so from here.
std::string RememberedFile(Edition edition) {
    std::string text;
    ReadValue(edition == Edition::SoD ? kKeySoD : kKey35, text);
    return text;
}

// For each edition the old value is saved before the new one is written; the other order would
// save the test's own text. An empty argument removes the value instead of writing "", so
// RememberedFiles{"", ""} leaves neither edition with a remembered file.
RememberedFiles::RememberedFiles(const std::string& sod, const std::string& te35) {
    for (const auto& [key, text] : {std::pair<std::string, std::string>{kKeySoD, sod}, {kKey35, te35}}) {
        Saved saved{key, false, {}};
        saved.existed = ReadValue(key, saved.text);
        saved_.push_back(saved);
        WriteValue(key, !text.empty(), text);
    }
}

// `existed` decides between writing the old text back and deleting the value, so a value that was
// absent is absent again afterwards.
RememberedFiles::~RememberedFiles() {
    for (const auto& saved : saved_) {
        // An exception leaving a destructor would end the test process. The try stands inside the
        // loop so that one key failing still lets the other be restored.
        try {
            WriteValue(saved.key, saved.existed, saved.text);
        } catch (...) {
        }
    }
}

// Stores a number under the name where a string is expected. The constructor keeps no copy of what
// the value held before.
UnreadableRememberedFile::UnreadableRememberedFile() {
    const HKEY handle = OpenKey(kKeySoD);
    const DWORD number = 7;
    ::RegSetValueExA(handle, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    ::RegCloseKey(handle);
}

TempFolder::TempFolder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof temp, temp);
    static int count = 0;
    // The process id keeps parallel test processes apart, and the counter the folders within one:
    // the second folder of process 1234 is "morvasket-e2e-1234-2\". The closing backslash is part
    // of the path, so callers append a file name directly.
    path_ = std::string(temp) + "morvasket-e2e-" + std::to_string(::GetCurrentProcessId()) + "-" +
            std::to_string(++count) + "\\";
    // Process ids are reused, so a folder left by an earlier run could bear the same name; its
    // files must not leak into this test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a file that is still open from throwing out of the
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string RealSave(const std::string& name) {
    return testing::WindowsPath(MORVASKET_FIXTURES_DIR "/real-saves/" + name);
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of that name counts as no file.
bool FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string FolderListing(const std::string& folder) {
    std::string listing = "files in " + folder + ":";
    std::error_code ignored;
    // With the error code, a folder that cannot be opened gives a listing with no names rather
    // than an exception that would hide the failure being reported.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        listing += " \"" + entry.path().filename().string() + "\"";
    }
    return listing;
}

void CopyTo(const std::string& from, const std::string& to) {
    if (!::CopyFileA(from.c_str(), to.c_str(), FALSE)) {
        throw std::runtime_error("cannot copy " + from + " to " + to);
    }
    // The fixtures are read-only and a copy keeps that; the game's own saves are not.
    ::SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Copies under a name beside the target, such as "AUTOSAVE.GM1.part", and then renames it. A
// program watching for the target name thus finds the complete file, never a half-copied one.
// Staying in the same folder keeps the move a plain rename.
void PlaceWhole(const std::string& from, const std::string& to) {
    const std::string aside = to + ".part";
    CopyTo(from, aside);
    if (!::MoveFileExA(aside.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        throw std::runtime_error("cannot move " + aside + " to " + to + ", error " + std::to_string(::GetLastError()));
    }
}

void WriteDamagedSave(const std::string& path) {
    const auto bytes = testing::Damaged(ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers its output, so a full disk may show only at the flush; left to the
    // destructor, that error would go unnoticed.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Writes the first half and keeps the file open until Finish(), like a game in the middle of
// saving. Sharing only for reading means others may read the partial file but cannot write, rename
// or delete it meanwhile.
GameWriting::GameWriting(const std::string& path, std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {
    file_ = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    DWORD written = 0;
    if (file_ == INVALID_HANDLE_VALUE ||
        !::WriteFile(file_, bytes_.data(), static_cast<DWORD>(bytes_.size() / 2), &written, nullptr)) {
        throw std::runtime_error("cannot write " + path + " as the game, error " + std::to_string(::GetLastError()));
    }
}

void GameWriting::Finish() {
    // The handle is reset once closed, so a second call does nothing.
    if (file_ == INVALID_HANDLE_VALUE) {
        return;
    }
    // The same rounding down as in the constructor: of 101 bytes, 50 were written there and 51
    // follow here.
    const DWORD half = static_cast<DWORD>(bytes_.size() / 2);
    DWORD written = 0;
    const bool rest = ::WriteFile(file_, bytes_.data() + half, static_cast<DWORD>(bytes_.size()) - half, &written,
                                  nullptr) != FALSE;
    // Taken before the handle is closed, since that call may change the last error.
    const DWORD error = ::GetLastError();
    ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (!rest) {
        ADD_FAILURE() << "the game's stand-in could not write the rest of its save, error " << error;
    }
}

bool RunWithoutWindowFont() {
    const char* without = std::getenv("MORVASKET_E2E_WITHOUT_WINDOW_FONT");
    // Any non-empty text switches this on, even "0".
    return without != nullptr && *without != '\0';
}

bool InstallWindowFont() {
    // Debian's Wine looks for its own fonts in no folder the prefix knows;
    // a font in the prefix's Fonts folder is found by every program started after.
    // Under the Cyrillic code page the face needs its Cyrillic letters too,
    // which Wine keeps in a file of their own, as a Russian Windows has them.
    std::vector<std::string> files{"sserife.fon"};
    if (::GetACP() == 1251) {
        files.emplace_back("sserifer.fon");
    }
    char windows[MAX_PATH] = {};
    ::GetWindowsDirectoryA(windows, sizeof windows);
    bool installed = true;
    for (const std::string& file : files) {
        const std::string font = testing::WindowsPath("/usr/share/wine/fonts/" + file);
        const std::string target = std::string(windows) + "\\Fonts\\" + file;
        // A font already in place is kept, even when the run is meant to go without it; that
        // setting only prevents copying.
        if (!FileExists(target) && !RunWithoutWindowFont() && FileExists(font)) {
            ::CopyFileA(font.c_str(), target.c_str(), FALSE);
        }
        // Judged by the file being there, not by the copy's result, so one missing font makes the
        // whole answer false.
        installed = installed && FileExists(target);
    }
    return installed;
}

namespace {

// Where Wine and Windows keep the setting for programs yet to start.
const std::pair<HKEY, const char*> kDpiPlaces[] = {{HKEY_CURRENT_USER, "Control Panel\\Desktop"},
                                                   {HKEY_CURRENT_CONFIG, "Software\\Fonts"}};

}  // namespace

DisplayDpi::DisplayDpi(DWORD dpi) {
    for (const auto& [root, key] : kDpiPlaces) {
        HKEY handle = nullptr;
        ::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
        DWORD size = sizeof(DWORD);
        DWORD old = 0;
        // Entries follow the order of `kDpiPlaces`, and 0 marks a place where no value could be
        // read.
        saved_.push_back(::RegQueryValueExA(handle, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old),
                                            &size) == ERROR_SUCCESS
                             ? old
                             : 0);
        ::RegSetValueExA(handle, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
        ::RegCloseKey(handle);
    }
}

DisplayDpi::~DisplayDpi() {
    // Index i pairs each saved value with the place it came from, so both loops must run over
    // `kDpiPlaces` in the same order. A 0 leads to deleting the value.
    for (std::size_t i = 0; i < std::size(kDpiPlaces); ++i) {
        HKEY handle = nullptr;
        ::RegOpenKeyExA(kDpiPlaces[i].first, kDpiPlaces[i].second, 0, KEY_ALL_ACCESS, &handle);
        if (saved_[i] != 0) {
            ::RegSetValueExA(handle, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved_[i]),
                             sizeof(DWORD));
        } else {
            ::RegDeleteValueA(handle, "LogPixels");
        }
        ::RegCloseKey(handle);
    }
}

}  // namespace morvasket::e2e

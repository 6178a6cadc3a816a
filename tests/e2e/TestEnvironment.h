// What the end-to-end tests prepare around the program: the remembered source
// files in the registry, a temp folder for the saves, the real saves from the
// fixtures, and the window font.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace morvasket::e2e {

// Sets "MorvasketLastName" of each edition as given (an empty text leaves the
// value out) and puts back what was there when it goes.
class RememberedFiles {
public:
    RememberedFiles(const std::string& sod, const std::string& te35);
    ~RememberedFiles();
    RememberedFiles(const RememberedFiles&) = delete;
    RememberedFiles& operator=(const RememberedFiles&) = delete;

private:
    struct Saved {
        std::string key;
        bool existed = false;
        std::string text;
    };
    std::vector<Saved> saved_;
};

// Gives the SoD edition's "MorvasketLastName" data of another type than a
// string, which the program cannot read; puts back what was there when it goes.
class UnreadableRememberedFile {
public:
    UnreadableRememberedFile();

private:
    RememberedFiles restore_{"", ""};
};

enum class Edition { SoD, TE35 };

// The "MorvasketLastName" of an edition's key; empty when it is not there.
std::string RememberedFile(Edition edition);

// A fresh folder under the system's temp folder, removed with all it holds.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder's path with its trailing separator.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The Windows path of a real save of the fixtures.
std::string RealSave(const std::string& name);

std::vector<unsigned char> ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
// The names of the files in a folder, for failure messages.
std::string FolderListing(const std::string& folder);
// Copies a file as the game writes one: writable, whatever the original is.
void CopyTo(const std::string& from, const std::string& to);
// Copies a file beside `to` and moves it into place in one step, so the
// program's first look finds the save whole. A copy made in place may be
// seen half written, and the program then says "the game is still writing
// the save..." at once in place of "save seen, a short wait...": a test that
// expects to read the latter places the save whole.
void PlaceWhole(const std::string& from, const std::string& to);
// Writes a damaged save (support/DamagedSave.h), which no wait mends: the
// capture takes it, the companion cannot unpack it, no "temp.gm" comes into
// being, and the capture halts on it.
void WriteDamagedSave(const std::string& path);

// A save as the game writes it, caught in the middle: the file made anew and
// shared for reading only, as a game may hold it, and the first half of
// `bytes` written. The program sees a save still being written ("the game is
// still writing the save...  ") until `Finish` writes the rest and closes
// it, at the latest when this goes. Within the bound of busy files (5 s),
// or the program takes the half it finds.
class GameWriting {
public:
    GameWriting(const std::string& path, std::vector<unsigned char> bytes);
    ~GameWriting() { Finish(); }
    GameWriting(const GameWriting&) = delete;
    GameWriting& operator=(const GameWriting&) = delete;
    void Finish();

private:
    std::vector<unsigned char> bytes_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

// Makes "MS Sans Serif" available to programs of the Wine prefix from Wine's
// own bitmap font, where that is installed (Debian's fonts-wine), so the
// window has the font its tables were measured in. True when it is there.
// In a run with MORVASKET_E2E_WITHOUT_WINDOW_FONT set, whose prefix is to
// lack that font, it installs nothing and tells whether the font is there.
bool InstallWindowFont();

// True when the run is to see the program without "MS Sans Serif".
bool RunWithoutWindowFont();

// A window of the test's own that holds the foreground, as a game would.
class ForegroundHolder {
public:
    ForegroundHolder() {
        window_ = ::CreateWindowExA(0, "STATIC", "game", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
        ::SetForegroundWindow(window_);
    }
    ~ForegroundHolder() { ::DestroyWindow(window_); }
    ForegroundHolder(const ForegroundHolder&) = delete;
    ForegroundHolder& operator=(const ForegroundHolder&) = delete;
    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The display's DPI in the Wine prefix, for the programs started while it
// lives; the value before comes back when it goes.
class DisplayDpi {
public:
    explicit DisplayDpi(DWORD dpi);
    ~DisplayDpi();
    DisplayDpi(const DisplayDpi&) = delete;
    DisplayDpi& operator=(const DisplayDpi&) = delete;

private:
    std::vector<DWORD> saved_;
};

}  // namespace morvasket::e2e

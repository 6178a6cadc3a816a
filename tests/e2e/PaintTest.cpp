// The window paints nothing that a full repaint would not, through whole
// captures: at each status text the screen's pixels of the window equal those
// it shows once the window and all its children have been painted anew.
//
// The test writes each save as the game does and holds it half written,
// which holds "the game is still writing the save...  ". The program runs
// from a folder of its own, beside the real gzip companion and a stand-in
// unpack script: the script holds "unpacking...  " until the
// test lets it go, then gives the scan prepared data, long runs of zeros
// around a player marker, that hold each of the scan's status texts for
// seconds. An older save of the coming name, held open by the test, holds
// "result saving...  ". Each status is thus looked at while the program runs
// on as it does for a player, letting its events run.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProgramDriver.h"
#include "ScreenPixels.h"
#include "TestEnvironment.h"
#include "win32/WinePaths.h"

namespace morvasket::e2e {
namespace {

constexpr char kGameWriting[] = "the game is still writing the save...  ";
constexpr char kUnpacking[] = "unpacking...  ";
constexpr char kPlayer[] = "searching for player...  ";
constexpr char kDate[] = "searching for game date...  ";
constexpr char kSaving[] = "result saving...  ";

// Holds while "hold-unpack" is in its folder, then gives the test's data as
// the unpacked save; without data it unpacks the save for real.
constexpr char kStandInScript[] =
    "@echo off\r\n"
    "setlocal EnableExtensions\r\n"
    "set \"here=%~dp0\"\r\n"
    ":hold\r\n"
    "if not exist \"%here%hold-unpack\" goto unpack\r\n"
    "ping -n 2 127.0.0.1 > nul\r\n"
    "goto hold\r\n"
    ":unpack\r\n"
    "if exist \"%here%scan-data\" move /y \"%here%scan-data\" \"%here%temp.gm\" > nul\r\n"
    "if not exist \"%here%temp.gm\" \"%here%gzip.exe\" -dcf \"%here%temp.gz\" > \"%here%temp.gm\"\r\n"
    "del \"%~f0\" & exit /b\r\n";

// Zeros hold a scan status for a second or more per GiB: "searching for
// player...  " for the 3 GiB before the player marker, "searching for game
// date...  " for the 1 GiB after it, up to the date marker near the end. The
// player marker's byte is 0 and the date day 1, week 2, month 3, so the name
// core is "321 [1]" and the extension: a dated name, which replaces an older
// save of that name, as a dateless one never does.
constexpr std::uint64_t kPlayerMarkerAt = std::uint64_t{3} << 30;
constexpr std::uint64_t kScanDataSize = std::uint64_t{4} << 30;
constexpr std::uint64_t kDateMarkerAt = kScanDataSize - (std::uint64_t{1} << 20);

// The program, its gzip companion and the stand-in script in a folder of their own.
class StandInProgramFolder {
public:
    StandInProgramFolder() {
        const std::string bin = morvasket::testing::WindowsPath(MORVASKET_BIN_DIR) + "\\";
        for (const char* file : {"morvasket.exe", "asc2exe.tmp"}) {
            CopyTo(bin + file, folder_.Path() + file);
        }
        std::ofstream(folder_.Path() + "asc2bat.tmp", std::ios::binary) << kStandInScript;
    }
    std::string Path() const { return folder_.Path(); }

private:
    TempFolder folder_;
};

// Data of `size` bytes, zeros but for a player marker at `playerAt` and a
// date marker at `dateAt` (the marker "@" and 156 bytes 0xFF; day, week and
// month at 168, 170 and 172 from its start); the zeros cost no disk space.
void WriteScanData(const std::string& path, std::uint64_t playerAt, std::uint64_t dateAt, std::uint64_t size) {
    const HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(playerAt);
    DWORD written = 0;
    EXPECT_TRUE(::SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
    EXPECT_TRUE(::WriteFile(file, "CK@", 3, &written, nullptr));
    std::string date(174, '\0');
    date[0] = '@';
    std::fill(date.begin() + 1, date.begin() + 157, '\xFF');
    date[168] = 1;
    date[170] = 2;
    date[172] = 3;
    at.QuadPart = static_cast<LONGLONG>(dateAt);
    EXPECT_TRUE(::SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
    EXPECT_TRUE(::WriteFile(file, date.data(), static_cast<DWORD>(date.size()), &written, nullptr));
    at.QuadPart = static_cast<LONGLONG>(size);
    EXPECT_TRUE(::SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
    EXPECT_TRUE(::SetEndOfFile(file));
    ::CloseHandle(file);
}

void TouchFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

bool WaitForStatus(const Program& program, const std::string& status, std::chrono::milliseconds limit) {
    return WaitUntil([&] { return program.Text(ControlId::Now) == status; }, limit, 5ms);
}

// A figure, not a check: how soon the program answers a message while it
// waits for the script and while the scan runs, as it answers a click or a
// close then.
void PrintAnswerTimes(const Program& program, const std::string& status) {
    std::vector<double> answers;
    for (int i = 0; i < 40; ++i) {
        const auto sent = std::chrono::steady_clock::now();
        program.Send(program.Control(ControlId::Now), WM_GETTEXTLENGTH);
        answers.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
        std::this_thread::sleep_for(7ms);
    }
    if (program.Text(ControlId::Now) != status) {
        return;  // the scan went on to its next status meanwhile
    }
    std::sort(answers.begin(), answers.end());
    std::printf("[ figure ] answers to a message during \"%s\": median %.1f ms, longest %.1f ms, of %zu\n",
                status.c_str(), answers[answers.size() / 2], answers.back(), answers.size());
}

class CleanPaint : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (GetParam() != 96) {
            dpi_ = std::make_unique<DisplayDpi>(static_cast<DWORD>(GetParam()));
        }
    }

    // The pictures are taken while `status` stands; one that moved on
    // meanwhile leaves the check undecided, which counts as a failure.
    void ExpectPaintedClean(const Program& program, const std::string& status, const std::string& name) {
        SCOPED_TRACE("at \"" + status + "\"");
        const HWND form = program.Form();
        const Pixels shown = SteadyPixelsOf(form, 3s);
        ASSERT_TRUE(RepaintFully(form, 5s)) << "the program did not repaint";
        const Pixels repainted = SteadyPixelsOf(form, 3s);
        ASSERT_EQ(program.Text(ControlId::Now), status) << "the status moved on while it was looked at";
        const std::string differences = Differences(shown, repainted);
        if (!differences.empty()) {
            std::filesystem::create_directories("paint-failures");
            const std::string base = "paint-failures/" + std::to_string(GetParam()) + "dpi-" + name;
            SaveBitmap(shown, base + "-shown.bmp");
            SaveBitmap(repainted, base + "-repainted.bmp");
            ADD_FAILURE() << differences << " (pictures in " << std::filesystem::absolute(base).string()
                          << "-*.bmp)";
        }
    }

    std::unique_ptr<DisplayDpi> dpi_;
    TempFolder saves_;
    StandInProgramFolder programFolder_;
};

TEST_P(CleanPaint, EachStatusOfACaptureShowsWhatAFullRepaintShows) {
    const std::string source = saves_.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    const std::string stored = "Game 321 [1].GM1";
    // The older save of the coming name, held open until "result saving...  " has been looked at.
    TouchFile(saves_.Path() + stored);
    HANDLE held = ::CreateFileA((saves_.Path() + stored).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TouchFile(saves_.Path() + "hold-unpack");
    WriteScanData(saves_.Path() + "scan-data", kPlayerMarkerAt, kDateMarkerAt, kScanDataSize);

    Program program(Wide(programFolder_.Path()), -1);
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Game"));
    program.Click(ControlId::Start);
    auto game = std::make_unique<GameWriting>(source, ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));

    ASSERT_TRUE(WaitForStatus(program, kGameWriting, 15s));
    ExpectPaintedClean(program, kGameWriting, "game-writing");
    game->Finish();
    ASSERT_TRUE(WaitForStatus(program, kUnpacking, 15s));
    PrintAnswerTimes(program, kUnpacking);
    ExpectPaintedClean(program, kUnpacking, "unpacking");
    ::DeleteFileA((saves_.Path() + "hold-unpack").c_str());
    ASSERT_TRUE(WaitForStatus(program, kPlayer, 15s));
    PrintAnswerTimes(program, kPlayer);
    ExpectPaintedClean(program, kPlayer, "player");
    ASSERT_TRUE(WaitForStatus(program, kDate, 60s));
    ExpectPaintedClean(program, kDate, "date");
    const bool saving = WaitForStatus(program, kSaving, 120s);
    if (saving) {
        ExpectPaintedClean(program, kSaving, "saving");
    }
    ::CloseHandle(held);
    ASSERT_TRUE(saving);
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) == stored; }, 20s));
    ASSERT_TRUE(WaitForStatus(program, "", 5s));
    ExpectPaintedClean(program, "", "stored");
    EXPECT_EQ(ReadBytes(saves_.Path() + stored), ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));

    // A second capture under a shorter name: the last-save label shrinks.
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("G"));
    game = std::make_unique<GameWriting>(source, ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));
    ASSERT_TRUE(WaitForStatus(program, kGameWriting, 15s));
    ExpectPaintedClean(program, kGameWriting, "game-writing-again");
    game->Finish();
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) == "G 116.GM1"; }, 30s));
    ASSERT_TRUE(WaitForStatus(program, "", 5s));
    ExpectPaintedClean(program, "", "stored-again");
}

INSTANTIATE_TEST_SUITE_P(Display, CleanPaint, ::testing::Values(96, 144),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

}  // namespace
}  // namespace morvasket::e2e

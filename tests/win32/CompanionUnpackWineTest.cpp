// The companions' unpack in whole captures on the real system under Wine: a
// script that never ends is ended with the child it started, and the next
// start's capture stores its save; the unpacked file held by another program
// for a moment is moved once let go, and the save is stored; a gzip of zeros
// that would unpack past the bound is refused with its own message; and what
// Wine answers about the virtual store, where the ordinary path stays as it is.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CaptureWineSupport.h"
#include "Gunzip.h"
#include "HeadlessWindow.h"
#include "engine/CaptureCycle.h"
#include "engine/CompanionUnpacker.h"
#include "platform/Errors.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32FileOpener.h"
#include "platform/win32/Win32SystemOps.h"
#include "support/ErrorMessageOf.h"
#include "unit/GzipTestSupport.h"

namespace morvasket::testing {
namespace {

// The real system with a clock that the test moves on at once by `skippedMs`:
// the script's bound passes when the test chooses, not after a minute.
// Everything else is the real system's.
class SkippingClockSystem final : public SystemOps {
public:
    bool FileExists(const std::string& path) override { return real.FileExists(path); }
    bool FolderExists(const std::string& path) override { return real.FolderExists(path); }
    std::size_t LongestPath() override { return real.LongestPath(); }
    std::size_t LongestFileName(const std::string& folder) override { return real.LongestFileName(folder); }
    FileOpResult RemoveFile(const std::string& path) override { return real.RemoveFile(path); }
    FileOpResult RenameFile(const std::string& from, const std::string& to) override {
        return real.RenameFile(from, to);
    }
    FileOpResult RenameReplacing(const std::string& from, const std::string& to) override {
        return real.RenameReplacing(from, to);
    }
    FileOpResult CopyReplacing(const std::string& from, const std::string& to) override {
        return real.CopyReplacing(from, to);
    }
    FileOpResult RunScript(const std::string& script, const std::string& folder) override {
        return real.RunScript(script, folder);
    }
    bool ScriptHasEnded() override { return real.ScriptHasEnded(); }
    FileOpResult RemoveDownloadMark(const std::string& path) override { return real.RemoveDownloadMark(path); }
    void EndScript() override { real.EndScript(); }
    std::optional<std::uint32_t> ScriptExitStatus() override { return real.ScriptExitStatus(); }
    bool ProcessIsVirtualized() override { return real.ProcessIsVirtualized(); }
    std::string VirtualStoreFolder() override { return real.VirtualStoreFolder(); }
    std::vector<FolderEntry> FilesIn(const std::string& folder) override { return real.FilesIn(folder); }
    std::optional<FileRecord> RecordOf(const std::string& path) override { return real.RecordOf(path); }
    FileOpResult FlushFile(const std::string& path) override { return real.FlushFile(path); }
    std::uint64_t MonotonicMs() override { return real.MonotonicMs() + skippedMs; }
    void Pause(unsigned milliseconds) override { real.Pause(milliseconds); }

    win32::Win32SystemOps real;
    std::uint64_t skippedMs = 0;
};

// Sets an environment variable of the test, which the script's processes
// inherit, for one scope.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
        ::SetEnvironmentVariableA(name, value.c_str());
    }
    ~EnvironmentSetting() { ::SetEnvironmentVariableA(name_, nullptr); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const char* name_;
};

bool ProcessEnded(DWORD id) {
    const win32::UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
    return !process || ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

std::vector<DWORD> RecordedIds(const std::string& file) {
    std::vector<DWORD> ids;
    std::ifstream in(file);
    for (unsigned long id; in >> id;) {
        ids.push_back(static_cast<DWORD>(id));
    }
    return ids;
}

class CompanionCaptureTest : public ::testing::Test {
protected:
    TempSaveFolder folder;
    TempSaveFolder program{"morvasket-program"};
    HeadlessWindow window;
    win32::Win32FileOpener files;
    win32::Win32CodePage codePage;

    CompanionCaptureTest() {
        window.prefix = "Game";
        window.sourcePath = folder / "AUTOSAVE.GM1";
        window.executablePath = program / "morvasket.exe";
    }

    // The program's folder with the shipped script and `gzip` of the build's
    // folder as the gzip companion.
    void CompanionsAre(const std::string& script, const std::string& gzip) {
        ASSERT_TRUE(::CopyFileA(script.c_str(), (program / "asc2bat.tmp").c_str(), FALSE));
        ASSERT_TRUE(::CopyFileA((BinFolder() + gzip).c_str(), (program / "asc2exe.tmp").c_str(), FALSE));
    }

    // Capture on, the source seen; the next tick processes it.
    void StartAndSee(CaptureCycle& cycle) {
        cycle.StartClick();
        window.Tick(cycle);
        ASSERT_TRUE(cycle.SavePending());
    }
};

// The first start's script never ends, nor does the child it starts; both
// hold "temp.gzp" as Windows' cmd.exe holds the output of a gzip that hangs.
// Ended with its job at the bound, they let the next start clear the work
// files: its capture stores the new save and sets the stranded one aside.
// Without the job they would live on past the program, and the next start
// would halt on "temp.gzp".
TEST_F(CompanionCaptureTest, HungScriptIsEndedWithItsChildAndTheNextCaptureStores) {
    TempSaveFolder records("morvasket-pids");
    WriteText(program / "hang.bat", "@echo off\r\nstart \"\" /b gzip.exe\r\ngzip.exe -dcf temp.gz > temp.gzp\r\n");
    CompanionsAre(program / "hang.bat", "morvasket-gzip-standin.exe");
    const Bytes first = ReadBytes(RealSavePath("codingdawn_roe.CGM"));
    WriteBytes(window.sourcePath, first);
    {
        EnvironmentSetting sleep("MORVASKET_STANDIN_SLEEP_MS", "forever");
        EnvironmentSetting ids("MORVASKET_STANDIN_PIDS", records / "pids.txt");
        EnvironmentSetting hold("MORVASKET_STANDIN_HOLD", folder / "temp.gzp");
        SkippingClockSystem system;
        CompanionUnpacker unpacker(window, system, codePage);
        CaptureCycle cycle(window, system, files, unpacker, codePage);
        StartAndSee(cycle);
        // Once both stand-ins run, the minute of the script's bound is over.
        window.onPump = [&](int) {
            if (system.skippedMs == 0 && RecordedIds(records / "pids.txt").size() == 2) {
                system.skippedMs = CaptureLimits::kScriptMs;
            }
        };

        const std::string message = ErrorMessageOf<CaptureError>([&] { window.Tick(cycle); });
        window.onPump = nullptr;

        EXPECT_EQ(message, "The unpack script \"" + (folder / "unpack.bat") + "\" did not end within 60 seconds. " +
                               "The save stays in \"" + (folder / "temp.gz") + "\".");
        EXPECT_EQ(cycle.State(), CaptureState::Halted);
        const std::vector<DWORD> started = RecordedIds(records / "pids.txt");
        EXPECT_EQ(started.size(), 2u);
        for (const DWORD id : started) {
            EXPECT_TRUE(ProcessEnded(id)) << "process " << id << " still runs";
        }
    }
    EXPECT_TRUE(ReadBytes(folder / "temp.gz") == first);

    // The program is started again, with its real companions, and the game writes its next save.
    CompanionsAre(BinFolder() + "asc2bat.tmp", "asc2exe.tmp");
    const Bytes second = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    WriteBytes(window.sourcePath, second);
    win32::Win32SystemOps system;
    CompanionUnpacker unpacker(window, system, codePage);
    CaptureCycle cycle(window, system, files, unpacker, codePage);
    window.startEnabled = true;
    StartAndSee(cycle);

    window.Tick(cycle);

    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_EQ(window.lastSave, "Game 231.GM1");
    EXPECT_TRUE(ReadBytes(folder / "Game 231.GM1") == second);
    EXPECT_TRUE(ReadBytes(folder / "Morvasket unstored save 1.GM1") == first);
    EXPECT_EQ(folder.FileNames(),
              (std::vector<std::string>{"Game 231.GM1", "Morvasket unstored save 1.GM1", "gzip.exe"}));
}

// An antivirus holds the new unpacked file for a moment: the script's move
// of it waits, and the save is stored once it is let go.
TEST_F(CompanionCaptureTest, UnpackedFileHeldForAMomentIsMovedAndTheSaveStored) {
    const Bytes packed = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    // The stand-in gives the real unpacked save, and holds it open for a while
    // after writing it, so that the test can take hold in time.
    WriteBytes(program / "unpacked.gm", gzip::GunzipBuffer(packed));
    EnvironmentSetting output("MORVASKET_STANDIN_OUTPUT", program / "unpacked.gm");
    EnvironmentSetting sleep("MORVASKET_STANDIN_SLEEP_MS", "500");
    CompanionsAre(BinFolder() + "asc2bat.tmp", "morvasket-gzip-standin.exe");
    WriteBytes(window.sourcePath, packed);
    win32::Win32SystemOps system;
    CompanionUnpacker unpacker(window, system, codePage);
    CaptureCycle cycle(window, system, files, unpacker, codePage);
    StartAndSee(cycle);

    const auto wholeSize = static_cast<DWORD>(ReadBytes(program / "unpacked.gm").size());
    win32::UniqueFile held;
    ULONGLONG heldSince = 0;
    bool heldOnce = false;
    bool movedWhileHeld = false;
    window.onPump = [&](int) {
        if (!heldOnce) {
            held.reset(::CreateFileA((folder / "temp.gzp").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
            if (held && ::GetFileSize(held.get(), nullptr) != wholeSize) {
                held.reset();
            }
            heldOnce = static_cast<bool>(held);
            heldSince = ::GetTickCount64();
        } else if (held) {
            const bool moved = ::GetFileAttributesA((folder / "temp.gm").c_str()) != INVALID_FILE_ATTRIBUTES;
            movedWhileHeld = movedWhileHeld || moved;
            if (::GetTickCount64() - heldSince >= 2000) {
                held.reset();
            }
        }
    };

    window.Tick(cycle);

    EXPECT_TRUE(heldOnce) << "the unpacked file was never held";
    EXPECT_FALSE(movedWhileHeld);
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_EQ(window.lastSave, "Game 231.GM1");
    EXPECT_TRUE(ReadBytes(folder / "Game 231.GM1") == packed);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"Game 231.GM1", "gzip.exe"}));
}

// Through the real script and gzip companion: a few hundred KiB that would
// unpack to 300 MiB of zeros are refused, and the player reads why.
TEST_F(CompanionCaptureTest, SaveThatWouldUnpackPastTheBoundIsRefusedWithItsOwnMessage) {
    CompanionsAre(BinFolder() + "asc2bat.tmp", "asc2exe.tmp");
    const Bytes zeros = gzip::testing::PackedZeros(std::uint64_t{300} << 20);
    WriteBytes(window.sourcePath, zeros);
    win32::Win32SystemOps system;
    CompanionUnpacker unpacker(window, system, codePage);
    CaptureCycle cycle(window, system, files, unpacker, codePage);
    StartAndSee(cycle);

    const std::string message = ErrorMessageOf<CaptureError>([&] { window.Tick(cycle); });

    EXPECT_EQ(message, "Cannot unpack the save \"" + (folder / "temp.gz") +
                           "\": it would unpack to more than 256 MiB, far more than any save of the game, so it is "
                           "damaged or is no save at all. The save stays in \"" + (folder / "temp.gz") + "\".");
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
    EXPECT_EQ(window.status, "unpacking...  ");
    EXPECT_TRUE(ReadBytes(folder / "temp.gz") == zeros);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"gzip.exe", "temp.gz"}));
}

// Sets LOCALAPPDATA for one scope, and puts back what was there.
class LocalAppData {
public:
    explicit LocalAppData(const std::string& folder) {
        char old[MAX_PATH] = {};
        had_ = ::GetEnvironmentVariableA("LOCALAPPDATA", old, MAX_PATH) > 0;
        old_ = old;
        ::SetEnvironmentVariableA("LOCALAPPDATA", folder.c_str());
    }
    ~LocalAppData() { ::SetEnvironmentVariableA("LOCALAPPDATA", had_ ? old_.c_str() : nullptr); }
    LocalAppData(const LocalAppData&) = delete;
    LocalAppData& operator=(const LocalAppData&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

TEST(VirtualStoreUnderWine, WineVirtualizesNothingAndTheStoreFollowsLocalAppData) {
    win32::Win32SystemOps system;
    EXPECT_FALSE(system.ProcessIsVirtualized());
    {
        const LocalAppData local("C:\\users\\anna\\AppData\\Local");
        EXPECT_EQ(system.VirtualStoreFolder(), "C:\\users\\anna\\AppData\\Local\\VirtualStore\\");
    }
    {
        const LocalAppData local("C:\\users\\anna\\AppData\\Local\\");
        EXPECT_EQ(system.VirtualStoreFolder(), "C:\\users\\anna\\AppData\\Local\\VirtualStore\\");
    }
    ::SetEnvironmentVariableA("LOCALAPPDATA", nullptr);
    EXPECT_EQ(system.VirtualStoreFolder(), "");
}

TEST(VirtualStoreUnderWine, FolderListingGivesFilesWithTheirWriteTimes) {
    TempSaveFolder folder;
    WriteText(folder / "OLD.GM1", "older");
    WriteText(folder / "NEW.GM1", "newer");
    ::CreateDirectoryA((folder / "Sub.GM1").c_str(), nullptr);
    const auto setTime = [&](const std::string& name, DWORD high) {
        const win32::UniqueFile file(::CreateFileA((folder / name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                                   OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        const FILETIME time{0, high};
        ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &time));
    };
    setTime("OLD.GM1", 0x01D00000);
    setTime("NEW.GM1", 0x01D90000);
    win32::Win32SystemOps system;

    std::vector<FolderEntry> entries = system.FilesIn(folder.Path());

    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "NEW.GM1");
    EXPECT_EQ(entries[1].name, "OLD.GM1");
    EXPECT_EQ(entries[0].lastWrite, std::uint64_t{0x01D90000} << 32);
    EXPECT_EQ(entries[1].lastWrite, std::uint64_t{0x01D00000} << 32);
    EXPECT_TRUE(system.FilesIn(folder / "missing\\").empty());
    ::RemoveDirectoryA((folder / "Sub.GM1").c_str());
}

// Wine says no process is virtualized: the script runs in the save's folder
// even where a twin in the store holds the very files it needs.
TEST_F(CompanionCaptureTest, UnderWineTheScriptRunsInTheSavesFolderWhateverTheTwinHolds) {
    TempSaveFolder local("morvasket-local");
    const LocalAppData setting(local.Path());
    win32::Win32SystemOps system;
    const std::string twin = system.VirtualStoreFolder() + folder.Path().substr(3);
    ASSERT_EQ(twin.rfind(local.Path() + "VirtualStore\\", 0), 0u) << twin;
    std::filesystem::create_directories(twin);
    for (const char* name : {"temp.gz", "unpack.bat", "gzip.exe"}) {
        WriteText(twin + name, "made by a virtualized program");
    }
    CompanionsAre(BinFolder() + "asc2bat.tmp", "asc2exe.tmp");
    CompanionUnpacker unpacker(window, system, codePage);
    unpacker.Prepare();

    EXPECT_EQ(unpacker.ScriptFolder(folder.Path()), folder.Path());

    const Bytes packed = ReadBytes(RealSavePath("codingdawn_AUTOSAVE.GM1"));
    WriteBytes(window.sourcePath, packed);
    CaptureCycle cycle(window, system, files, unpacker, codePage);
    StartAndSee(cycle);
    window.Tick(cycle);
    EXPECT_EQ(window.lastSave, "Game 116.GM1");
    EXPECT_TRUE(ReadBytes(folder / "Game 116.GM1") == packed);
    std::filesystem::remove_all(local.Path() + "VirtualStore");
}

}  // namespace
}  // namespace morvasket::testing

// The unpack script and the gzip companion under Wine, started the way the
// capture cycle starts them: copied into a save folder whose name holds blanks
// and characters that cmd reads, run hidden by the system's cmd.exe in that
// folder, and watched until "unpack.bat" is gone. A stand-in for the companion
// shows which of its exit statuses count as an unpack, and what the script's
// own exit status is; a save that would unpack past the bound is refused; the
// move of the unpacked file gives up while another program holds it, and waits
// by the system's own ping, never one in the save's folder; a scratch file
// that cannot be cleared is told by a status of its own; and a script that
// never ends is ended with every process it started.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Gunzip.h"
#include "GzipLimits.h"
#include "WinePaths.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32SystemOps.h"
#include "unit/GzipTestSupport.h"

namespace morvasket::gzip {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

constexpr auto kScriptLimit = std::chrono::seconds(60);

bool Exists(const fs::path& path) { return ::GetFileAttributesA(path.string().c_str()) != INVALID_FILE_ATTRIBUTES; }

// A fresh folder in the temp folder, removed at the end. Its name holds
// blanks and characters that the batch language treats specially when they
// are not quoted, "!" among them.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& label) {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        static int counter = 0;
        path_ = fs::path(temp) / ("morvasket " + label + " (" + std::to_string(::GetCurrentProcessId()) + " & " +
                                  std::to_string(++counter) + ") sure!");
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        // The script's cmd may still be on its way out for a moment.
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::error_code error;
            fs::remove_all(path_, error);
            if (!error) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Makes `folder` the test's current folder for one scope.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

Bytes RealSave(bool largest) {
    auto saves = testing::ListedRealSaves();
    const auto bySize = [](const auto& a, const auto& b) { return a.packedBytes < b.packedBytes; };
    const auto& save = largest ? *std::max_element(saves.begin(), saves.end(), bySize)
                               : *std::min_element(saves.begin(), saves.end(), bySize);
    return testing::ReadBytes(testing::RealSavesFolder() / save.file);
}

Bytes Corrupted(Bytes save) {
    save[10] |= 0x06;  // the first block's type becomes the reserved one
    return save;
}

Bytes Truncated(Bytes save) {
    save.resize(save.size() / 2);
    return save;
}

// One run of the script: what lies in the folder before it, and where it runs.
struct ScriptCase {
    const char* name;
    std::optional<Bytes> (*tempGz)();  // the save in temp.gz; none for a missing one
    bool withGzip;                     // gzip.exe beside the script
    bool staleScratch;                 // a temp.gzp left from before
    bool runElsewhere;                 // started through the shell in another folder, which holds a decoy
    const char* folderName = "unpack test";
    std::optional<int> standInStatus = std::nullopt;  // gzip.exe is the stand-in, ending with this status
};

constexpr char kStandInOutput[] = "stand-in output";

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

const ScriptCase kCases[] = {
    {"SmallestRealSave", [] { return std::optional(RealSave(false)); }, true, false, false},
    {"LargestRealSave", [] { return std::optional(RealSave(true)); }, true, false, false},
    {"SaveWrittenUnpacked", [] { return std::optional(testing::BytesOf("H3SVG a save the game wrote unpacked")); },
     true, false, false},
    {"StaleScratchFile", [] { return std::optional(RealSave(false)); }, true, true, false},
    {"WorkingFolderElsewhere", [] { return std::optional(RealSave(false)); }, true, false, true},
    {"CorruptSave", [] { return std::optional(Corrupted(RealSave(false))); }, true, false, false},
    {"TruncatedSave", [] { return std::optional(Truncated(RealSave(true))); }, true, false, false},
    {"MissingTempGz", [] { return std::optional<Bytes>(); }, true, false, false},
    {"MissingGzipExe", [] { return std::optional(RealSave(false)); }, false, false, false},
    // Wine's cmd loses a per-cent sign in the script's path; the script then
    // goes by the working folder, which the program sets to the save folder.
    {"FolderNameWithPerCentSign", [] { return std::optional(RealSave(false)); }, true, false, false,
     "unpack 100% test"},
    {"FolderNameWithCaretAndVariables", [] { return std::optional(RealSave(false)); }, true, false, false,
     "unpack ^ %PATH% !PATH! test"},
    // gzip's exit statuses: 0 done, 2 a warning with the data unpacked whole;
    // 1, any other and the negative status of a crash are failures.
    {"CompanionDone", [] { return std::optional(RealSave(false)); }, true, false, false, "status test", 0},
    {"CompanionWarning", [] { return std::optional(RealSave(false)); }, true, false, false, "status test", 2},
    {"CompanionError", [] { return std::optional(RealSave(false)); }, true, false, false, "status test", 1},
    {"CompanionStatus3", [] { return std::optional(RealSave(false)); }, true, false, false, "status test", 3},
    {"CompanionCannotRead", [] { return std::optional(RealSave(false)); }, true, false, false, "status test", 4},
    {"CompanionCannotWrite", [] { return std::optional(RealSave(false)); }, true, false, false, "status test", 5},
    {"CompanionCrash", [] { return std::optional(RealSave(false)); }, true, false, false, "status test",
     -1073741819},
};

// What temp.gm must hold: the inflated save, a save that is not gzip as it
// is, and nothing when the unpack cannot succeed.
std::optional<Bytes> ExpectedTempGm(const ScriptCase& c, const std::optional<Bytes>& tempGz) {
    if (!tempGz || !c.withGzip) {
        return std::nullopt;
    }
    if (c.standInStatus) {
        return *c.standInStatus == 0 || *c.standInStatus == 2 ? std::optional(testing::BytesOf(kStandInOutput))
                                                              : std::nullopt;
    }
    if (tempGz->size() < 2 || (*tempGz)[0] != 0x1f || (*tempGz)[1] != 0x8b) {
        return tempGz;
    }
    try {
        return GunzipBuffer(*tempGz);
    } catch (const GzipError&) {
        return std::nullopt;
    }
}

class UnpackScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(UnpackScript, KeepsTheCompanionContract) {
    const ScriptCase& c = GetParam();
    const std::string bin = morvasket::testing::WindowsPath(MORVASKET_BIN_DIR) + "\\";
    ScratchFolder folder(c.folderName);
    ScratchFolder elsewhere("elsewhere");

    ASSERT_TRUE(::CopyFileA((bin + "asc2bat.tmp").c_str(), (folder / "unpack.bat").string().c_str(), FALSE));
    if (c.withGzip) {
        const std::string gzip = c.standInStatus ? "morvasket-gzip-standin.exe" : "asc2exe.tmp";
        ASSERT_TRUE(::CopyFileA((bin + gzip).c_str(), (folder / "gzip.exe").string().c_str(), FALSE));
    }
    // The script's processes inherit the test's environment.
    ::SetEnvironmentVariableA("MORVASKET_STANDIN_STATUS",
                              c.standInStatus ? std::to_string(*c.standInStatus).c_str() : nullptr);
    const std::optional<Bytes> tempGz = c.tempGz();
    if (tempGz) {
        testing::WriteBytes(folder / "temp.gz", *tempGz);
    }
    if (c.staleScratch) {
        testing::WriteBytes(folder / "temp.gzp", testing::BytesOf("stale scratch data"));
    }
    // A script that went by the working folder would unpack this decoy.
    const Bytes decoy = testing::PackWithZlib(testing::BytesOf("decoy data"));
    testing::WriteBytes(elsewhere / "temp.gz", decoy);
    ASSERT_TRUE(::CopyFileA((bin + "asc2exe.tmp").c_str(), (elsewhere / "gzip.exe").string().c_str(), FALSE));

    const std::string script = (folder / "unpack.bat").string();
    std::optional<std::uint32_t> status;
    {
        // The test's own current folder is neither of them.
        ScratchFolder current("current");
        CurrentFolder inside(current.Path());
        const auto started = std::chrono::steady_clock::now();
        morvasket::win32::Win32SystemOps system;
        if (c.runElsewhere) {
            // Through the shell, which takes any working folder: the script
            // goes by its own folder all the same.
            const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteA(
                nullptr, "open", script.c_str(), nullptr, elsewhere.Path().string().c_str(), SW_HIDE));
            ASSERT_GT(result, 32) << "ShellExecuteA failed with " << result;
        } else {
            const auto result = system.RunScript(script, folder.Path().string() + "\\");
            ASSERT_TRUE(result.Succeeded()) << result.systemText;
        }
        while (Exists(script) && !system.ScriptHasEnded() &&
               std::chrono::steady_clock::now() - started < kScriptLimit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (int pass = 0; pass < 100 && Exists(script); ++pass) {  // its last act may be a moment behind
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_FALSE(Exists(script)) << "unpack.bat still there";
        status = system.ScriptExitStatus();
    }
    ::SetEnvironmentVariableA("MORVASKET_STANDIN_STATUS", nullptr);

    const std::optional<Bytes> expected = ExpectedTempGm(c, tempGz);
    if (expected) {
        ASSERT_TRUE(Exists(folder / "temp.gm"));
        const Bytes tempGm = testing::ReadBytes(folder / "temp.gm");
        EXPECT_EQ(tempGm.size(), expected->size());
        EXPECT_TRUE(tempGm == *expected);
    } else {
        EXPECT_FALSE(Exists(folder / "temp.gm"));
    }
    if (tempGz) {
        EXPECT_TRUE(testing::ReadBytes(folder / "temp.gz") == *tempGz);
    } else {
        EXPECT_FALSE(Exists(folder / "temp.gz"));
    }
    EXPECT_FALSE(Exists(folder / "temp.gzp"));
    EXPECT_EQ(Exists(folder / "gzip.exe"), c.withGzip);
    // The script's exit status: 0 for temp.gm, else the companion's own
    // (damaged data 1, an input it cannot read 4), or the script's for a
    // missing gzip.exe.
    if (!c.runElsewhere) {
        ASSERT_TRUE(status.has_value()) << "the script's process did not end";
        if (expected) {
            EXPECT_EQ(*status, 0u);
        } else if (c.standInStatus) {
            EXPECT_EQ(*status, static_cast<std::uint32_t>(*c.standInStatus));
        } else if (!c.withGzip) {
            EXPECT_EQ(*status, static_cast<std::uint32_t>(kScriptNoCompanionStatus));
        } else if (!tempGz) {
            EXPECT_EQ(*status, static_cast<std::uint32_t>(kReadErrorExitStatus));
        } else {
            EXPECT_EQ(*status, static_cast<std::uint32_t>(kDataErrorExitStatus));
        }
    }
    EXPECT_FALSE(Exists(elsewhere / "temp.gm"));
    EXPECT_FALSE(Exists(elsewhere / "unpack.bat"));
    EXPECT_TRUE(testing::ReadBytes(elsewhere / "temp.gz") == decoy);
}

INSTANTIATE_TEST_SUITE_P(Runs, UnpackScript, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GzipCompanionUnderWine, UnpacksARealSaveToStandardOutputInBinary) {
    // CR LF pairs and lone LFs in the data must come through untouched.
    const Bytes save = RealSave(false);
    const Bytes expected = GunzipBuffer(save);
    ASSERT_NE(std::find(expected.begin(), expected.end(), '\n'), expected.end());
    ScratchFolder folder("stdout test");
    testing::WriteBytes(folder / "temp.gz", save);
    const std::string bin = morvasket::testing::WindowsPath(MORVASKET_BIN_DIR) + "\\";
    const std::string command = "\"\"" + bin + "asc2exe.tmp\" -dc \"" + (folder / "temp.gz").string() + "\" > \"" +
                                (folder / "out.gm").string() + "\" 2> \"" + (folder / "err.txt").string() + "\"\"";
    // Every real save has a wrong CRC-32: all the data, and the warning's status 2.
    EXPECT_EQ(std::system(command.c_str()), 2);
    EXPECT_TRUE(testing::ReadBytes(folder / "out.gm") == expected);
    const Bytes err = testing::ReadBytes(folder / "err.txt");
    EXPECT_NE(std::string(err.begin(), err.end()).find("wrong CRC-32"), std::string::npos);
}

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

// The shipped script in `folder`, with `gzip` of the build's folder as its
// gzip.exe and `tempGz` as the save.
void PrepareScript(const ScratchFolder& folder, const std::string& gzip, const Bytes& tempGz) {
    const std::string bin = morvasket::testing::WindowsPath(MORVASKET_BIN_DIR) + "\\";
    ASSERT_TRUE(::CopyFileA((bin + "asc2bat.tmp").c_str(), (folder / "unpack.bat").string().c_str(), FALSE));
    ASSERT_TRUE(::CopyFileA((bin + gzip).c_str(), (folder / "gzip.exe").string().c_str(), FALSE));
    testing::WriteBytes(folder / "temp.gz", tempGz);
}

struct ScriptRun {
    std::optional<std::uint32_t> status;  // none when it did not end
    std::chrono::milliseconds took{};
};

// Starts the script of `folder` as the program does and waits for its end,
// calling `whileRunning` every 10 ms meanwhile.
ScriptRun RunScriptOf(const ScratchFolder& folder, const std::function<void()>& whileRunning = [] {}) {
    morvasket::win32::Win32SystemOps system;
    const std::string script = (folder / "unpack.bat").string();
    const auto started = std::chrono::steady_clock::now();
    const auto result = system.RunScript(script, folder.Path().string() + "\\");
    EXPECT_TRUE(result.Succeeded()) << result.systemText;
    while (!system.ScriptHasEnded() && std::chrono::steady_clock::now() - started < kScriptLimit) {
        whileRunning();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ScriptRun run;
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    run.status = system.ScriptExitStatus();
    EXPECT_FALSE(Exists(script)) << "unpack.bat still there";
    return run;
}

TEST(UnpackScriptBound, RefusesASaveThatWouldUnpackPastTheBoundWithStatusThree) {
    ScratchFolder folder("bound test");
    const Bytes zeros = testing::PackedZeros(std::uint64_t{300} << 20);
    PrepareScript(folder, "asc2exe.tmp", zeros);

    const ScriptRun run = RunScriptOf(folder);

    EXPECT_EQ(run.status, std::optional<std::uint32_t>(kTooLargeExitStatus));
    EXPECT_FALSE(Exists(folder / "temp.gm"));
    EXPECT_FALSE(Exists(folder / "temp.gzp"));
    EXPECT_TRUE(testing::ReadBytes(folder / "temp.gz") == zeros);
    std::printf("a gzip of 300 MiB of zeros refused by the script in %lld ms\n",
                static_cast<long long>(run.took.count()));
}

// Holds "temp.gzp" open without delete sharing, as an antivirus does with a
// new file, once the stand-in has written it whole: the script's move of it
// then fails until it is let go.
class ScratchHolder {
public:
    explicit ScratchHolder(fs::path scratch) : scratch_(std::move(scratch)) {}

    // Tries to take hold; true once held.
    bool TryHold(DWORD wholeSize) {
        if (!held_) {
            held_.reset(::CreateFileA(scratch_.string().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
            if (held_ && ::GetFileSize(held_.get(), nullptr) != wholeSize) {
                held_.reset();
            }
            if (held_) {
                since_ = std::chrono::steady_clock::now();
            }
        }
        return static_cast<bool>(held_);
    }
    bool Held() const { return static_cast<bool>(held_); }
    std::chrono::milliseconds HeldFor() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since_);
    }
    void LetGo() { held_.reset(); }

private:
    fs::path scratch_;
    morvasket::win32::UniqueFile held_;
    std::chrono::steady_clock::time_point since_;
};

constexpr DWORD kStandInOutputSize = sizeof kStandInOutput - 1;

TEST(UnpackScriptMove, GivesUpAfterSomeSecondsWhenTheUnpackedFileStaysHeld) {
    ScratchFolder folder("held test");
    ScratchFolder records("pids");
    PrepareScript(folder, "morvasket-gzip-standin.exe", RealSave(false));
    // A "ping.exe" in the save's folder, which cmd would run for a bare
    // "ping": the stand-in again, which notes its process as gzip.exe does.
    const std::string bin = morvasket::testing::WindowsPath(MORVASKET_BIN_DIR) + "\\";
    ASSERT_TRUE(::CopyFileA((bin + "morvasket-gzip-standin.exe").c_str(), (folder / "ping.exe").string().c_str(),
                            FALSE));
    const fs::path pids = records / "pids.txt";
    EnvironmentSetting record("MORVASKET_STANDIN_PIDS", pids.string());
    // The stand-in holds its output open for a while, so the test can take hold.
    EnvironmentSetting sleep("MORVASKET_STANDIN_SLEEP_MS", "500");
    ScratchHolder holder(folder / "temp.gzp");
    bool madeWhileHeld = false;

    const ScriptRun run = RunScriptOf(folder, [&] {
        if (holder.TryHold(kStandInOutputSize)) {
            madeWhileHeld = madeWhileHeld || Exists(folder / "temp.gm");
        }
    });
    const bool heldAtTheEnd = holder.Held();
    holder.LetGo();

    ASSERT_TRUE(heldAtTheEnd) << "the scratch file was never held";
    EXPECT_FALSE(madeWhileHeld);
    // It ended on its own while the file was still held, with the status
    // that says so, and no temp.gm.
    EXPECT_EQ(run.status, std::optional<std::uint32_t>(kScriptNotRenamedStatus));
    EXPECT_FALSE(Exists(folder / "temp.gm"));
    EXPECT_FALSE(Exists(folder / "unpack.bat"));
    // Its waits were the system's ping: only gzip.exe's stand-in ran.
    std::ifstream in(pids);
    std::vector<unsigned long> ran;
    for (unsigned long pid; in >> pid;) {
        ran.push_back(pid);
    }
    EXPECT_EQ(ran.size(), 1u) << "the save folder's ping.exe ran";
    std::printf("the script gave up its move after %lld ms in all\n", static_cast<long long>(run.took.count()));
}

// A scratch file left from before that another program holds cannot be
// cleared; the output cannot go there, and cmd's own failure would read as the
// companion's. The script says so with a status of its own and runs no gzip.
TEST(UnpackScriptScratch, AScratchFileThatCannotBeClearedIsToldAndNothingIsUnpacked) {
    ScratchFolder folder("scratch test");
    ScratchFolder records("pids");
    const Bytes save = RealSave(false);
    PrepareScript(folder, "morvasket-gzip-standin.exe", save);
    testing::WriteBytes(folder / "temp.gzp", testing::BytesOf("left from before"));
    const fs::path pids = records / "pids.txt";
    EnvironmentSetting record("MORVASKET_STANDIN_PIDS", pids.string());
    // Held without delete sharing, as an antivirus holds a file it scans.
    const morvasket::win32::UniqueFile held(::CreateFileA((folder / "temp.gzp").string().c_str(), GENERIC_READ,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                          0, nullptr));
    ASSERT_TRUE(held);

    const ScriptRun run = RunScriptOf(folder);

    EXPECT_EQ(run.status, std::optional<std::uint32_t>(kScriptNoScratchStatus));
    EXPECT_FALSE(Exists(folder / "temp.gm"));
    EXPECT_TRUE(testing::ReadBytes(folder / "temp.gz") == save);
    EXPECT_FALSE(Exists(pids)) << "gzip.exe ran";
}

// A script that never ends, and a child it starts that never ends either: both
// hold the script's files. Ended, the script's job takes every process of it.
TEST(UnpackScriptEnd, EndsTheScriptAndEveryProcessItStarted) {
    ScratchFolder folder("end test");
    ScratchFolder records("pids");
    const std::string bin = morvasket::testing::WindowsPath(MORVASKET_BIN_DIR) + "\\";
    ASSERT_TRUE(::CopyFileA((bin + "morvasket-gzip-standin.exe").c_str(), (folder / "gzip.exe").string().c_str(),
                            FALSE));
    testing::WriteBytes(folder / "unpack.bat",
                        testing::BytesOf("@echo off\r\nstart \"\" /b gzip.exe > child.txt\r\n"
                                         "gzip.exe -dcf temp.gz > temp.gzp\r\ndel unpack.bat\r\n"));
    testing::WriteBytes(folder / "temp.gz", RealSave(false));
    EnvironmentSetting sleep("MORVASKET_STANDIN_SLEEP_MS", "forever");
    const fs::path pids = records / "pids.txt";
    EnvironmentSetting record("MORVASKET_STANDIN_PIDS", pids.string());
    EnvironmentSetting hold("MORVASKET_STANDIN_HOLD", (folder / "temp.gzp").string());
    morvasket::win32::Win32SystemOps system;
    ASSERT_TRUE(system.RunScript((folder / "unpack.bat").string(), folder.Path().string() + "\\").Succeeded());

    std::vector<DWORD> started;
    const auto since = std::chrono::steady_clock::now();
    while (started.size() < 2 && std::chrono::steady_clock::now() - since < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        started.clear();
        std::ifstream in(pids);
        for (unsigned long pid; in >> pid;) {
            started.push_back(static_cast<DWORD>(pid));
        }
    }
    ASSERT_EQ(started.size(), 2u) << "the stand-ins did not both start";
    EXPECT_FALSE(system.ScriptHasEnded());
    // The stand-ins hold "temp.gzp" open, as Windows' cmd.exe does the
    // output of a gzip that hangs.
    EXPECT_FALSE(::DeleteFileA((folder / "temp.gzp").string().c_str()));

    system.EndScript();

    EXPECT_TRUE(system.ScriptHasEnded());
    for (const DWORD pid : started) {
        const morvasket::win32::UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
        EXPECT_TRUE(!process || ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0)
            << "process " << pid << " still runs";
    }
    // Its files are free for the next capture.
    EXPECT_TRUE(::DeleteFileA((folder / "temp.gzp").string().c_str()));
    EXPECT_TRUE(::CopyFileA((bin + "asc2exe.tmp").c_str(), (folder / "gzip.exe").string().c_str(), FALSE));
    EXPECT_TRUE(Exists(folder / "unpack.bat"));
}

}  // namespace
}  // namespace morvasket::gzip

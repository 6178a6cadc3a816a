// The capture cycle's system operations on the real file system under Wine:
// what counts as an existing file, renames that never replace and renames that
// replace in one step, the outcomes of failures, the run of a script by cmd.exe
// in its own folder whatever that folder's name, the script's end, and the
// removal of a download mark.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CaptureWineSupport.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32SystemOps.h"

namespace morvasket::testing {
namespace {

using Outcome = FileOpResult::Outcome;

class CaptureSystemOpsTest : public ::testing::Test {
protected:
    TempSaveFolder folder;
    win32::Win32SystemOps system;

    std::string Text(const std::string& name) {
        const Bytes bytes = ReadBytes(folder / name);
        return std::string(bytes.begin(), bytes.end());
    }

    // Holds the file open as another program would: reading, with no delete sharing.
    win32::UniqueFile HoldOpen(const std::string& name) {
        win32::UniqueFile file(::CreateFileA((folder / name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(file) << name;
        return file;
    }
};

struct ExistenceCase {
    const char* name;
    const char* relativePath;  // appended to the folder; "" stands for the empty path itself
    bool exists;
};

class CaptureFileExistsTest : public CaptureSystemOpsTest, public ::testing::WithParamInterface<ExistenceCase> {};

TEST_P(CaptureFileExistsTest, TellsFilesFromFoldersAndNothing) {
    WriteText(folder / "save.GM1", "save");
    ::CreateDirectoryA((folder / "games").c_str(), nullptr);
    const std::string relative = GetParam().relativePath;
    const std::string path = GetParam().name == std::string("EmptyPath") ? "" : folder / relative;

    EXPECT_EQ(system.FileExists(path), GetParam().exists) << path;
    ::RemoveDirectoryA((folder / "games").c_str());
}

INSTANTIATE_TEST_SUITE_P(Paths, CaptureFileExistsTest,
                         ::testing::Values(ExistenceCase{"File", "save.GM1", true},
                                           ExistenceCase{"FileInOtherCase", "SAVE.gm1", true},
                                           ExistenceCase{"Missing", "other.GM1", false},
                                           ExistenceCase{"Folder", "games", false},
                                           ExistenceCase{"FolderWithSeparator", "games\\", false},
                                           ExistenceCase{"Wildcard", "*.GM1", false},
                                           ExistenceCase{"QuestionMark", "save.GM?", false},
                                           ExistenceCase{"EmptyPath", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureSystemOpsTest, PlainRenameNeverReplaces) {
    WriteText(folder / "temp.gz", "stranded");
    WriteText(folder / "Morvasket unstored save 1.GM1", "kept");

    const FileOpResult result = system.RenameFile(folder / "temp.gz", folder / "Morvasket unstored save 1.GM1");

    EXPECT_EQ(result.outcome, Outcome::TargetExists);
    EXPECT_FALSE(result.systemText.empty());
    EXPECT_EQ(Text("temp.gz"), "stranded");
    EXPECT_EQ(Text("Morvasket unstored save 1.GM1"), "kept");

    // A folder of that name is taken too.
    const std::string taken = folder / "Morvasket unstored save 2.GM1";
    ::CreateDirectoryA(taken.c_str(), nullptr);
    EXPECT_EQ(system.RenameFile(folder / "temp.gz", taken).outcome, Outcome::TargetExists);
    ::RemoveDirectoryA(taken.c_str());

    EXPECT_TRUE(system.RenameFile(folder / "temp.gz", folder / "Morvasket unstored save 2.GM1").Succeeded());
    EXPECT_EQ(Text("Morvasket unstored save 2.GM1"), "stranded");
    EXPECT_FALSE(system.FileExists(folder / "temp.gz"));
}

TEST_F(CaptureSystemOpsTest, ReplacingRenamePutsTheNewFileInPlace) {
    WriteText(folder / "temp.gz", "new save");
    WriteText(folder / "Game 321 [3].GM1", "older save");

    EXPECT_TRUE(system.RenameReplacing(folder / "temp.gz", folder / "Game 321 [3].GM1").Succeeded());

    EXPECT_EQ(Text("Game 321 [3].GM1"), "new save");
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"Game 321 [3].GM1"});
}

TEST_F(CaptureSystemOpsTest, ReplacingRenameToANameFilesCannotHoldFailsWithTheCause) {
    WriteText(folder / "temp.gz", "save");

    const FileOpResult result = system.RenameReplacing(folder / "temp.gz", folder / "Game? 321 [3].GM1");

    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_FALSE(result.systemText.empty());
    EXPECT_EQ(Text("temp.gz"), "save");
}

TEST_F(CaptureSystemOpsTest, ReplacingRenameOverAFileHeldOpenIsInUse) {
    WriteText(folder / "temp.gz", "new save");
    WriteText(folder / "Game 321 [3].GM1", "older save");
    {
        const auto held = HoldOpen("Game 321 [3].GM1");
        const FileOpResult result = system.RenameReplacing(folder / "temp.gz", folder / "Game 321 [3].GM1");
        EXPECT_EQ(result.outcome, Outcome::InUse) << result.systemText;
    }
    EXPECT_EQ(Text("Game 321 [3].GM1"), "older save");
    EXPECT_EQ(Text("temp.gz"), "new save");
    // Once it is closed, the same call goes through.
    EXPECT_TRUE(system.RenameReplacing(folder / "temp.gz", folder / "Game 321 [3].GM1").Succeeded());
    EXPECT_EQ(Text("Game 321 [3].GM1"), "new save");
}

TEST_F(CaptureSystemOpsTest, DeleteOfAFileHeldOpenIsInUse) {
    WriteText(folder / "temp.gzp", "scratch");
    {
        const auto held = HoldOpen("temp.gzp");
        EXPECT_EQ(system.RemoveFile(folder / "temp.gzp").outcome, Outcome::InUse);
    }
    EXPECT_TRUE(system.RemoveFile(folder / "temp.gzp").Succeeded());
    EXPECT_FALSE(system.FileExists(folder / "temp.gzp"));
    EXPECT_EQ(system.RemoveFile(folder / "temp.gzp").outcome, Outcome::Failed);
}

TEST_F(CaptureSystemOpsTest, CopyReplacesAnOlderCopy) {
    WriteText(folder / "asc2exe.tmp", "new program");
    WriteText(folder / "gzip.exe", "old program");

    EXPECT_TRUE(system.CopyReplacing(folder / "asc2exe.tmp", folder / "gzip.exe").Succeeded());

    EXPECT_EQ(Text("gzip.exe"), "new program");
    EXPECT_EQ(Text("asc2exe.tmp"), "new program");
    EXPECT_EQ(system.CopyReplacing(folder / "missing.tmp", folder / "gzip.exe").outcome, Outcome::Failed);
}

TEST_F(CaptureSystemOpsTest, ScriptRunsByItsFullPathInItsWorkingFolder) {
    // The script notes its working folder, then deletes itself as its last act.
    WriteText(folder / "unpack.bat", "@echo off\r\necho %CD%> where.txt\r\ndel \"%~f0\"\r\n");

    ASSERT_TRUE(system.RunScript(folder / "unpack.bat", folder.Path()).Succeeded());

    const auto start = system.MonotonicMs();
    while (system.FileExists(folder / "unpack.bat") && system.MonotonicMs() - start < 30000) {
        system.Pause(20);
    }
    ASSERT_FALSE(system.FileExists(folder / "unpack.bat")) << "the script did not end";
    std::string where = Text("where.txt");
    while (!where.empty() && (where.back() == '\r' || where.back() == '\n' || where.back() == ' ')) {
        where.pop_back();
    }
    std::string expected = folder.Path();
    expected.pop_back();
    EXPECT_EQ(where, expected);
}

TEST_F(CaptureSystemOpsTest, ScriptThatIsNotThereFailsToStart) {
    const FileOpResult result = system.RunScript(folder / "unpack.bat", folder.Path());
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.systemText, win32::SystemErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(system.ScriptHasEnded()) << "no script was started";
}

// Waits until the script last started has ended; false when it did not within 30 s.
bool WaitForScriptEnd(win32::Win32SystemOps& system) {
    for (int pass = 0; pass < 1500 && !system.ScriptHasEnded(); ++pass) {
        ::Sleep(20);
    }
    return system.ScriptHasEnded();
}

// The save folder's name is not on cmd's command line, so none of its
// characters changes what cmd runs: the script runs in that very folder.
class ScriptInOddFolderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptInOddFolderTest, RunsInThatFolder) {
    TempSaveFolder folder(GetParam());
    ASSERT_NE(::GetFileAttributesA(folder.Path().c_str()), INVALID_FILE_ATTRIBUTES) << folder.Path();
    win32::Win32SystemOps system;
    WriteText(folder / "unpack.bat", "@echo off\r\necho ran> ran.txt\r\n");
    // A script of that name where cmd would look if it left the folder.
    TempSaveFolder current;
    WriteText(current / "unpack.bat", "@echo off\r\necho ran> decoy-ran.txt\r\n");
    char oldFolder[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, oldFolder);
    ASSERT_TRUE(::SetCurrentDirectoryA(current.Path().c_str()));

    const FileOpResult result = system.RunScript(folder / "unpack.bat", folder.Path());
    const bool ended = WaitForScriptEnd(system);

    ::SetCurrentDirectoryA(oldFolder);
    ASSERT_TRUE(result.Succeeded()) << result.systemText;
    ASSERT_TRUE(ended) << "the script did not end";
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"ran.txt", "unpack.bat"}));
    EXPECT_EQ(current.FileNames(), std::vector<std::string>{"unpack.bat"});
}

INSTANTIATE_TEST_SUITE_P(Names, ScriptInOddFolderTest,
                         ::testing::Values("plain", "with blanks", "100% sure", "%PATH%", "a & b", "x ^ y",
                                           "bang! !PATH!", "(paren) ;,=", "quote's"),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

TEST_F(CaptureSystemOpsTest, ScriptEndIsToldByItsProcess) {
    // The script waits for a sign of the test, then leaves one of its own and
    // ends without deleting itself.
    WriteText(folder / "unpack.bat",
              "@echo off\r\n:wait\r\nif not exist go.txt goto wait\r\necho done> done.txt\r\n");
    EXPECT_FALSE(system.ScriptHasEnded());

    ASSERT_TRUE(system.RunScript(folder / "unpack.bat", folder.Path()).Succeeded());
    ::Sleep(300);
    EXPECT_FALSE(system.ScriptHasEnded());
    EXPECT_FALSE(system.FileExists(folder / "done.txt"));
    WriteText(folder / "go.txt", "go");

    ASSERT_TRUE(WaitForScriptEnd(system));
    EXPECT_TRUE(system.FileExists(folder / "done.txt"));
    EXPECT_TRUE(system.FileExists(folder / "unpack.bat"));
}

TEST_F(CaptureSystemOpsTest, ScriptOutsideItsWorkingFolderIsNotStarted) {
    TempSaveFolder other;
    WriteText(folder / "unpack.bat", "@echo off\r\necho ran> ran.txt\r\n");

    const FileOpResult result = system.RunScript(folder / "unpack.bat", other.Path());

    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_THAT(result.systemText, ::testing::HasSubstr("does not lie in its working folder"));
    ::Sleep(500);
    EXPECT_FALSE(system.FileExists(folder / "ran.txt"));
    EXPECT_FALSE(system.FileExists(other / "ran.txt"));
}

// cmd.exe takes no network folder for its working folder: it would look for
// the script in the Windows folder instead.
TEST_F(CaptureSystemOpsTest, ScriptInANetworkFolderIsRefusedWithTheReason) {
    const FileOpResult result =
        system.RunScript("\\\\server\\games\\Heroes3\\unpack.bat", "\\\\server\\games\\Heroes3\\");

    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_THAT(result.systemText, ::testing::HasSubstr("network folder"));
    EXPECT_THAT(result.systemText, ::testing::HasSubstr("\\\\server\\games\\Heroes3\\"));
}

struct CommandLineCase {
    const char* scriptName;
    const char* commandLine;  // "" when the name is refused
};

class ScriptCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ScriptCommandLineTest, NamesOnlyThePlainScriptName) {
    EXPECT_EQ(win32::ScriptCommandLine("C:\\windows\\system32\\cmd.exe", GetParam().scriptName),
              GetParam().commandLine);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ScriptCommandLineTest,
    ::testing::Values(CommandLineCase{"unpack.bat", "\"C:\\windows\\system32\\cmd.exe\" /d /c .\\unpack.bat"},
                      CommandLineCase{"Unpack_2-b.cmd", "\"C:\\windows\\system32\\cmd.exe\" /d /c .\\Unpack_2-b.cmd"},
                      CommandLineCase{"", ""}, CommandLineCase{"un pack.bat", ""}, CommandLineCase{"a&b.bat", ""},
                      CommandLineCase{"%x%.bat", ""}, CommandLineCase{"a^b.bat", ""}, CommandLineCase{"x!.bat", ""},
                      CommandLineCase{"..\\unpack.bat", ""}, CommandLineCase{"\"unpack.bat", ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The mark of a downloaded file is a stream of its own, which Wine keeps too.
TEST_F(CaptureSystemOpsTest, DownloadMarkIsRemovedAndItsAbsenceIsNoFailure) {
    WriteText(folder / "gzip.exe", "program");
    const std::string mark = folder / "gzip.exe:Zone.Identifier";
    WriteText(mark, "[ZoneTransfer]\r\nZoneId=3\r\n");
    ASSERT_NE(::GetFileAttributesA(mark.c_str()), INVALID_FILE_ATTRIBUTES) << "no stream written";

    EXPECT_TRUE(system.RemoveDownloadMark(folder / "gzip.exe").Succeeded());

    const win32::UniqueFile stream(
        ::CreateFileA(mark.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(stream) << "the mark is still there";
    EXPECT_EQ(Text("gzip.exe"), "program");
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"gzip.exe"});
    // No mark, or no file: nothing to remove.
    EXPECT_TRUE(system.RemoveDownloadMark(folder / "gzip.exe").Succeeded());
    EXPECT_TRUE(system.RemoveDownloadMark(folder / "unpack.bat").Succeeded());
}

// A script path without a folder (a source path with none) is still run by
// its full path, in the current folder: a script of that name elsewhere on the
// search path is never started instead.
TEST_F(CaptureSystemOpsTest, RelativeScriptIsNeverLookedForOnTheSearchPath) {
    TempSaveFolder current;
    TempSaveFolder elsewhere;
    WriteText(elsewhere / "unpack.bat", "@echo off\r\necho ran> \"" + (folder / "decoy-ran.txt") +
                                            "\"\r\ndel \"%~f0\"\r\n");
    char oldFolder[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, oldFolder);
    char oldSearchPath[32767];
    const DWORD searchLength = ::GetEnvironmentVariableA("PATH", oldSearchPath, sizeof oldSearchPath);
    ASSERT_TRUE(::SetCurrentDirectoryA(current.Path().c_str()));
    ::SetEnvironmentVariableA("PATH", (elsewhere.Path() + ";" + std::string(oldSearchPath, searchLength)).c_str());

    const FileOpResult result = system.RunScript("unpack.bat", "");
    ::Sleep(1500);  // time enough for a wrongly started script to leave its mark

    ::SetEnvironmentVariableA("PATH", std::string(oldSearchPath, searchLength).c_str());
    ::SetCurrentDirectoryA(oldFolder);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_FALSE(system.FileExists(folder / "decoy-ran.txt")) << "the script on the search path was started";
    EXPECT_TRUE(system.FileExists(elsewhere / "unpack.bat"));
}

// Milliseconds of the unbiased interrupt time, which leaves time asleep out
// (only a laptop put to sleep in the middle of a capture can show that part).
TEST_F(CaptureSystemOpsTest, ClockMovesOnAcrossAPauseInMilliseconds) {
    const auto before = system.MonotonicMs();
    system.Pause(60);
    const auto moved = system.MonotonicMs() - before;
    EXPECT_GE(moved, 40u);
    EXPECT_LT(moved, 5000u) << "not milliseconds";
}

}  // namespace
}  // namespace morvasket::testing

// The capture cycle's system operations on the real file system under Wine:
// what counts as an existing file, renames that never replace and renames that
// replace in one step, the outcomes of failures, and the run of a script by its
// full path in its working folder.
#include <windows.h>

#include <gtest/gtest.h>

#include "CaptureWineSupport.h"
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
    EXPECT_FALSE(result.systemText.empty());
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

TEST_F(CaptureSystemOpsTest, ClockMovesOnAcrossAPause) {
    const auto before = system.MonotonicMs();
    system.Pause(60);
    EXPECT_GE(system.MonotonicMs() - before, 40u);
}

}  // namespace
}  // namespace morvasket::testing

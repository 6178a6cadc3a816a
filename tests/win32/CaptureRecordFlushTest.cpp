// A file's record and its flush to the disk on the real file system under
// Wine: the record tells a changed file from an unchanged one and is read
// while the game holds its save without sharing; the flush opens the file
// beside any program that shares its writing, and says when one does not.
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

class CaptureRecordFlushTest : public ::testing::Test {
protected:
    TempSaveFolder folder;
    win32::Win32SystemOps system;

    // Opens the file as another program would, with the access and sharing given.
    win32::UniqueFile Open(const std::string& name, DWORD access, DWORD sharing) {
        win32::UniqueFile file(
            ::CreateFileA((folder / name).c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(file) << name;
        return file;
    }

    void SetLastWrite(const std::string& name, std::uint64_t ticks) {
        const win32::UniqueFile file = Open(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
        FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &time));
    }
};

TEST_F(CaptureRecordFlushTest, RecordTellsAChangedFileFromAnUnchangedOne) {
    WriteText(folder / "AUTOSAVE.GM1", "first data");
    SetLastWrite("AUTOSAVE.GM1", 133000000000000000ull);
    const auto first = system.RecordOf(folder / "AUTOSAVE.GM1");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, 10u);
    EXPECT_EQ(first->lastWrite, 133000000000000000ull);
    EXPECT_EQ(system.RecordOf(folder / "AUTOSAVE.GM1"), first) << "nothing changed";

    // Written anew with the same size: the last-write time tells it.
    WriteText(folder / "AUTOSAVE.GM1", "other data");
    SetLastWrite("AUTOSAVE.GM1", 133000000000000001ull);
    EXPECT_NE(system.RecordOf(folder / "AUTOSAVE.GM1"), first);

    WriteText(folder / "AUTOSAVE.GM1", "longer data");
    SetLastWrite("AUTOSAVE.GM1", 133000000000000000ull);
    EXPECT_NE(system.RecordOf(folder / "AUTOSAVE.GM1"), first) << "the size tells it";
}

// The game holds its save open without sharing while it writes: the record
// is read all the same, and the game's hold is not disturbed.
TEST_F(CaptureRecordFlushTest, RecordIsReadWhileTheGameHoldsTheFileWithoutSharing) {
    WriteText(folder / "AUTOSAVE.GM1", "half written");
    const win32::UniqueFile game = Open("AUTOSAVE.GM1", GENERIC_READ | GENERIC_WRITE, 0);

    const auto record = system.RecordOf(folder / "AUTOSAVE.GM1");

    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->size, 12u);
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(game.get(), "more", 4, &written, nullptr));
    EXPECT_EQ(written, 4u);
}

TEST_F(CaptureRecordFlushTest, RecordIsNothingForWhatIsNoFile) {
    WriteText(folder / "save.GM1", "save");
    WriteText(folder / "empty.GM1", "");
    ::CreateDirectoryA((folder / "games").c_str(), nullptr);

    EXPECT_FALSE(system.RecordOf(folder / "missing.GM1").has_value());
    EXPECT_FALSE(system.RecordOf(folder / "games").has_value());
    EXPECT_FALSE(system.RecordOf(folder / "*.GM1").has_value()) << "a wildcard names no one file";
    EXPECT_FALSE(system.RecordOf(folder / "sav?.GM1").has_value());
    EXPECT_FALSE(system.RecordOf("").has_value());
    ASSERT_TRUE(system.RecordOf(folder / "empty.GM1").has_value());
    EXPECT_EQ(system.RecordOf(folder / "empty.GM1")->size, 0u);
    ::RemoveDirectoryA((folder / "games").c_str());
}

TEST_F(CaptureRecordFlushTest, FlushWritesAFileThatOthersReadOrWriteBeside) {
    WriteText(folder / "temp.gm", "unpacked save");
    EXPECT_TRUE(system.FlushFile(folder / "temp.gm").Succeeded());

    const win32::UniqueFile sharing =
        Open("temp.gm", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_TRUE(system.FlushFile(folder / "temp.gm").Succeeded());
}

// A save the player made read-only cannot be opened for writing; nothing has
// written it since, so it needs no flush, and its capture goes on.
TEST_F(CaptureRecordFlushTest, FlushOfAReadOnlyFileSucceedsWithoutWriting) {
    WriteText(folder / "temp.gz", "packed save");
    if (!MadeReadOnly(folder / "temp.gz")) {
        GTEST_SKIP() << "this system opens a read-only file for writing (Wine run as root)";
    }

    EXPECT_TRUE(system.FlushFile(folder / "temp.gz").Succeeded());
    EXPECT_EQ(::GetFileAttributesA((folder / "temp.gz").c_str()) & FILE_ATTRIBUTE_READONLY,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))
        << "the file is left as it was";
}

// An antivirus that reads the new file and shares no writing: in use, so the
// capture tries again.
TEST_F(CaptureRecordFlushTest, FlushOfAFileHeldWithoutWriteSharingIsInUse) {
    WriteText(folder / "temp.gm", "unpacked save");
    const win32::UniqueFile reader = Open("temp.gm", GENERIC_READ, FILE_SHARE_READ);

    const FileOpResult result = system.FlushFile(folder / "temp.gm");

    EXPECT_EQ(result.outcome, Outcome::InUse);
    EXPECT_EQ(result.systemText, win32::SystemErrorText(ERROR_SHARING_VIOLATION));
}

TEST_F(CaptureRecordFlushTest, FlushOfAMissingFileFails) {
    const FileOpResult result = system.FlushFile(folder / "temp.gm");

    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.systemText, win32::SystemErrorText(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace morvasket::testing

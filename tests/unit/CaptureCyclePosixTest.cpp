// The file's record and the flush on a real Linux file system, and the
// capture cycle over them with the watcher's own unpack: a file that is
// empty, written anew during its period, or gzip data of nothing is never
// stored, and the real save that follows is.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "GzipTestSupport.h"
#include "engine/CaptureCycle.h"
#include "fakes/RecordingWindow.h"
#include "watch/InProcessUnpacker.h"
#include "platform/posix/PosixFileOpener.h"
#include "platform/posix/PosixPathText.h"
#include "platform/posix/PosixSystemOps.h"

namespace morvasket::posix {
namespace {

namespace fs = std::filesystem;
using gzip::testing::Bytes;
using gzip::testing::BytesOf;
using gzip::testing::ReadBytes;
using gzip::testing::WriteBytes;
using ::testing::ElementsAre;

class TempSaveFolder {
public:
    TempSaveFolder() {
        std::string pattern = (fs::temp_directory_path() / "morvasket-cycle.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    ~TempSaveFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string operator/(const std::string& name) const { return (folder_ / name).string(); }
    std::string Path() const { return folder_.string() + "/"; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path folder_;
};

// Sets a file's modification time, to the nanosecond.
void SetModified(const std::string& path, std::int64_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(PosixFileRecord, TellsAFileThatChangedFromOneThatDidNot) {
    TempSaveFolder folder;
    PosixSystemOps system;
    const std::string save = folder / "AUTOSAVE.GM1";
    WriteBytes(save, BytesOf("first data"));
    SetModified(save, 1700000000, 100);

    const auto first = system.RecordOf(save);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, 10u);
    EXPECT_TRUE(first->fileNumber.has_value());
    EXPECT_EQ(system.RecordOf(save), first) << "nothing changed";

    // Written anew in place, with the same size: only the time tells it.
    WriteBytes(save, BytesOf("other data"));
    SetModified(save, 1700000000, 200);
    const auto rewritten = system.RecordOf(save);
    EXPECT_NE(rewritten, first);

    // Replaced by another file of the same size and time: only the identity tells it.
    const std::string other = folder / "other";
    WriteBytes(other, BytesOf("other data"));
    SetModified(other, 1700000000, 200);
    ASSERT_EQ(::rename(other.c_str(), save.c_str()), 0);
    const auto replaced = system.RecordOf(save);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->size, rewritten->size);
    EXPECT_EQ(replaced->lastWrite, rewritten->lastWrite);
    EXPECT_NE(replaced, rewritten);
}

TEST(PosixFileRecord, NothingForWhatIsNoRegularFile) {
    TempSaveFolder folder;
    PosixSystemOps system;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_directory(folder / "sub");
    EXPECT_FALSE(system.RecordOf(folder / "missing").has_value());
    EXPECT_FALSE(system.RecordOf(folder / "sub").has_value());
    EXPECT_FALSE(system.RecordOf(folder / "pipe").has_value());
    EXPECT_FALSE(system.RecordOf("").has_value());
    WriteBytes(folder / "empty", {});
    ASSERT_TRUE(system.RecordOf(folder / "empty").has_value());
    EXPECT_EQ(system.RecordOf(folder / "empty")->size, 0u);
}

TEST(PosixFlushFile, FlushesAFileAndNamesWhatIsMissing) {
    TempSaveFolder folder;
    PosixSystemOps system;
    WriteBytes(folder / "temp.gm", BytesOf("unpacked save"));
    ASSERT_EQ(::chmod((folder / "temp.gm").c_str(), 0400), 0);
    EXPECT_TRUE(system.FlushFile(folder / "temp.gm").Succeeded()) << "a read-only file too";

    const FileOpResult missing = system.FlushFile(folder / "temp.gz");
    EXPECT_EQ(missing.outcome, FileOpResult::Outcome::Failed);
    EXPECT_EQ(missing.systemText, "No such file or directory");
}

// The capture cycle with the watcher's system operations and unpack, over a
// recording window, in a real folder.
class PosixCaptureTest : public ::testing::Test {
protected:
    TempSaveFolder folder;
    morvasket::testing::RecordingWindow window;
    PosixSystemOps system;
    PosixFileOpener files;
    PosixPathText pathText;
    watch::InProcessUnpacker unpacker;
    CaptureCycle cycle{window, system, files, unpacker, pathText};
    const std::string source = folder / "AUTOSAVE.GM1";
    const Bytes realSave = ReadBytes(gzip::testing::RealSavesFolder() / "podolinskye_782.GM1");
    static constexpr const char* kStoredName = "Game 325 [1].GM1";

    PosixCaptureTest() {
        window.sourcePath = source;
        window.prefix = "Game";
        cycle.StartClick();
    }

    // A tick of the capture timer on the real clock: while a save settles,
    // when the cycle asked for it; while it watches, at once.
    void Tick() {
        if (cycle.State() == CaptureState::Settling) {
            std::this_thread::sleep_for(std::chrono::milliseconds(window.nextTickInMs));
        }
        cycle.OnTimerSave();
    }
};

TEST_F(PosixCaptureTest, AnEmptySourceIsNeverTakenAndTheSaveWrittenIntoItIs) {
    WriteBytes(source, {});
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        EXPECT_EQ(cycle.State(), CaptureState::Watching);
    }
    EXPECT_THAT(folder.Names(), ElementsAre("AUTOSAVE.GM1"));

    WriteBytes(source, realSave);
    Tick();
    Tick();
    EXPECT_EQ(window.lastSave, kStoredName);
    EXPECT_EQ(ReadBytes(folder / kStoredName), realSave);
    EXPECT_THAT(folder.Names(), ElementsAre(kStoredName));
}

// The game writes its save in pieces, and the period ends between two of them.
TEST_F(PosixCaptureTest, ASourceStillBeingWrittenIsTakenWholeOnceItHoldsStill) {
    const Bytes firstPart(realSave.begin(), realSave.begin() + static_cast<std::ptrdiff_t>(realSave.size() / 3));
    WriteBytes(source, firstPart);
    Tick();
    ASSERT_EQ(cycle.State(), CaptureState::Settling);

    WriteBytes(source, realSave);
    Tick();
    EXPECT_EQ(cycle.State(), CaptureState::Settling);
    EXPECT_EQ(ReadBytes(source), realSave) << "not taken";

    Tick();
    EXPECT_EQ(window.lastSave, kStoredName);
    EXPECT_EQ(ReadBytes(folder / kStoredName), realSave);
}

// gzip data of nothing unpacks to nothing: no save. It goes back under its
// own name and is left there until the game writes the file anew.
TEST_F(PosixCaptureTest, GzipDataOfNothingIsPutBackAndNothingIsStored) {
    for (const bool unpackSaves : {false, true}) {
        SCOPED_TRACE(unpackSaves ? "unpacked" : "packed");
        window.unpackSaves = unpackSaves;
        const Bytes nothing = gzip::testing::PackWithZlib({});
        WriteBytes(source, nothing);

        Tick();
        Tick();
        Tick();

        EXPECT_EQ(cycle.State(), CaptureState::Watching);
        EXPECT_EQ(window.status, "");
        EXPECT_EQ(ReadBytes(source), nothing);
        EXPECT_THAT(folder.Names(), ElementsAre("AUTOSAVE.GM1"));
        std::remove(source.c_str());
    }
    WriteBytes(source, realSave);
    Tick();
    Tick();
    EXPECT_EQ(window.lastSave, kStoredName);
}

}  // namespace
}  // namespace morvasket::posix

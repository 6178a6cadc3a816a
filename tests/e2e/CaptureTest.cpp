// Captures end to end: a real save written at the source path is stored under
// its name, packed or unpacked, with the statuses on the way; a capture that
// fails ends in the error report and halts; a close while a save is processed
// still stores it.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "support/DamagedSave.h"
#include "ProgramDriver.h"
#include "TestEnvironment.h"
#include "gzip/Gunzip.h"
#include "titles/Titles.h"

namespace morvasket::e2e {
namespace {

// Compared whole with the text of the status control, so the two trailing blanks are part of the
// value and must match what the program shows.
constexpr char kSeen[] = "save seen, a short wait...  ";
constexpr char kUnpacking[] = "unpacking...  ";
// The statuses of a save being processed, from its move aside to its store.
const std::set<std::string> kProcessing = {kUnpacking, "searching for player...  ", "searching for game date...  ",
                                           "result saving...  "};

// The statuses the program shows, each once, until `done` holds.
std::set<std::string> WatchStatuses(const Program& program, const std::function<bool()>& done,
                                    std::chrono::milliseconds limit) {
    // The status is read before `done` is asked, so the one on show at the last look is in the set
    // too. A status that comes and goes within the 5 ms between two looks can be missed, and an
    // empty status counts as an entry. Running into `limit` is not reported here: the callers' own
    // checks have to show it.
    std::set<std::string> seen;
    WaitUntil(
        [&] {
            seen.insert(program.Text(ControlId::Now));
            return done();
        },
        limit, 5ms);
    return seen;
}

class Capture : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test finds files of another. As a
    // member the folder also outlives the test body's locals, the running program among them.
    TempFolder folder;
};

TEST_F(Capture, StoresThePackedSaveUnderItsName) {
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    // Declared before Program, because the window takes the remembered file over as it starts,
    // which the check of the shown name relies on. Locals go in reverse order, so the program is
    // gone before this is.
    RememberedFiles remembered{source, ""};
    Program program;
    ASSERT_EQ(program.Text(ControlId::filename), source);
    EXPECT_EQ(program.Title(), "morvasket 2.04:    No info");

    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("E2E Run"));
    program.Click(ControlId::Start);
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
    PlaceWhole(RealSave("codingdawn_AUTOSAVE.GM1"), source);

    // Noted while the wait runs, since Start is enabled again once the capture is over. One look
    // that finds the waiting status and the greyed button together is enough.
    bool startDisabledWhileWaiting = false;
    const auto statuses = WatchStatuses(
        program,
        [&] {
            if (program.Text(ControlId::Now) == kSeen && !::IsWindowEnabled(program.Control(ControlId::Start))) {
                startDisabledWhileWaiting = true;
            }
            return program.Text(ControlId::LastSave) != "No info";
        },
        60s);
    // Only two statuses are asked for; a shorter step may fall between two looks.
    EXPECT_TRUE(statuses.count(kSeen));
    EXPECT_TRUE(statuses.count(kUnpacking));
    EXPECT_TRUE(startDisabledWhileWaiting);

    // The typed prefix, a blank, the number this save yields and the extension of the source file.
    const std::string stored = "E2E Run 116.GM1";
    EXPECT_EQ(program.Text(ControlId::LastSave), stored);
    ASSERT_TRUE(FileExists(folder.Path() + stored));
    EXPECT_EQ(ReadBytes(folder.Path() + stored), ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));
    EXPECT_FALSE(FileExists(source));
    for (const char* work : {"temp.gz", "temp.gm", "unpack.bat"}) {
        EXPECT_FALSE(FileExists(folder.Path() + work)) << work << "; " << FolderListing(folder.Path());
    }

    // The stored name can show before the status is cleared, so the end of the capture is waited
    // for before Start and the title are checked.
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::Now).empty(); }, 5s));
    EXPECT_TRUE(::IsWindowEnabled(program.Control(ControlId::Start)));
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
    EXPECT_EQ(program.Title(), "morvasket 2.04 [eng]:    E2E Run 116.GM1");
}

TEST_F(Capture, StoresTheUnpackedSaveWhenAsked) {
    const std::string source = folder.Path() + "save 1.CGM";
    RememberedFiles remembered{source, ""};
    Program program;
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Campaign"));
    program.Click(ControlId::UnpackSaves);
    // Asserted before Start, since with the box unchecked the comparison with the unpacked bytes
    // below would fail for a misleading reason.
    ASSERT_EQ(program.Send(program.Control(ControlId::UnpackSaves), BM_GETCHECK), BST_CHECKED);
    program.Click(ControlId::Start);
    CopyTo(RealSave("justguest_save_1.CGM"), source);

    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) != "No info"; }, 60s));
    const std::string stored = "Campaign 231.CGM";
    EXPECT_EQ(program.Text(ControlId::LastSave), stored);
    const auto packed = ReadBytes(RealSave("justguest_save_1.CGM"));
    // The expected bytes are unpacked here from the same real save, and the name keeps the
    // source's extension although the content is no longer packed.
    EXPECT_EQ(ReadBytes(folder.Path() + stored), gzip::GunzipBuffer(packed));
    EXPECT_FALSE(FileExists(folder.Path() + "temp.gz")) << FolderListing(folder.Path());
    EXPECT_FALSE(FileExists(folder.Path() + "temp.gm")) << FolderListing(folder.Path());
}

TEST_F(Capture, FailedCaptureEndsInTheErrorReportAndHalts) {
    // Damaged, the save cannot be unpacked: no "temp.gm" comes into being.
    const std::string source = folder.Path() + "BROKEN.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    program.Click(ControlId::Start);
    const auto bytes = testing::Damaged(ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));
    {
        // Share mode 0 keeps every other process from opening the file until the handle is closed,
        // so the program cannot take a half-written save. The handle has to be closed before the
        // wait for the error report, or the capture could not get at the file.
        const HANDLE file = ::CreateFileA(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
    }

    const HWND box = program.WaitForDialogBox(60s);
    ASSERT_NE(box, nullptr) << "no error report";
    char caption[128] = {};
    ::GetWindowTextA(box, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), HaltedTitle()) << "the application title, which says capture has stopped";
    // The companion's cause, and where the save stays.
    const std::string message = MessageOf(box);
    const std::string packed = folder.Path() + "temp.gz";
    // Both paths name "temp.gz", not the source: by the time unpacking fails the save has already
    // been moved aside.
    EXPECT_EQ(message, "Cannot unpack the save \"" + packed +
                           "\": its data is damaged or cut short (gzip.exe ended with status 1). The save stays in \"" +
                           packed + "\".");
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));

    // Halted: Start stays disabled with "Stop", the status as it was, no stored name.
    EXPECT_FALSE(::IsWindowEnabled(program.Control(ControlId::Start)));
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
    EXPECT_EQ(program.Text(ControlId::Now), kUnpacking);
    EXPECT_EQ(program.Text(ControlId::LastSave), "No info");
    EXPECT_TRUE(FileExists(folder.Path() + "temp.gz")) << "the moved save is still there";
}

TEST_F(Capture, CloseWhileASaveIsProcessedStoresItFirst) {
    // The largest save keeps the processing tick busy long enough to close in it.
    const std::string source = folder.Path() + "NEWGAME1.GM2";
    RememberedFiles remembered{source, ""};
    Program program;
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Closing"));
    program.Click(ControlId::Start);
    CopyTo(RealSave("podolinskye_NEWGAME1.GM2"), source);

    bool closedWhileProcessing = false;
    WaitUntil(
        [&] {
            const std::string status = program.Text(ControlId::Now);
            // The settling status is not in kProcessing, so a close during the short wait does not
            // count. The second condition leaves out the moment when the save is already stored
            // but its last status still shows.
            if (kProcessing.count(status) != 0 && program.Text(ControlId::LastSave) == "No info") {
                program.Close();
                closedWhileProcessing = true;
            }
            // Ends the wait at the first close, so that the program is asked to close just once.
            return closedWhileProcessing;
        },
        60s, 2ms);
    ASSERT_TRUE(closedWhileProcessing);
    // The files are looked at only after the process has ended, when nothing can still be writing
    // them.
    ASSERT_TRUE(program.WaitForExit(60s));
    EXPECT_EQ(program.ExitCode(), 0u);
    const std::string stored = folder.Path() + "Closing 144 [2].GM2";
    ASSERT_TRUE(FileExists(stored));
    EXPECT_EQ(ReadBytes(stored), ReadBytes(RealSave("podolinskye_NEWGAME1.GM2")));
    EXPECT_FALSE(FileExists(source));
}

}  // namespace
}  // namespace morvasket::e2e

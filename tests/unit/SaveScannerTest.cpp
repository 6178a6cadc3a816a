// The marker scan and the archive name: the table of cases on real files,
// the status texts and event pumps, the file-open error, closing the file,
// read failures and data larger than 32-bit offsets reach.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "SaveScannerTestSupport.h"
#include "engine/SaveScanner.h"
#include "fakes/RecordingWindow.h"
#include "platform/Errors.h"

namespace morvasket {
namespace {

using testing::RecordingWindow;
using testing::SaveLayout;
using testing::SparseOpener;
using testing::TempFolder;

const std::string kPlayerStatus = "status: searching for player...  ";
const std::string kDateStatus = "status: searching for game date...  ";

struct NameCase {
    const char* name;
    SaveLayout layout;
    std::optional<std::uint64_t> length;  // none: any length that holds every byte placed
    const char* archiveName;
};

std::vector<NameCase> NameCases() {
    return {
        {"PlayerThenDate", SaveLayout().PlayerMarker(100, 2).DateMarker(400, 1, 2, 3), {}, "Game 321 [3].sav"},
        {"PlayerOnly", SaveLayout().PlayerMarker(100, 2), {}, "Game  [3].sav"},
        {"DateEndsTheScanBeforeAPlayer", SaveLayout().DateMarker(100, 1, 2, 3).PlayerMarker(600, 4), {},
         "Game 321.sav"},
        {"TwoPlayersLastFirst", SaveLayout().PlayerMarker(100, 2).PlayerMarker(600, 4).DateMarker(900, 1, 2, 3), {},
         "Game 321 [5] [3].sav"},
        {"DateInThePlayersWindowIsNotSearched", SaveLayout().PlayerMarker(10, 0).DateMarker(80, 1, 2, 3), {},
         "Game  [1].sav"},
        {"NoMarker", SaveLayout().Put(999, {0x01}), {}, "Game .sav"},
        {"NoData", SaveLayout(), 0, "Game .sav"},
        {"DateDigitsAreDecimalWithNothingBetween", SaveLayout().DateMarker(400, 12, 3, 1), {}, "Game 1312.sav"},
        {"Player255IsPlayer256", SaveLayout().PlayerMarker(100, 0xFF), {}, "Game  [256].sav"},
        {"DateBytesPastTheEndReadAsZero", SaveLayout().DateMarkerOnly(343), 500, "Game 000.sav"},
        {"NextWindowBeyondTheEndEndsTheScan", SaveLayout().PlayerMarker(10, 7), 200, "Game  [8].sav"},
        {"PlayerBytePastTheEndIsPlayerOne", SaveLayout().Put(297, {'C', 'K', '@'}), 300, "Game  [1].sav"},
    };
}

class ScannerNameCases : public ::testing::TestWithParam<NameCase> {};

std::string NameFor(const SaveLayout& layout, std::uint64_t length) {
    TempFolder folder;
    const auto path = folder.Write("temp.gm", layout.Build(length));
    StdFileOpener files;
    RecordingWindow window;
    return ComposeArchiveName("Game", ScanUnpackedSave(path, ".sav", files, window));
}

TEST_P(ScannerNameCases, GivesTheArchiveName) {
    const auto& c = GetParam();
    if (c.length) {
        EXPECT_EQ(NameFor(c.layout, *c.length), c.archiveName);
    } else {
        // Any length that holds every byte gives the same name.
        for (const std::uint64_t length : {c.layout.End(), c.layout.End() + 1, c.layout.End() + 5000}) {
            EXPECT_EQ(NameFor(c.layout, length), c.archiveName) << "length " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScannerNameCases, ::testing::ValuesIn(NameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct Scan {
    RecordingWindow window;
    std::string core;
};

Scan ScanSparse(std::uint64_t size, const SaveLayout& layout, const std::string& extension = ".sav") {
    Scan scan;
    SparseOpener files(size, layout);
    scan.core = ScanUnpackedSave("C:\\saves\\temp.gm", extension, files, scan.window);
    return scan;
}

TEST(SaveScanner, ThePrefixAndOneBlankGoInFrontEvenWhenEitherIsEmpty) {
    EXPECT_EQ(ComposeArchiveName("", "321 [3].sav"), " 321 [3].sav");
    EXPECT_EQ(ComposeArchiveName("My game", ""), "My game ");
}

// `count` player markers 300 bytes apart from offset 100, each in a window of
// its own, with the player bytes `firstPlayerByte`, +1, ..., and the date
// marker after them.
SaveLayout ManyPlayers(int count, unsigned char firstPlayerByte, unsigned char date) {
    SaveLayout layout;
    for (int i = 0; i < count; ++i) {
        const auto player = static_cast<unsigned char>(firstPlayerByte == 0xFF ? 0xFF : firstPlayerByte + i);
        layout.PlayerMarker(100 + 300 * static_cast<std::uint64_t>(i), player);
    }
    return layout.DateMarker(100 + 300 * static_cast<std::uint64_t>(count) + 300, date, date, date);
}

// A damaged save may hold any number of player markers; the game has eight
// players, and the name keeps the tags of the first eight found.
TEST(SaveScanner, PlayerMarkersPastTheEighthAddNoTag) {
    for (const int count : {8, 9, 20}) {
        const auto scan = ScanSparse(10000, ManyPlayers(count, 0, 1));
        EXPECT_EQ(scan.core, "111 [8] [7] [6] [5] [4] [3] [2] [1].sav") << count << " markers";
    }
    EXPECT_EQ(ScanSparse(10000, ManyPlayers(7, 0, 1)).core, "111 [7] [6] [5] [4] [3] [2] [1].sav");
}

// Every marker still has its pass, so the status and the event pumps are
// those of a save whose markers all gave a tag.
TEST(SaveScanner, PlayerMarkersPastTheEighthKeepTheirPasses) {
    const auto scan = ScanSparse(10000, ManyPlayers(12, 0, 1));
    EXPECT_EQ(scan.window.LogOf("status: ").size(), 1u + 12u);
}

TEST(SaveScanner, TheLongestNameCoreHasItsBoundWhateverTheData) {
    const std::string longest = std::string("255255255") + " [256] [256] [256] [256] [256] [256] [256] [256]";
    ASSERT_EQ(longest.size(), kLongestNameCoreBeforeExtension);
    EXPECT_EQ(ScanSparse(20000, ManyPlayers(40, 0xFF, 0xFF)).core, longest + ".sav");
}

TEST(SaveScanner, WithoutExtensionOrMarkersTheCoreIsEmpty) {
    EXPECT_EQ(ScanSparse(1000, SaveLayout(), "").core, "");
    EXPECT_EQ(ScanSparse(1000, SaveLayout().PlayerMarker(100, 1), "").core, " [2]");
}

TEST(SaveScanner, StatusAndPumpsWithoutMarkers) {
    // Windows start at 0, 50, ..., 750; the one at 750 reaches the end at 1000.
    const auto scan = ScanSparse(1000, SaveLayout());
    std::vector<std::string> expected{kPlayerStatus};
    expected.insert(expected.end(), 16, "pump");
    EXPECT_EQ(scan.window.log, expected);
    EXPECT_EQ(scan.window.status, "searching for player...  ");
}

TEST(SaveScanner, StatusAndPumpsFollowEveryPlayerMarker) {
    // Players in the windows at 0 and 355 (the window at 255 misses the one at
    // 600), then windows 610, 660, ..., 810, which holds the date marker at 900.
    const auto scan = ScanSparse(
        2000, SaveLayout().PlayerMarker(100, 2).PlayerMarker(600, 4).DateMarker(900, 1, 2, 3));
    EXPECT_EQ(scan.core, "321 [5] [3].sav");
    const std::vector<std::string> expected{
        kPlayerStatus, "pump",                                // window 0
        kDateStatus,   "pump",                                // its player marker
        "pump",        "pump", "pump",                        // windows 255, 305, 355
        kDateStatus,   "pump",                                // the player marker at 600
        "pump",        "pump", "pump", "pump", "pump",        // windows 610 to 810
    };
    EXPECT_EQ(scan.window.log, expected);
}

TEST(SaveScanner, APlayerByteThatIsTheLastByteEndsTheScan) {
    // The position stands at the end right after the player byte at 154.
    const auto scan = ScanSparse(155, SaveLayout().PlayerMarker(100, 2));
    EXPECT_EQ(scan.core, " [3].sav");
    const std::vector<std::string> expected{kPlayerStatus, "pump", kDateStatus, "pump"};
    EXPECT_EQ(scan.window.log, expected);
}

TEST(SaveScanner, APlayerMarkerWindowEndingExactlyAtTheSizeGetsAnEmptyPass) {
    // 255 bytes, player byte at 64: the position stands at 65, the next window
    // start 255 equals the size, so that window is read (empty) and then the
    // position equals the size.
    const auto scan = ScanSparse(255, SaveLayout().PlayerMarker(10, 7));
    EXPECT_EQ(scan.core, " [8].sav");
    const std::vector<std::string> expected{kPlayerStatus, "pump", kDateStatus, "pump", "pump"};
    EXPECT_EQ(scan.window.log, expected);
}

TEST(SaveScanner, AMissingFileRaisesTheFileOpenErrorAndLeavesTheStatus) {
    TempFolder folder;
    const auto path = folder.File("temp.gm");
    StdFileOpener files;
    RecordingWindow window;
    window.status = "unpacking...  ";
    try {
        ScanUnpackedSave(path, ".sav", files, window);
        FAIL() << "no error";
    } catch (const FileOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". " + std::strerror(ENOENT));
        EXPECT_EQ(error.Path(), path);
    }
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(window.status, "unpacking...  ");
}

TEST(SaveScanner, OpensTheGivenPathOnceAndClosesItWhenDone) {
    SparseOpener files(1000, SaveLayout().DateMarker(400, 1, 2, 3));
    RecordingWindow window;
    ScanUnpackedSave("D:\\h3\\games\\temp.gm", ".GM1", files, window);
    EXPECT_EQ(files.opened, std::vector<std::string>{"D:\\h3\\games\\temp.gm"});
    EXPECT_TRUE(files.record->closed);
}

TEST(SaveScanner, ClosesTheFileWhenAnEventHandlerThrows) {
    SparseOpener files(100000, SaveLayout());
    RecordingWindow window;
    window.onPump = [](int pump) {
        if (pump == 3) {
            throw std::runtime_error("handler failed");
        }
    };
    EXPECT_THROW(ScanUnpackedSave("temp.gm", ".sav", files, window), std::runtime_error);
    EXPECT_TRUE(files.record->closed);
}

TEST(SaveScanner, ReadsThatFailStillEndTheScan) {
    // Every read fails: the position stays at each window start until the
    // window start reaches the size (0, 50, ..., 1000).
    SparseOpener files(1000, SaveLayout().DateMarker(400, 1, 2, 3), 0);
    RecordingWindow window;
    EXPECT_EQ(ScanUnpackedSave("temp.gm", ".sav", files, window), ".sav");
    EXPECT_EQ(window.LogOf("pump").size(), 21u);
}

TEST(SaveScanner, ReadsTheDataInLargePieces) {
    SparseOpener files(4 << 20, SaveLayout());
    RecordingWindow window;
    EXPECT_EQ(ScanUnpackedSave("temp.gm", ".sav", files, window), ".sav");
    EXPECT_GT(window.pumps, 80000);
    // The marker scan and the date pass each read about 64 buffers of 64 KiB.
    EXPECT_LE(files.record->reads, 2 * 70);
}

TEST(SaveScanner, DataBeyond4GiBScansWithItsWholeSize) {
    // With the size cut to 32 bits (300 bytes) the scan would end after the
    // first window, before the date marker.
    const auto scan = ScanSparse((1ull << 32) + 300, SaveLayout().PlayerMarker(100, 2).DateMarker(400, 1, 2, 3));
    EXPECT_EQ(scan.core, "321 [3].sav");
}

}  // namespace
}  // namespace morvasket

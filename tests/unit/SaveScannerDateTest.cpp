// The date after the hero table, used when the date marker gives no date or
// one that cannot be, and in saves of the older format: which date wins, when
// none is used, the format the header tells, the ends of the data and of the
// date pass's pieces, and data beyond 4 GiB.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SaveScannerTestSupport.h"
#include "engine/GameDate.h"
#include "engine/SaveScanner.h"
#include "fakes/RecordingWindow.h"

namespace morvasket {
namespace {

using testing::Bytes;
using testing::RecordingWindow;
using testing::SaveLayout;
using testing::SparseOpener;

// Builds saves byte by byte with SaveLayout, scans them with ScanUnpackedSave and compares the
// name core that comes out. DateCases lists the layouts for the first suite, which checks the core
// alone; the second suite also checks the flag that tells whether the core holds a possible date.
// Single tests then cover the order of the digits, a read that fails midway, and the status and
// event pumps of the date pass. Digits in a core stand as month, week, day, while the layout calls
// take day, week, month, so 5, 2, 3 is expected as "325".
struct DateCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    SaveLayout layout;
    std::optional<std::uint64_t> size;  // none: 100 bytes after the last byte placed
    const char* core;
};

// The window comes from the caller, who can look at its log and count of pumps after the scan. The
// size is given apart from the layout, so data can end in the middle of a date or go on far beyond
// it.
std::string Core(const SaveLayout& layout, std::uint64_t size, RecordingWindow& window) {
    SparseOpener files(size, layout);
    return ScanUnpackedSave("temp.gm", ".sav", files, window);
}

// A hero table whose place starts `start` bytes into the data (16 bytes of
// table, 00 08 right after them).
SaveLayout TableAt(std::uint64_t start, unsigned day, unsigned week, unsigned month) {
    // HeroTable takes the offset just after the table, where 00 08 stand, so the 16 bytes of the
    // table are added: a start of 0 puts the table at 0 to 15 and 00 08 at 16 and 17.
    return SaveLayout().HeroTable(start + 16, day, week, month, 16);
}

// 128 owner bytes ending in a 0x40, which no table of 16 bytes 0x80 or more
// can end in.
Bytes OwnersEndingIn0x40() {
    // With 0xFF to the end, the last 16 owner bytes would pass as a table of the newer format, and
    // the date would be found whichever way the scan read it. The 0x40 leaves the way over the 128
    // owner bytes as the only one.
    Bytes owners(128, 0xFF);
    owners.back() = 0x40;
    return owners;
}

// Owner bytes with something else at `index`.
Bytes OwnersWith(std::size_t index, unsigned char value) {
    // The index counts from 0 and must stay below 128. Cases use 0 and 127, the two ends of the
    // run, to show that both are looked at.
    Bytes owners(128, 0xFF);
    owners[index] = value;
    return owners;
}

// An older save's hero table whose place starts `start` bytes into the data
// (128 owner bytes, 00 08 right after them).
SaveLayout OlderTableAt(std::uint64_t start, unsigned day, unsigned week, unsigned month) {
    // As in TableAt the call wants the offset after the table, here 128 bytes on. The header with
    // version 16 is what makes the scan look for owner bytes at all.
    return SaveLayout().Header(16).OwnerTable(start + 128, day, week, month);
}

std::vector<DateCase> DateCases() {
    // A place is 16 table bytes and the 17 up to the end of the date, 33 in all. Pieces of 64 KiB
    // overlap by 32, one less, so every place lies whole in one piece and starts in just one: from
    // 65503 it ends at 65535, the last byte of the first piece, and from 65504 it belongs to the
    // second.
    constexpr std::uint64_t kPiece = 64 * 1024 - 32;  // where the date pass's second piece starts
    // Here a place is 128 + 17 = 145 bytes, so the overlap is 144 and the second piece starts at
    // 65392.
    constexpr std::uint64_t kOlderPiece = 64 * 1024 - 144;  // the same for the older format's places
    // The rules behind the cases: a possible date has day 1 to 7, week 1 to 4 and a month from 1.
    // In the newer format a possible marker date wins; otherwise the table date is taken if
    // exactly one possible one is found, and failing that the marker's digits stay, even 000. Up
    // to version 41 the marker is ignored. Values are read in full width: version 0x01000010 ends
    // in the byte 16 but is not 16, and month 0x0100 is 256, giving "25624".
    return {
        {"ImpossibleMarkerDateTakesTheTableDate", SaveLayout().DateMarker(400, 2, 5, 2).HeroTable(5000, 5, 2, 3), {},
         "325.sav"},
        {"MarkerMonthZeroTakesTheTableDate", SaveLayout().DateMarker(400, 1, 1, 0).HeroTable(5000, 2, 1, 1), {},
         "112.sav"},
        {"PossibleMarkerDateWins", SaveLayout().DateMarker(400, 1, 2, 3).HeroTable(5000, 5, 2, 3), {}, "321.sav"},
        {"MarkerDateAtTheLimitsWins", SaveLayout().DateMarker(400, 7, 4, 200).HeroTable(5000, 5, 2, 3), {},
         "20047.sav"},
        {"NoMarkerTakesTheTableDate", SaveLayout().HeroTable(5000, 7, 3, 2), {}, "237.sav"},
        {"PlayerTagsStayBehindTheTableDate", SaveLayout().PlayerMarker(100, 2).HeroTable(5000, 4, 4, 2), {},
         "244 [3].sav"},
        {"LongerTableHidesTheMarkerDate",
         SaveLayout().DateMarkerOnly(400).Put(557, Bytes(83, 0xFF)).HeroTable(640, 4, 4, 2, 16), {}, "244.sav"},
        {"TwoTableDatesGiveNone", SaveLayout().HeroTable(5000, 5, 2, 3).HeroTable(9000, 4, 1, 1), {}, ".sav"},
        {"TwoTableDatesKeepTheMarkerDigits",
         SaveLayout().DateMarker(400, 255, 255, 255).HeroTable(5000, 5, 2, 3).HeroTable(9000, 4, 1, 1), {},
         "255255255.sav"},
        {"TheSameDateAtTwoPlacesIsNoSingleDate", SaveLayout().HeroTable(5000, 5, 2, 3).HeroTable(9000, 5, 2, 3), {},
         ".sav"},
        {"OnePossibleDateAmongImpossibleOnes",
         SaveLayout().HeroTable(5000, 0, 2, 3).HeroTable(7000, 5, 2, 3).HeroTable(9000, 1, 5, 1), {}, "325.sav"},
        {"ImpossibleTableDateKeepsTheMarkerDigits", SaveLayout().DateMarker(400, 9, 1, 1).HeroTable(5000, 3, 5, 1),
         {}, "119.sav"},
        {"Day8IsNoDate", SaveLayout().HeroTable(5000, 8, 1, 1), {}, ".sav"},
        {"Week0IsNoDate", SaveLayout().HeroTable(5000, 1, 0, 1), {}, ".sav"},
        {"Month0IsNoDate", SaveLayout().HeroTable(5000, 1, 1, 0), {}, ".sav"},
        {"AHighDayByteIsPartOfTheDay", SaveLayout().HeroTable(5000, 0x0105, 2, 3), {}, ".sav"},
        {"AHighWeekByteIsPartOfTheWeek", SaveLayout().HeroTable(5000, 5, 0x0102, 3), {}, ".sav"},
        {"AHighMonthByteIsPartOfTheMonth", SaveLayout().HeroTable(5000, 4, 2, 0x0100), {}, "25624.sav"},
        {"TableOf16BytesCounts", SaveLayout().HeroTable(5000, 6, 1, 1, 16), {}, "116.sav"},
        {"RunOf15BytesIsNoTable", SaveLayout().HeroTable(5000, 6, 1, 1, 15), {}, ".sav"},
        {"ByteBelow0x80BreaksTheTable", SaveLayout().HeroTable(5000, 6, 1, 1).Put(4990, {0x7F}), {}, ".sav"},
        {"TableMustEndIn0008", SaveLayout().HeroTable(5000, 6, 1, 1).Put(5001, {0x09}), {}, ".sav"},
        {"TableDateEndingAtTheLastByte", SaveLayout().DateMarker(400, 0, 0, 0).HeroTable(5000, 5, 2, 3), 5017,
         "325.sav"},
        {"TableDateCutByTheEndIsNoDate", SaveLayout().DateMarker(400, 0, 0, 0).HeroTable(5000, 5, 2, 3), 5016,
         "000.sav"},
        {"TableAtTheStartOfTheData", TableAt(0, 3, 3, 3), {}, "333.sav"},
        {"PlaceEndingTheFirstPiece", TableAt(kPiece - 1, 3, 2, 1), 200000, "123.sav"},
        {"PlaceStartingTheSecondPiece", TableAt(kPiece, 3, 2, 1), 200000, "123.sav"},
        {"PlaceAcrossTheFirstBufferEnd", TableAt(64 * 1024 - 20, 3, 2, 1), 200000, "123.sav"},
        {"PlacesOnBothSidesOfAPieceBoundary",
         SaveLayout().HeroTable(kPiece - 1 + 16, 3, 2, 1, 16).HeroTable(kPiece + 16 + 40, 4, 2, 1, 16), 200000,
         ".sav"},
        // Saves of the older format: the header tells it, and their date
        // stands after 128 owner bytes alone.
        {"OlderFormatTakesTheOwnerTableDate", SaveLayout().Header(16).OwnerTable(5000, 5, 2, 3, OwnersEndingIn0x40()),
         {}, "325.sav"},
        {"Major41IsTheOlderFormat", SaveLayout().Header(41).OwnerTable(5000, 5, 2, 3, OwnersEndingIn0x40()), {},
         "325.sav"},
        {"Major42ReadsNoOwnerTable", SaveLayout().Header(42).OwnerTable(5000, 5, 2, 3, OwnersEndingIn0x40()), {},
         ".sav"},
        {"Major42KeepsTheTableOf16Bytes", SaveLayout().Header(42).HeroTable(5000, 5, 2, 3), {}, "325.sav"},
        {"Major42KeepsTheMarkerDate", SaveLayout().Header(42).DateMarker(400, 1, 2, 3).HeroTable(5000, 5, 2, 3), {},
         "321.sav"},
        {"AHighVersionByteIsPartOfTheVersion", SaveLayout().Header(0x01000010).HeroTable(5000, 5, 2, 3), {},
         "325.sav"},
        {"AVersionWithoutTheHeaderIsNoVersion",
         SaveLayout().Put(8, {16}).OwnerTable(5000, 5, 2, 3, OwnersEndingIn0x40()), {}, ".sav"},
        {"OlderFormatReadsNoTableOf16Bytes", SaveLayout().Header(16).HeroTable(5000, 5, 2, 3), {}, ".sav"},
        {"OlderFormatTakesNoMarkerDate", SaveLayout().Header(16).DateMarker(400, 1, 2, 3), {}, ".sav"},
        {"OlderFormatKeepsNoDigitsOfAMarker", SaveLayout().Header(16).DateMarker(400, 0, 0, 0), {}, ".sav"},
        {"OlderFormatTableDateBeatsAMarkerDate",
         SaveLayout().Header(16).DateMarker(400, 1, 2, 3).OwnerTable(5000, 5, 2, 3), {}, "325.sav"},
        {"OlderFormatPlayerTagStays", SaveLayout().Header(16).PlayerMarker(100, 2).OwnerTable(5000, 4, 4, 2), {},
         "244 [3].sav"},
        {"OlderFormatTwoTableDatesGiveNone",
         SaveLayout().Header(16).OwnerTable(5000, 5, 2, 3).OwnerTable(9000, 4, 1, 1), {}, ".sav"},
        {"OlderFormatImpossibleDateIsNoPlace",
         SaveLayout().Header(16).OwnerTable(5000, 5, 2, 3).OwnerTable(9000, 4, 5, 1), {}, "325.sav"},
        {"NoOwnerAtTheFirstOfThe128Bytes", SaveLayout().Header(16).OwnerTable(5000, 5, 2, 3, OwnersWith(0, 0x41)), {},
         ".sav"},
        {"NoOwnerBeforeThe128BytesDoesNotCount",
         SaveLayout().Header(16).OwnerTable(5000, 5, 2, 3).Put(5000 - 129, {0x41}), {}, "325.sav"},
        {"Player8IsNoOwner", SaveLayout().Header(16).OwnerTable(5000, 5, 2, 3, OwnersWith(127, 0x08)), {}, ".sav"},
        {"OlderPlaceEndingTheFirstPiece", OlderTableAt(kOlderPiece - 1, 3, 2, 1), 200000, "123.sav"},
        {"OlderPlaceStartingTheSecondPiece", OlderTableAt(kOlderPiece, 3, 2, 1), 200000, "123.sav"},
        {"OlderPlaceAcrossTheFirstBufferEnd", OlderTableAt(64 * 1024 - 100, 3, 2, 1), 200000, "123.sav"},
    };
}

class TableDateCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(TableDateCases, GivesTheNameCore) {
    const auto& c = GetParam();
    RecordingWindow window;
    // Without a size of its own a case gets 100 bytes after its last placed byte, so the end of
    // the data plays no part in it.
    EXPECT_EQ(Core(c.layout, c.size.value_or(c.layout.End() + 100), window), c.core);
}

INSTANTIATE_TEST_SUITE_P(Dates, TableDateCases, ::testing::ValuesIn(DateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether the name core holds a date that can be: the capture stores a save
// without one under a name of its own, never in the place of another.
struct DatedCase {
    const char* name;
    SaveLayout layout;
    const char* core;
    // Not the same as having digits: "000", "252" and "255255255" are all kept in the core though
    // none of them is a date.
    bool dated;
};

class DatedCases : public ::testing::TestWithParam<DatedCase> {};

TEST_P(DatedCases, TellsWhetherTheNameHoldsAPossibleDate) {
    const auto& c = GetParam();
    SparseOpener files(c.layout.End() + 100, c.layout);
    RecordingWindow window;
    // Starts as the opposite of what is expected, so a scan that never sets the flag fails the
    // test in either case.
    bool dated = !c.dated;
    EXPECT_EQ(ScanUnpackedSave("temp.gm", ".sav", files, window, &dated), c.core);
    EXPECT_EQ(dated, c.dated);
}

// In MarkerBytesAllSet the two tables cancel each other out, so the marker's 255s stay and the
// flag must be false. NoDate has a player tag alone: its core starts with the space before " [3]",
// and player 2 is shown as 3.
INSTANTIATE_TEST_SUITE_P(
    Dates, DatedCases,
    ::testing::Values(DatedCase{"MarkerDate", SaveLayout().DateMarker(400, 1, 2, 3), "321.sav", true},
                      DatedCase{"TableDate", SaveLayout().HeroTable(5000, 7, 3, 2), "237.sav", true},
                      DatedCase{"OlderFormatDate", SaveLayout().Header(16).OwnerTable(5000, 5, 2, 3), "325.sav", true},
                      DatedCase{"NoDate", SaveLayout().PlayerMarker(100, 2), " [3].sav", false},
                      DatedCase{"MarkerBytesAllZero", SaveLayout().DateMarker(400, 0, 0, 0), "000.sav", false},
                      DatedCase{"MarkerBytesAllSet",
                                SaveLayout().DateMarker(400, 255, 255, 255).HeroTable(5000, 5, 2, 3).HeroTable(
                                    9000, 4, 1, 1),
                                "255255255.sav", false},
                      DatedCase{"MarkerWeekFive", SaveLayout().DateMarker(400, 2, 5, 2), "252.sav", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableDate, DigitsAreMonthWeekDayInDecimal) {
    // GameDate is filled day, week, month and written the other way round without padding: month
    // 12, week 2, day 4 give "12", "2", "4". Zeros are written as they are, as this function does
    // not judge the date.
    EXPECT_EQ(DateDigits(GameDate{4, 2, 12}), "1224");
    EXPECT_EQ(DateDigits(GameDate{0, 0, 0}), "000");
}

TEST(TableDate, AReadThatFailsInTheDatePassGivesNoDate) {
    // The marker's zeros are no date, which sends the scan on to the table at 1000.
    const auto layout = SaveLayout().DateMarker(100, 0, 0, 0).HeroTable(1000, 5, 2, 3);
    SparseOpener readable(200000, layout);
    // Differs from the readable one just in the failure set at 150000, far behind the table. The
    // date has been passed by then but may not be used: a second one might follow in the unread
    // part, and two give none. So the marker's 000 stays, and no exception comes out.
    SparseOpener failing(200000, layout, 150000);
    RecordingWindow window;
    EXPECT_EQ(ScanUnpackedSave("temp.gm", ".sav", readable, window), "325.sav");
    EXPECT_EQ(ScanUnpackedSave("temp.gm", ".sav", failing, window), "000.sav");
}

TEST(TableDate, ThePassLeavesTheStatusAndPumpsOfTheMarkerScan) {
    // The date marker at 400 is found in the window at 350, the eighth.
    RecordingWindow window;
    EXPECT_EQ(Core(SaveLayout().DateMarker(400, 2, 5, 2).HeroTable(5000, 5, 2, 3), 6000, window), "325.sav");
    std::vector<std::string> expected{"status: searching for player...  "};
    // One pump for each window of the marker scan: they start every 50 bytes, so 0 to 350 makes
    // eight. The date pass over these 6000 bytes must add neither a pump nor a status line.
    expected.insert(expected.end(), 8, "pump");
    EXPECT_EQ(window.log, expected);
}

TEST(TableDate, FoundBeyond4GiBAndThePassKeepsEventsRunning) {
    // The table lies at 4 GiB + 1000, so an offset cut to 32 bits would look at 1000, where there
    // is nothing, and give "000".
    constexpr std::uint64_t size = (1ull << 32) + 4096;
    RecordingWindow window;
    EXPECT_EQ(Core(SaveLayout().DateMarker(400, 0, 0, 0).HeroTable((1ull << 32) + 1000, 5, 2, 3), size, window),
              "325.sav");
    // The marker at 400 again costs eight pumps, which are taken off to leave those of the date
    // pass.
    const auto passPumps = static_cast<std::uint64_t>(window.pumps - 8);
    // The pass has to pump about once in 8 MiB. For this size the limits come to 4294971392 / 9
    // MiB = 455 and 4294971392 / 8 MiB + 1 = 513; fewer would leave events waiting, more would
    // slow the pass.
    EXPECT_GE(passPumps, size / (9 << 20));
    EXPECT_LE(passPumps, size / (8 << 20) + 1);
}

}  // namespace
}  // namespace morvasket

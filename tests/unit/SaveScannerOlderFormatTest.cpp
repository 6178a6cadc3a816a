// The date of saves of the older format, made from its one real save
// (codingdawn_roe.CGM, major version 16): unpacked, changed where the owner
// bytes and the date stand, packed again by zlib and named by morvasket-scan
// as a player would have it name a save the game wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "GzipTestSupport.h"
#include "SaveScannerTestSupport.h"
#include "ScanToolTestSupport.h"
#include "gzip/Gunzip.h"

namespace morvasket {
namespace {

using testing::Bytes;
using testing::Quoted;
using testing::RunTool;
using testing::TempFolder;

// Offsets in the unpacked fixture.
constexpr std::size_t kMajorVersion = 8;
constexpr std::size_t kTableEnd = 354898;          // the 00 of 00 08
constexpr std::size_t kOwners = kTableEnd - 128;   // the owner byte of hero 0
constexpr std::size_t kFortress = kTableEnd - 16;  // those of heroes 112 to 127, the Fortress heroes
constexpr std::size_t kDate = kTableEnd + 11;      // day, week, month
constexpr std::size_t kPlaceLength = 128 + 17;     // owner bytes to month
// Far from the hero table, in data where a copied place or a marker stands alone.
constexpr std::size_t kElsewhere = 100000;

const Bytes& UnpackedFixture() {
    static const Bytes data =
        gzip::GunzipBuffer(gzip::testing::ReadBytes(gzip::testing::RealSavesFolder() / "codingdawn_roe.CGM"));
    return data;
}

bool IsOwner(unsigned char b) { return b <= 7 || b == 0x40 || b == 0xFF; }

void Put16(Bytes& data, std::size_t at, unsigned value) {
    data[at] = static_cast<unsigned char>(value & 0xFF);
    data[at + 1] = static_cast<unsigned char>(value >> 8);
}

void SetDate(Bytes& data, std::size_t dateAt, unsigned day, unsigned week, unsigned month) {
    Put16(data, dateAt, day);
    Put16(data, dateAt + 2, week);
    Put16(data, dateAt + 4, month);
}

// Two Fortress heroes for each of the players 0 to 7.
void OwnFortressHeroes(Bytes& data) {
    for (std::size_t i = 0; i < 16; ++i) {
        data[kFortress + i] = static_cast<unsigned char>(i % 8);
    }
}

// A copy of the hero table's place at `at`, with a date of its own.
void CopyPlace(Bytes& data, std::size_t at, unsigned day, unsigned week, unsigned month) {
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(kOwners), kPlaceLength,
                data.begin() + static_cast<std::ptrdiff_t>(at));
    SetDate(data, at + 128 + 11, day, week, month);
}

// A date marker, "@" and 156 bytes 0xFF, with day 3, week 2, month 1 after it.
void PutDateMarker(Bytes& data) {
    data[kElsewhere] = '@';
    std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(kElsewhere) + 1, 156, 0xFF);
    data[kElsewhere + 168] = 3;
    data[kElsewhere + 170] = 2;
    data[kElsewhere + 172] = 1;
}

struct OlderCase {
    const char* name;
    std::function<void(Bytes&)> change;
    const char* core;
};

std::vector<OlderCase> OlderCases() {
    const auto noOwner = [](std::size_t at, unsigned char value) {
        return [at, value](Bytes& data) { data[at] = value; };
    };
    return {
        {"AsItIs", [](Bytes&) {}, "111.CGM"},
        {"FortressHeroesOwnedByPlayers0To7", OwnFortressHeroes, "111.CGM"},
        {"EveryOwnerByteDrawnFromTheOwnerValues",
         [](Bytes& data) {
             const unsigned char kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x40, 0xFF};
             for (std::size_t i = 0; i < 128; ++i) {
                 data[kOwners + i] = kinds[(i * 7) % std::size(kinds)];
             }
         },
         "111.CGM"},
        {"Month2Week3Day5WithOwnedHeroes",
         [](Bytes& data) {
             OwnFortressHeroes(data);
             SetDate(data, kDate, 5, 3, 2);
         },
         "235.CGM"},
        {"Month9Week4Day7WithOwnedHeroes",
         [](Bytes& data) {
             OwnFortressHeroes(data);
             SetDate(data, kDate, 7, 4, 9);
         },
         "947.CGM"},
        {"Player8AtHero0IsNoOwner", noOwner(kOwners, 0x08), ".CGM"},
        {"X80AmongTheFortressHeroesIsNoOwner", noOwner(kFortress + 5, 0x80), ".CGM"},
        {"X41AtHero127IsNoOwner", noOwner(kTableEnd - 1, 0x41), ".CGM"},
        {"TheByteBeforeHero0DoesNotCount", noOwner(kOwners - 1, 0x7A), "111.CGM"},
        {"ImpossibleDateIsNoDate", [](Bytes& data) { SetDate(data, kDate, 1, 5, 1); }, ".CGM"},
        {"ASecondPlaceWithADateGivesNone", [](Bytes& data) { CopyPlace(data, kElsewhere, 2, 1, 3); }, ".CGM"},
        {"ASecondPlaceWithAnImpossibleDateDoesNotCount",
         [](Bytes& data) { CopyPlace(data, kElsewhere, 0, 1, 3); }, "111.CGM"},
        {"ADateMarkerGivesNoDate", PutDateMarker, "111.CGM"},
        {"Major42TakesTheSameMarkersDate",
         [](Bytes& data) {
             data[kMajorVersion] = 42;
             PutDateMarker(data);
         },
         "123.CGM"},
        {"APlayerMarkerGivesItsTag",
         [](Bytes& data) {
             std::copy_n("CK@", 3, data.begin() + static_cast<std::ptrdiff_t>(kElsewhere));
             data[kElsewhere + 54] = 2;
         },
         "111 [3].CGM"},
        {"Major41IsTheOlderFormat", [](Bytes& data) { data[kMajorVersion] = 41; }, "111.CGM"},
        // From major version 42 on the table must end in 16 bytes of 0x80 or
        // more, and the Fortress heroes' owner bytes hold a 0x40.
        {"Major42ReadsTheSaveAsBefore", [](Bytes& data) { data[kMajorVersion] = 42; }, ".CGM"},
        {"Major42WithoutFortressOwnersReadsTheSaveAsBefore",
         [](Bytes& data) {
             data[kMajorVersion] = 42;
             std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(kFortress), 16, 0xFF);
         },
         "111.CGM"},
    };
}

TEST(OlderFormatFixture, HoldsWhatTheCasesChange) {
    const Bytes& data = UnpackedFixture();
    ASSERT_EQ(data.size(), 367816u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 5), "H3SVC");
    EXPECT_EQ(std::vector<unsigned char>(data.begin() + kMajorVersion, data.begin() + kMajorVersion + 4),
              (std::vector<unsigned char>{16, 0, 0, 0}));
    EXPECT_EQ(data[kTableEnd], 0x00);
    EXPECT_EQ(data[kTableEnd + 1], 0x08);
    EXPECT_EQ(std::vector<unsigned char>(data.begin() + kDate, data.begin() + kDate + 6),
              (std::vector<unsigned char>{1, 0, 1, 0, 1, 0}));
    EXPECT_TRUE(std::all_of(data.begin() + kOwners, data.begin() + kTableEnd, IsOwner));
    EXPECT_NE(std::find(data.begin() + kFortress, data.begin() + kTableEnd, 0x40), data.begin() + kTableEnd);
    EXPECT_TRUE(IsOwner(data[kOwners - 1])) << "the case that changes it must show that only 128 bytes count";
}

class OlderFormatCases : public ::testing::TestWithParam<OlderCase> {};

TEST_P(OlderFormatCases, ScanToolGivesTheNameCore) {
    Bytes data = UnpackedFixture();
    GetParam().change(data);
    TempFolder folder;
    const auto path = folder.Write("roe.CGM", gzip::testing::PackWithZlib(data));
    const auto run = RunTool(folder, Quoted(path));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(GetParam().core) + "\n");
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(RoeFixture, OlderFormatCases, ::testing::ValuesIn(OlderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvasket

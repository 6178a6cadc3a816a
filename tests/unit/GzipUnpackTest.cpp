// The gzip unpacker on zlib: the game's real saves (wrong CRC-32, right ISIZE),
// data packed by zlib, chunked input, several members, and every kind of bad
// data that must fail.
#include <gtest/gtest.h>

#include <algorithm>

#include "Gunzip.h"
#include "GzipTestSupport.h"
#include "GzipUnpacker.h"

namespace morvasket::gzip {
namespace {

using testing::Bytes;

// Feeds `data` in pieces of `chunk` bytes and collects what comes out.
std::pair<Bytes, GunzipReport> UnpackInChunks(const Bytes& data, std::size_t chunk, bool passThrough = false) {
    // The callback appends to this local, so `out` must outlive the unpacker. An error from Feed
    // or Finish leaves the function as it is, which the EXPECT_THROW cases rely on.
    Bytes out;
    GzipUnpacker unpacker([&out](std::span<const unsigned char> b) { out.insert(out.end(), b.begin(), b.end()); },
                          passThrough);
    // `chunk` must not be 0, or `at` would never advance. With empty `data` the loop does not run,
    // and Finish alone decides the outcome.
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        // The last piece may be shorter: 10 bytes in chunks of 4 go in as 4, 4 and 2.
        unpacker.Feed(std::span(data).subspan(at, std::min(chunk, data.size() - at)));
    }
    const GunzipReport report = unpacker.Finish();
    return {out, report};
}

class RealSaveUnpack : public ::testing::TestWithParam<testing::RealSave> {};

TEST_P(RealSaveUnpack, UnpacksFullyAndReportsTheWrongCrc) {
    const auto& save = GetParam();
    const Bytes packed = testing::ReadBytes(testing::RealSavesFolder() / save.file);
    // Checked first, so that a save file that differs from its README row stops the test here and
    // is not taken for an unpacking error.
    ASSERT_EQ(packed.size(), save.packedBytes);

    // Starts as the opposite of what is expected, so the check below passes only if GunzipBuffer
    // sets it.
    bool crcMismatch = false;
    const Bytes unpacked = GunzipBuffer(packed, &crcMismatch);
    EXPECT_EQ(unpacked.size(), save.unpackedBytes);
    // An ASSERT, because the next line reads five bytes from the start and would run past the end
    // of a shorter result.
    ASSERT_GE(unpacked.size(), 5u);
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.begin() + 5), save.startsWith);
    EXPECT_TRUE(crcMismatch);

    // Streamed in odd pieces, so the trailer and the header straddle them.
    const auto [streamed, report] = UnpackInChunks(packed, 4093);
    EXPECT_TRUE(streamed == unpacked);
    EXPECT_EQ(report.bytesOut, save.unpackedBytes);
    EXPECT_EQ(report.members, 1u);
    EXPECT_TRUE(report.crcMismatch);
    EXPECT_FALSE(report.trailingGarbage);
    EXPECT_FALSE(report.passedThrough);
}

TEST_P(RealSaveUnpack, LosingTheLastTrailerByteIsTruncation) {
    Bytes packed = testing::ReadBytes(testing::RealSavesFolder() / GetParam().file);
    // ISIZE is the last four bytes of a member, so the deflate data and the CRC-32 are still whole
    // here and only the length is a byte short.
    packed.pop_back();
    EXPECT_THROW(GunzipBuffer(packed), GzipError);
}

// googletest accepts only letters, digits and underscores in these names, and each must be unique.
// Files named "a-b" and "a_b" would both become "a_b" and clash.
INSTANTIATE_TEST_SUITE_P(Saves, RealSaveUnpack, ::testing::ValuesIn(testing::ListedRealSaves()),
                         [](const auto& info) { return testing::TestNameOf(info.param.file); });

TEST(GzipUnpack, EverySaveInTheFolderIsListed) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testing::RealSavesFolder())) {
        // The comparison adds 1 for each entry except the README. Only the counts are compared
        // below, not the names.
        files += entry.path().filename() != "README.md";
    }
    EXPECT_EQ(testing::ListedRealSaves().size(), files);
    // Without this, an empty folder with an empty table would pass as 0 == 0.
    EXPECT_GT(files, 0u);
}

TEST(GzipUnpack, ZlibPackedDataRoundTripsWithARightCrc) {
    // A stored deflate block holds at most 65535 bytes, so at level 0 the sizes 65535 and 65536
    // lie on either side of that limit. Size 0 gives a member with no data.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                                   std::size_t{1000003}}) {
        for (const int level : {0, 1, 9}) {
            const Bytes original = testing::SampleText(size);
            bool crcMismatch = true;
            EXPECT_TRUE(GunzipBuffer(testing::PackWithZlib(original, level), &crcMismatch) == original)
                << size << " bytes, level " << level;
            EXPECT_FALSE(crcMismatch) << size << " bytes, level " << level;
        }
    }
}

TEST(GzipUnpack, OneByteAtATimeGivesTheSameBytes) {
    const Bytes first = testing::SampleText(70000);
    const Bytes second = testing::SampleText(333);
    // The second member is stored, not compressed, so single-byte feeding also splits the length
    // fields of a stored block, besides both headers and both trailers.
    const Bytes packed = testing::Concat(testing::PackWithZlib(first), testing::PackWithZlib(second, 0));
    const auto [out, report] = UnpackInChunks(packed, 1);
    EXPECT_TRUE(out == testing::Concat(first, second));
    EXPECT_EQ(report.members, 2u);
    EXPECT_FALSE(report.crcMismatch);
}

TEST(GzipUnpack, AWrongCrcWithTheRightLengthIsOnlyReported) {
    const Bytes original = testing::SampleText(5000);
    Bytes packed = testing::PackWithZlib(original);
    // The trailer is eight bytes, CRC-32 and then ISIZE, each with its low byte first. This flips
    // the lowest bit of the CRC and leaves the length right.
    packed[packed.size() - 8] ^= 0x01;
    bool crcMismatch = false;
    EXPECT_TRUE(GunzipBuffer(packed, &crcMismatch) == original);
    EXPECT_TRUE(crcMismatch);
}

TEST(GzipUnpack, ACrcMismatchInAnyMemberIsReported) {
    const Bytes a = testing::SampleText(100);
    Bytes wrong = testing::PackWithZlib(a);
    // The fifth byte from the end is the CRC's high byte. The damaged member comes first, so the
    // good one after it must not clear the flag.
    wrong[wrong.size() - 5] ^= 0x80;
    bool crcMismatch = false;
    GunzipBuffer(testing::Concat(wrong, testing::PackWithZlib(a)), &crcMismatch);
    EXPECT_TRUE(crcMismatch);
}

TEST(GzipUnpack, MembersFollowEachOtherAsInGzip) {
    const Bytes a = testing::SampleText(1234);
    const Bytes b = testing::SampleText(99);
    // The empty member in the middle adds no output but still counts, hence three members for two
    // texts.
    const Bytes packed = testing::Concat(testing::Concat(testing::PackWithZlib(a), testing::PackWithZlib({})),
                                         testing::PackWithZlib(b));
    const auto [out, report] = UnpackInChunks(packed, 1 << 20);
    EXPECT_TRUE(out == testing::Concat(a, b));
    EXPECT_EQ(report.members, 3u);
}

TEST(GzipUnpack, ZerosAfterTheLastMemberAreIgnored) {
    const Bytes a = testing::SampleText(500);
    // In pieces of 333 bytes the 1000 zeros reach over at least four Feed calls, so the padding
    // must be recognised across calls.
    const Bytes packed = testing::Concat(testing::PackWithZlib(a), Bytes(1000, 0));
    const auto [out, report] = UnpackInChunks(packed, 333);
    EXPECT_TRUE(out == a);
    EXPECT_FALSE(report.trailingGarbage);
    EXPECT_TRUE(GunzipBuffer(packed) == a);
}

TEST(GzipUnpack, OtherBytesAfterTheLastMemberAreTrailingGarbage) {
    const Bytes a = testing::SampleText(500);
    // The explicit length 6 keeps the leading NULs, where a plain C string would end at once. Two
    // zeros alone would pass as padding; the "j" after them makes the tail garbage.
    const Bytes packed = testing::Concat(testing::PackWithZlib(a), testing::BytesOf(std::string("\0\0junk", 6)));
    const auto [out, report] = UnpackInChunks(packed, 7);
    EXPECT_TRUE(out == a);
    EXPECT_TRUE(report.trailingGarbage);
    EXPECT_THROW(GunzipBuffer(packed), GzipError);
}

TEST(GzipUnpack, PassThroughCopiesDataThatIsNotGzip) {
    // Gzip data starts with 1f 8b. The last two texts match only its first byte, so a byte held
    // back while waiting for the second must still be copied out.
    for (const std::string& text : {std::string("plain text, not gzip"), std::string("x"), std::string("\x1f"),
                                   std::string("\x1f\x8a rest")}) {
        const Bytes plain = testing::BytesOf(text);
        const auto [out, report] = UnpackInChunks(plain, 3, true);
        EXPECT_TRUE(out == plain) << text;
        EXPECT_TRUE(report.passedThrough) << text;
        EXPECT_EQ(report.members, 0u);
    }
}

TEST(GzipUnpack, PassThroughCopiesWhatFollowsAMemberAsGzipDoes) {
    const Bytes a = testing::SampleText(300);
    const Bytes plain = testing::BytesOf("plain after the member");
    const auto [out, report] = UnpackInChunks(testing::Concat(testing::PackWithZlib(a), plain), 5, true);
    EXPECT_TRUE(out == testing::Concat(a, plain));
    EXPECT_EQ(report.members, 1u);
    // This flag is also set when only the tail was copied, so it does not mean that the input held
    // no gzip member.
    EXPECT_TRUE(report.passedThrough);
    EXPECT_FALSE(report.trailingGarbage);
}

TEST(GzipUnpack, PassThroughOfNothingIsNothing) {
    const auto [out, report] = UnpackInChunks({}, 1, true);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(report.bytesOut, 0u);
}

TEST(GzipUnpack, PassThroughStillRejectsBrokenGzip) {
    Bytes packed = testing::PackWithZlib(testing::SampleText(4000));
    // The header stays intact, so the data counts as gzip and its cut end is an error, not
    // something to copy through.
    packed.resize(packed.size() / 2);
    EXPECT_THROW(UnpackInChunks(packed, 100, true), GzipError);
}

// Bad input, each made from a good member.
struct BadCase {
    // Used unchanged as the googletest name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They get the
    // good member as const and spoil a copy.
    Bytes (*make)(const Bytes& good);
};

// `keep` must not exceed the size of `b`, or the range would run past its end.
Bytes Cut(const Bytes& b, std::size_t keep) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(keep)); }

// The offsets rest on the layout PackWithZlib gives: a 10-byte header without optional fields,
// deflate data from byte 10, and an 8-byte trailer.
const BadCase kBadCases[] = {
    {"Empty", [](const Bytes&) { return Bytes{}; }},
    {"NotGzip", [](const Bytes&) { return testing::BytesOf("H3SVG plain save data"); }},
    {"OnlyTheFirstMagicByte", [](const Bytes& g) { return Cut(g, 1); }},
    {"HeaderOnly", [](const Bytes& g) { return Cut(g, 10); }},
    {"CutInTheDeflateData", [](const Bytes& g) { return Cut(g, g.size() / 2); }},
    {"NoTrailer", [](const Bytes& g) { return Cut(g, g.size() - 8); }},
    {"HalfATrailer", [](const Bytes& g) { return Cut(g, g.size() - 4); }},
    {"IsizeOneTooLarge",
     [](const Bytes& g) {
         Bytes b = g;
         // The low byte of ISIZE. For the 20000 bytes (0x4E20) that the test packs, the trailer
         // then claims 20001 (0x4E21).
         ++b[b.size() - 4];
         return b;
     }},
    {"IsizeZero",
     [](const Bytes& g) {
         Bytes b = g;
         std::fill(b.end() - 4, b.end(), 0);
         return b;
     }},
    {"ReservedBlockType",
     [](const Bytes& g) {
         Bytes b = g;
         // Bits 1 and 2 of a block's first byte hold its type. Setting both gives type 3, which
         // deflate reserves.
         b[10] |= 0x06;
         return b;
     }},
    {"UnknownMethod",
     [](const Bytes& g) {
         Bytes b = g;
         // Byte 2 of the header names the compression method, and gzip defines only 8, deflate.
         b[2] = 7;
         return b;
     }},
    {"StoredLengthsDisagree",
     [](const Bytes&) {
         // Level 0 makes stored blocks, whose LEN is at bytes 11 and 12 and whose complement NLEN
         // is at 13 and 14. The good member passed in is compressed and has no such fields to
         // spoil.
         Bytes b = testing::PackWithZlib(testing::SampleText(1000), 0);
         b[13] ^= 0xff;  // NLEN of the first stored block
         return b;
     }},
    {"SecondMemberTruncated",
     [](const Bytes& g) { return testing::Concat(g, Cut(g, g.size() - 3)); }},
    {"SecondMemberOnlyStarted", [](const Bytes& g) { return testing::Concat(g, Cut(g, 1)); }},
};

// googletest finds this by argument lookup and shows the name in messages, where it would
// otherwise dump the struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadGzip : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadGzip, IsAnError) {
    const Bytes bad = GetParam().make(testing::PackWithZlib(testing::SampleText(20000)));
    EXPECT_THROW(GunzipBuffer(bad), GzipError);
    // Fed byte by byte, the fault must be found across calls too. For the empty case there is no
    // Feed at all, so Finish has to throw.
    EXPECT_THROW(UnpackInChunks(bad, 1), GzipError);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadGzip, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GzipUnpack, ABrokenBlockHeaderInARealSaveIsAnError) {
    // front() needs a non-empty list, so this test depends on the README being readable.
    Bytes packed = testing::ReadBytes(testing::RealSavesFolder() / testing::ListedRealSaves().front().file);
    packed[10] |= 0x06;
    try {
        GunzipBuffer(packed);
        FAIL() << "no error";
    } catch (const GzipError& e) {
        // The wording is zlib's own, so this checks that its reason reaches the error's text.
        EXPECT_NE(std::string(e.what()).find("invalid block type"), std::string::npos) << e.what();
    }
}

TEST(GzipUnpack, TheLengthErrorNamesBothLengths) {
    Bytes packed = testing::PackWithZlib(testing::SampleText(777));
    packed[packed.size() - 4] = 0x10;  // 777 is 0x309; the trailer now says 0x310
    try {
        GunzipBuffer(packed);
        FAIL() << "no error";
    } catch (const GzipError& e) {
        const std::string text = e.what();
        // 784 is the length the trailer claims, 777 the number of bytes that really came out.
        EXPECT_NE(text.find("784"), std::string::npos) << text;
        EXPECT_NE(text.find("777"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace morvasket::gzip

// The gzip unpacker's bound on what it unpacks: exactly the bound passes, one
// byte more is refused before the sink has more than the bound, whatever the
// data's form (one member, several, copied through); and the default bound
// holds off a real gzip of zeros that would unpack past it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "Gunzip.h"
#include "GzipLimits.h"
#include "GzipTestSupport.h"
#include "GzipUnpacker.h"

namespace morvasket::gzip {
namespace {

using testing::Bytes;

constexpr std::uint64_t kBound = 1000;

struct BoundCase {
    const char* name;
    std::function<Bytes()> input;
    bool passThrough;
    std::uint64_t unpacked;  // what the data unpacks to
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

Bytes Packed(std::size_t size) { return testing::PackWithZlib(testing::SampleText(size)); }

const BoundCase kCases[] = {
    {"NothingAtAll", [] { return Packed(0); }, false, 0},
    {"OneMemberOfTheBound", [] { return Packed(kBound); }, false, kBound},
    {"OneMemberOneByteMore", [] { return Packed(kBound + 1); }, false, kBound + 1},
    {"OneMemberFarMore", [] { return Packed(50 * kBound); }, false, 50 * kBound},
    {"TwoMembersOfTheBoundTogether", [] { return testing::Concat(Packed(600), Packed(400)); }, false, kBound},
    {"TwoMembersPastItTogether", [] { return testing::Concat(Packed(600), Packed(401)); }, false, kBound + 1},
    {"CopiedThroughOfTheBound", [] { return testing::SampleText(kBound); }, true, kBound},
    {"CopiedThroughOneByteMore", [] { return testing::SampleText(kBound + 1); }, true, kBound + 1},
    {"MemberAndCopiedThroughPastIt", [] { return testing::Concat(Packed(500), testing::SampleText(501)); }, true,
     kBound + 1},
};

class GzipBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(GzipBound, PassesUpToTheBoundAndRefusesMore) {
    const Bytes input = GetParam().input();
    std::uint64_t received = 0;
    GzipUnpacker unpacker([&](std::span<const unsigned char> bytes) { received += bytes.size(); },
                          GetParam().passThrough, kBound);
    const auto run = [&] {
        // In pieces, so that the bound falls inside one of them.
        for (std::size_t at = 0; at < input.size(); at += 97) {
            unpacker.Feed(std::span(input).subspan(at, std::min<std::size_t>(97, input.size() - at)));
        }
        return unpacker.Finish();
    };

    if (GetParam().unpacked <= kBound) {
        EXPECT_EQ(run().bytesOut, GetParam().unpacked);
        EXPECT_EQ(received, GetParam().unpacked);
    } else {
        try {
            run();
            ADD_FAILURE() << "not refused";
        } catch (const GzipTooLargeError& error) {
            EXPECT_STREQ(error.what(),
                         "refused: the data unpacks to more than 1000 bytes, more than any save of the game holds");
        }
        EXPECT_LE(received, kBound);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GzipBound, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bound every unpacker has unless told otherwise: a gzip of a few hundred
// KiB of zeros would unpack to 300 MiB.
TEST(GzipDefaultBound, RefusesAGzipOfZerosPastIt) {
    const Bytes packed = testing::PackedZeros(std::uint64_t{300} << 20);
    ASSERT_LT(packed.size(), 1u << 20);
    std::uint64_t received = 0;
    GzipUnpacker unpacker([&](std::span<const unsigned char> bytes) { received += bytes.size(); });

    EXPECT_THROW(
        {
            unpacker.Feed(packed);
            unpacker.Finish();
        },
        GzipTooLargeError);

    EXPECT_LE(received, kMaxUnpackedBytes);
    // It went as far as the bound, not stopping early.
    EXPECT_GE(received, kMaxUnpackedBytes - (1u << 20));
}

TEST(GzipLimitsText, SaysWholeMebibytesAsSuchAndOtherSizesInBytes) {
    EXPECT_EQ(ByteCountText(kMaxUnpackedBytes), "256 MiB");
    EXPECT_EQ(ByteCountText(std::uint64_t{1} << 20), "1 MiB");
    EXPECT_EQ(ByteCountText((std::uint64_t{1} << 20) + 1), "1048577 bytes");
    EXPECT_EQ(ByteCountText(1000), "1000 bytes");
    EXPECT_EQ(ByteCountText(0), "0 bytes");
}

}  // namespace
}  // namespace morvasket::gzip

// The scanner's stream: positions and the end beyond 2 GiB and 4 GiB, seeks
// past the end, failed reads, the zero replacement of a window, and reading
// the file through the buffer rather than a window at a time.
#include <gtest/gtest.h>

#include <cstdint>

#include "SaveScannerTestSupport.h"
#include "engine/SaveStream.h"

namespace morvasket {
namespace {

using testing::SaveLayout;
using testing::SparseFile;

// The first offset a signed 32-bit integer cannot hold; its largest is one less.
constexpr std::uint64_t k2GiB = 1ull << 31;
// The first offset an unsigned 32-bit integer cannot hold: cut to 32 bits, it becomes 0.
constexpr std::uint64_t k4GiB = 1ull << 32;

TEST(SaveStream, WindowShowsZeroBytesAsTheDigitZero) {
    SparseFile file(10, SaveLayout().Put(0, {0x00, 'C', 0x00, 0xFF, 0x30}));
    SaveStream stream(file);
    // The literal is split so that the hex escape ends at FF instead of taking the digits after
    // it. A real 0x30 at offset 4 and the zero bytes after it look alike in a window.
    EXPECT_EQ(ReadWindow(stream), std::string("0C0\xFF" "000000", 10));
    EXPECT_EQ(stream.Position(), 10u);
}

TEST(SaveStream, WindowIsAtMost255BytesAndAdvancesByWhatItRead) {
    // A window from 100 covers 100 to 354, so 'z' is its last byte and '!' at 355 must stay out.
    SparseFile file(1000, SaveLayout().Put(100, {'a'}).Put(354, {'z'}).Put(355, {'!'}));
    SaveStream stream(file);
    stream.Seek(100);
    const auto window = ReadWindow(stream);
    ASSERT_EQ(window.size(), 255u);
    EXPECT_EQ(window.front(), 'a');
    EXPECT_EQ(window.back(), 'z');
    EXPECT_EQ(stream.Position(), 355u);
}

TEST(SaveStream, ReadByteGivesTheRealByteAndAdvancesByOne) {
    SparseFile file(100, SaveLayout().Put(40, {0x00, 0xFF}));
    SaveStream stream(file);
    stream.Seek(40);
    EXPECT_EQ(ReadByte(stream), 0x00);  // not the window's "0"
    EXPECT_EQ(ReadByte(stream), 0xFF);
    EXPECT_EQ(stream.Position(), 42u);
}

// Positions and sizes above the range of 32-bit offsets, with no real data.
struct BigCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::uint64_t size;
};

class SaveStreamBeyond32Bits : public ::testing::TestWithParam<BigCase> {};

TEST_P(SaveStreamBeyond32Bits, WindowsNearTheEndOfLargeData) {
    const std::uint64_t size = GetParam().size;
    SparseFile file(size, SaveLayout().Put(size - 100, {'C', 'K', '@'}).Put(size - 1, {0x7F}));
    SaveStream stream(file);
    EXPECT_EQ(stream.Size(), size);

    stream.Seek(size - 100);
    // Fewer than 255 bytes are left, so the window ends at the data's end. With the size 2 GiB +
    // 77 it starts 23 bytes below 2 GiB and runs across that boundary.
    const auto window = ReadWindow(stream);
    ASSERT_EQ(window.size(), 100u);
    EXPECT_EQ(window.substr(0, 3), "CK@");
    EXPECT_EQ(window.back(), '\x7F');
    EXPECT_EQ(stream.Position(), size);

    stream.Seek(size - 1);
    EXPECT_EQ(ReadByte(stream), 0x7F);
    EXPECT_EQ(stream.Position(), size);
}

TEST_P(SaveStreamBeyond32Bits, NothingAtOrPastTheEndAndThePositionStays) {
    const std::uint64_t size = GetParam().size;
    SparseFile file(size, SaveLayout());
    SaveStream stream(file);
    // The last position catches a cut to 32 bits: for the size 4 GiB + 300 it would become 300,
    // inside the data, and the window would show digits instead of being empty.
    for (const std::uint64_t at : {size, size + 1, size + 255, size + k4GiB}) {
        stream.Seek(at);
        EXPECT_EQ(stream.Position(), at);
        EXPECT_TRUE(ReadWindow(stream).empty());
        EXPECT_EQ(stream.Position(), at);
        EXPECT_EQ(ReadByte(stream), 0);
        // The 0 from ReadByte could also be a real zero byte; only the unmoved position shows that
        // nothing was read.
        EXPECT_EQ(stream.Position(), at);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveStreamBeyond32Bits,
                         ::testing::Values(BigCase{"Just2GiB", k2GiB}, BigCase{"Over2GiB", k2GiB + 77},
                                           BigCase{"Over4GiB", k4GiB + 300}, BigCase{"Over8GiB", 2 * k4GiB + 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveStream, AFailedReadGivesNothingAndLeavesThePosition) {
    // Reads fail from offset 70000 on. The seek to 80000 lies beyond that, while 64 KiB read from
    // 500 would end at 66036, short of it.
    SparseFile file(100000, SaveLayout().Put(500, {0x42}), std::make_shared<SparseFile::Record>(), 70000);
    SaveStream stream(file);
    stream.Seek(80000);
    EXPECT_TRUE(ReadWindow(stream).empty());
    EXPECT_EQ(stream.Position(), 80000u);
    EXPECT_EQ(ReadByte(stream), 0);
    EXPECT_EQ(stream.Position(), 80000u);
    // Data that can be read still reads after a failure.
    stream.Seek(500);
    EXPECT_EQ(ReadByte(stream), 0x42);
}

TEST(SaveStream, ReadsTheFileInLargePiecesNotAWindowAtATime) {
    // Shared with the file, so that the test can count the reads made through the stream.
    auto record = std::make_shared<SparseFile::Record>();
    constexpr std::uint64_t size = 1 << 20;
    SparseFile file(size, SaveLayout(), record);
    SaveStream stream(file);
    std::uint64_t windows = 0;
    // Steps of 50 make neighbouring windows overlap by 205 bytes and give 20,972 windows in 1 MiB.
    for (std::uint64_t start = 0; start < size; start += 50) {
        stream.Seek(start);
        ReadWindow(stream);
        ++windows;
    }
    EXPECT_GT(windows, 20000u);
    // One read per buffer of 64 KiB, less the 255 bytes a refill takes again.
    EXPECT_LE(record->reads, 20);
}

TEST(SaveStream, ABackwardSeekOutsideTheBufferReadsAgain) {
    // The two offsets lie further apart than one 64 KiB buffer, so neither seek can be served from
    // the other's data, and the differing bytes would reveal a stale buffer.
    SparseFile file(300000, SaveLayout().Put(10, {0x11}).Put(200000, {0x22}));
    SaveStream stream(file);
    stream.Seek(200000);
    EXPECT_EQ(ReadByte(stream), 0x22);
    stream.Seek(10);
    EXPECT_EQ(ReadByte(stream), 0x11);
    stream.Seek(200000);
    EXPECT_EQ(ReadByte(stream), 0x22);
}

}  // namespace
}  // namespace morvasket

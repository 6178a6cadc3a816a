// Whether a save holds one whole gzip stream yet: the real saves, whole and
// cut short at every part of the stream, and data that no wait would mend.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GzipTestSupport.h"
#include "engine/SaveStreamCheck.h"
#include "gzip/GzipLimits.h"

namespace morvasket {
namespace {

using gzip::testing::Bytes;

// The bytes of a file as the check reads them.
class BytesFile final : public ReadOnlyFile {
public:
    explicit BytesFile(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (offset >= bytes_.size()) {
            return 0;
        }
        const std::size_t n = std::min<std::size_t>(count, bytes_.size() - offset);
        std::memcpy(buffer, bytes_.data() + offset, n);
        return n;
    }

private:
    Bytes bytes_;
};

SaveStreamState StateOf(Bytes bytes) {
    BytesFile file(std::move(bytes));
    return CheckSaveStream(file);
}

Bytes FirstBytes(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

class SaveStreamRealSaves : public ::testing::TestWithParam<gzip::testing::RealSave> {
protected:
    Bytes save = gzip::testing::ReadBytes(gzip::testing::RealSavesFolder() / GetParam().file);
};

// Every save the game wrote, with its wrong CRC-32, is whole.
TEST_P(SaveStreamRealSaves, IsWholeAsTheGameWroteIt) { EXPECT_EQ(StateOf(save), SaveStreamState::Whole); }

// Cut anywhere, from its first byte to the last byte of its trailer, it is a
// save still being written.
TEST_P(SaveStreamRealSaves, IsShortWhereverItIsCut) {
    const std::size_t size = save.size();
    const std::vector<std::size_t> lengths{1,        2,        10,       size / 3, size / 2, size - 9,
                                           size - 8, size - 5, size - 4, size - 1};
    for (const std::size_t length : lengths) {
        EXPECT_EQ(StateOf(FirstBytes(save, length)), SaveStreamState::Short) << length << " of " << size << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveStreamRealSaves, ::testing::ValuesIn(gzip::testing::ListedRealSaves()),
                         [](const auto& info) { return gzip::testing::TestNameOf(info.param.file); });

struct StreamCase {
    const char* name;
    Bytes (*make)();
    SaveStreamState expected;
};

Bytes Packed(const std::string& text) { return gzip::testing::PackWithZlib(gzip::testing::BytesOf(text)); }

const StreamCase kStreamCases[] = {
    // What a wait will never mend: the unpack tells what is wrong with it.
    {"PlainText", [] { return gzip::testing::BytesOf("not a save at all"); }, SaveStreamState::NoGzip},
    {"DamagedDeflateData",
     [] {
         Bytes bytes = Packed(std::string(4000, 'a') + "some data");
         bytes[12] ^= 0xFF;  // the first block's header
         bytes[13] ^= 0xFF;
         return bytes;
     },
     SaveStreamState::NoGzip},
    {"WrongLengthInTheTrailer",
     [] {
         Bytes bytes = Packed("some data");
         bytes.back() ^= 0x01;
         return bytes;
     },
     SaveStreamState::NoGzip},
    // Whole, whatever follows or however large.
    {"WrongCrc",
     [] {
         Bytes bytes = Packed("some data");
         bytes[bytes.size() - 8] ^= 0xFF;
         return bytes;
     },
     SaveStreamState::Whole},
    {"TwoMembers", [] { return gzip::testing::Concat(Packed("first"), Packed("second")); }, SaveStreamState::Whole},
    {"ZerosAfterTheStream", [] { return gzip::testing::Concat(Packed("data"), Bytes(16, 0)); }, SaveStreamState::Whole},
    {"BeyondTheCompanionsBound", [] { return gzip::testing::PackedZeros(gzip::kMaxUnpackedBytes + 1); },
     SaveStreamState::Whole},
    // A second member begun but not ended: still being written.
    {"SecondMemberCutShort",
     [] {
         const Bytes second = Packed("second member");
         return gzip::testing::Concat(Packed("first"), FirstBytes(second, second.size() - 3));
     },
     SaveStreamState::Short},
    {"OnlyTheFirstMagicByte", [] { return Bytes{0x1f}; }, SaveStreamState::Short},
};

class SaveStreamCases : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SaveStreamCases, TellsWhatTheDataIs) { EXPECT_EQ(StateOf(GetParam().make()), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Data, SaveStreamCases, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that shrank after it was opened (the game truncated it to write it
// anew) reads short of its size: more is to come.
class ShrunkFile final : public ReadOnlyFile {
public:
    std::uint64_t Size() const override { return 1000; }
    std::size_t ReadAt(std::uint64_t, void*, std::size_t) override { return 0; }
};

TEST(SaveStreamCheck, AFileThatReadsShortOfItsSizeIsShort) {
    ShrunkFile file;
    EXPECT_EQ(CheckSaveStream(file), SaveStreamState::Short);
}

}  // namespace
}  // namespace morvasket

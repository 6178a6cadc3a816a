// The watcher's unpack of "temp.gz" into "temp.gm" in its own process: the
// bytes the companions' script would give, the scratch file's part, and
// failures that leave no "temp.gm" and the save untouched in "temp.gz".
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GzipTestSupport.h"
#include "gzip/Gunzip.h"
#include "platform/Errors.h"
#include "platform/posix/InProcessUnpacker.h"

namespace morvasket::posix {
namespace {

namespace fs = std::filesystem;
using gzip::testing::Bytes;
using gzip::testing::ReadBytes;
using gzip::testing::WriteBytes;

class InProcessUnpackerTest : public ::testing::Test {
protected:
    InProcessUnpackerTest() {
        std::string pattern = (fs::temp_directory_path() / "morvasket-unpack.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    ~InProcessUnpackerTest() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string SaveFolder() const { return folder_.string() + "/"; }
    fs::path In(const std::string& name) const { return folder_ / name; }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> reports;
    InProcessUnpacker unpacker{[this](const std::string& message) { reports.push_back(message); }};

private:
    fs::path folder_;
};

TEST_F(InProcessUnpackerTest, UnpacksEveryRealSaveAsTheScriptWould) {
    for (const auto& entry : fs::directory_iterator(gzip::testing::RealSavesFolder())) {
        if (entry.path().extension() == ".md") {
            continue;
        }
        const Bytes packed = ReadBytes(entry.path());
        WriteBytes(In("temp.gz"), packed);
        unpacker.Unpack(SaveFolder());
        EXPECT_EQ(ReadBytes(In("temp.gm")), gzip::GunzipBuffer(packed)) << entry.path();
        EXPECT_EQ(ReadBytes(In("temp.gz")), packed) << "temp.gz stays as it was";
        EXPECT_EQ(Names(), (std::vector<std::string>{"temp.gm", "temp.gz"}));
        fs::remove(In("temp.gm"));
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(InProcessUnpackerTest, DataThatIsNotGzipIsCopiedThrough) {
    const Bytes plain = gzip::testing::BytesOf("H3SVG unpacked save data");
    WriteBytes(In("temp.gz"), plain);
    unpacker.Unpack(SaveFolder());
    EXPECT_EQ(ReadBytes(In("temp.gm")), plain);
    EXPECT_TRUE(reports.empty());
}

// As the companion does with -f: bytes after the last member are copied too.
TEST_F(InProcessUnpackerTest, BytesAfterTheGzipDataAreCopiedThroughAsTheCompanionDoes) {
    const Bytes packed = ReadBytes(gzip::testing::RealSavesFolder() / "codingdawn_roe.CGM");
    Bytes withTail = packed;
    withTail.push_back('x');
    WriteBytes(In("temp.gz"), withTail);
    unpacker.Unpack(SaveFolder());
    Bytes expected = gzip::GunzipBuffer(packed);
    expected.push_back('x');
    EXPECT_EQ(ReadBytes(In("temp.gm")), expected);
    EXPECT_TRUE(reports.empty());
}

TEST_F(InProcessUnpackerTest, AStaleScratchFileIsReplaced) {
    const Bytes packed = ReadBytes(gzip::testing::RealSavesFolder() / "codingdawn_roe.CGM");
    WriteBytes(In("temp.gz"), packed);
    WriteBytes(In("temp.gzp"), gzip::testing::BytesOf("half of an older unpack"));
    unpacker.Unpack(SaveFolder());
    EXPECT_EQ(ReadBytes(In("temp.gm")), gzip::GunzipBuffer(packed));
    EXPECT_EQ(Names(), (std::vector<std::string>{"temp.gm", "temp.gz"}));
}

struct FailingInput {
    const char* what;
    std::function<Bytes(const Bytes&)> spoil;
    const char* cause;
};

TEST_F(InProcessUnpackerTest, AFailedUnpackLeavesNoUnpackedFileAndTheSaveAsItWas) {
    const Bytes packed = ReadBytes(gzip::testing::RealSavesFolder() / "codingdawn_roe.CGM");
    const FailingInput inputs[] = {
        {"truncated", [](const Bytes& b) { return Bytes(b.begin(), b.begin() + static_cast<long>(b.size() / 2)); },
         "unexpected end of file"},
        {"wrong length",
         [](const Bytes& b) {
             Bytes spoilt = b;
             spoilt[spoilt.size() - 1] ^= 0x40;
             return spoilt;
         },
         "wrong length"},
        {"corrupt deflate data",
         [](const Bytes& b) {
             Bytes spoilt = b;
             for (std::size_t i = 20; i < 60; ++i) {
                 spoilt[i] = 0xFF;
             }
             return spoilt;
         },
         "invalid compressed data"},
    };
    for (const auto& input : inputs) {
        reports.clear();
        const Bytes spoilt = input.spoil(packed);
        WriteBytes(In("temp.gz"), spoilt);
        unpacker.Unpack(SaveFolder());
        EXPECT_EQ(Names(), std::vector<std::string>{"temp.gz"}) << input.what;
        EXPECT_EQ(ReadBytes(In("temp.gz")), spoilt) << input.what;
        ASSERT_EQ(reports.size(), 1u) << input.what;
        EXPECT_EQ(reports[0].rfind("Cannot unpack \"" + In("temp.gz").string() + "\": ", 0), 0u) << reports[0];
        EXPECT_NE(reports[0].find(input.cause), std::string::npos) << reports[0];
    }
}

// Past the gzip companion's bound the capture itself fails, with the message
// the Windows program gives, and the scratch file is gone.
TEST_F(InProcessUnpackerTest, ASaveThatWouldUnpackPastTheBoundIsTheCapturesError) {
    const Bytes zeros = gzip::testing::PackedZeros(std::uint64_t{300} << 20);
    WriteBytes(In("temp.gz"), zeros);
    try {
        unpacker.Unpack(SaveFolder());
        ADD_FAILURE() << "no error";
    } catch (const CaptureError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot unpack the save \"" + In("temp.gz").string() +
                      "\": it would unpack to more than 256 MiB, far more than any save of the game, so it is "
                      "damaged or is no save at all. The save stays in \"" + In("temp.gz").string() + "\".");
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"temp.gz"});
    EXPECT_EQ(ReadBytes(In("temp.gz")), zeros);
    EXPECT_TRUE(reports.empty());
}

TEST_F(InProcessUnpackerTest, AMissingPackedFileIsReportedAndMakesNothing) {
    unpacker.Unpack(SaveFolder());
    EXPECT_TRUE(Names().empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Cannot open \"" + In("temp.gz").string() + "\": No such file or directory");
}

}  // namespace
}  // namespace morvasket::posix

// The watcher's unpack of "temp.gz" into "temp.gm" in its own process: the
// bytes the companions' script would give, the scratch file's part, the
// permissions of what it makes, a "temp.gz" that is a link, and failures that
// leave no "temp.gm", the save untouched in "temp.gz", and say why.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GzipTestSupport.h"
#include "gzip/Gunzip.h"
#include "platform/Errors.h"
#include "watch/InProcessUnpacker.h"
#include "support/ErrorMessageOf.h"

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

    // The message the unpack fails with, as CaptureError; "" when it does not fail.
    std::string FailureOfUnpack() {
        return morvasket::testing::ErrorMessageOf<CaptureError>([&] { unpacker.Unpack(SaveFolder()); });
    }
    std::string StaysIn() const { return " The save stays in \"" + In("temp.gz").string() + "\"."; }

    watch::InProcessUnpacker unpacker;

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
}

TEST_F(InProcessUnpackerTest, DataThatIsNotGzipIsCopiedThrough) {
    const Bytes plain = gzip::testing::BytesOf("H3SVG unpacked save data");
    WriteBytes(In("temp.gz"), plain);
    unpacker.Unpack(SaveFolder());
    EXPECT_EQ(ReadBytes(In("temp.gm")), plain);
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
        const Bytes spoilt = input.spoil(packed);
        WriteBytes(In("temp.gz"), spoilt);
        const std::string message = FailureOfUnpack();
        EXPECT_EQ(Names(), std::vector<std::string>{"temp.gz"}) << input.what;
        EXPECT_EQ(ReadBytes(In("temp.gz")), spoilt) << input.what;
        const std::string start =
            "Cannot unpack the save \"" + In("temp.gz").string() + "\": its data is damaged or cut short (";
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        EXPECT_NE(message.find(input.cause), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with(")." + StaysIn())) << message;
    }
}

// The work files cannot be made or renamed: a folder stands where the scratch
// file or "temp.gm" would go. The cause is named, and the save stays.
TEST_F(InProcessUnpackerTest, AWorkFileThatCannotBeMadeOrRenamedIsNamedWithItsCause) {
    const Bytes packed = ReadBytes(gzip::testing::RealSavesFolder() / "codingdawn_roe.CGM");
    const struct {
        const char* folderInTheWay;
        std::string message;
    } cases[] = {
        {"temp.gzp", "Cannot unpack the save \"" + In("temp.gz").string() + "\": the work file \"" +
                         In("temp.gzp").string() + "\" cannot be made (Is a directory)." + StaysIn()},
        {"temp.gm", "Cannot unpack the save \"" + In("temp.gz").string() + "\": the unpacked data in \"" +
                        In("temp.gzp").string() + "\" cannot be renamed to \"" + In("temp.gm").string() +
                        "\" (Is a directory)." + StaysIn()},
    };
    for (const auto& c : cases) {
        WriteBytes(In("temp.gz"), packed);
        fs::create_directory(In(c.folderInTheWay));
        fs::create_directory(In(c.folderInTheWay) / "inside");
        EXPECT_EQ(FailureOfUnpack(), c.message);
        std::vector<std::string> left{c.folderInTheWay, "temp.gz"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(Names(), left) << "no scratch file is left";
        EXPECT_EQ(ReadBytes(In("temp.gz")), packed);
        fs::remove_all(In(c.folderInTheWay));
    }
}

// A disk that takes no more: here a file size limit, which the kernel
// enforces as it does a full disk, in a child process of its own.
TEST_F(InProcessUnpackerTest, UnpackedDataThatCannotBeWrittenIsNamedAndTheScratchFileGoes) {
    const Bytes packed = ReadBytes(gzip::testing::RealSavesFolder() / "codingdawn_roe.CGM");
    WriteBytes(In("temp.gz"), packed);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string message = FailureOfUnpack();
        ssize_t ignored = ::write(pipe[1], message.data(), message.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string message;
    char buffer[1024];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(message, "Cannot unpack the save \"" + In("temp.gz").string() +
                           "\": the unpacked data cannot be written to \"" + In("temp.gzp").string() +
                           "\" (File too large); the disk may be full." + StaysIn());
    EXPECT_EQ(Names(), std::vector<std::string>{"temp.gz"});
    EXPECT_EQ(ReadBytes(In("temp.gz")), packed);
}

// "temp.gm" may become the stored save: it is as private as the save was.
TEST_F(InProcessUnpackerTest, TheUnpackedSaveHasTheSavesOwnPermissions) {
    const Bytes packed = ReadBytes(gzip::testing::RealSavesFolder() / "codingdawn_roe.CGM");
    const mode_t previous = ::umask(022);
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0644}, mode_t{0400}}) {
        WriteBytes(In("temp.gz"), packed);
        ASSERT_EQ(::chmod(In("temp.gz").c_str(), mode), 0);
        unpacker.Unpack(SaveFolder());
        struct stat made {};
        ASSERT_EQ(::stat(In("temp.gm").c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, mode) << std::oct << mode;
        fs::remove(In("temp.gm"));
        fs::remove(In("temp.gz"));
    }
    ::umask(previous);
}

// A link in the place of "temp.gz" is not followed: the file it points to,
// a private one of the user's, is not copied into the save's folder.
TEST_F(InProcessUnpackerTest, ATempGzThatIsALinkIsNotFollowed) {
    const fs::path secret = fs::path(SaveFolder()).parent_path().string() + ".secret";
    WriteBytes(secret, gzip::testing::BytesOf("the user's private data"));
    ::chmod(secret.c_str(), 0600);
    fs::create_symlink(secret, In("temp.gz"));
    const std::string message =
        morvasket::testing::ErrorMessageOf<FileOpenError>([&] { unpacker.Unpack(SaveFolder()); });
    EXPECT_EQ(message, "Cannot open file \"" + In("temp.gz").string() + "\". Too many levels of symbolic links");
    EXPECT_EQ(Names(), std::vector<std::string>{"temp.gz"});
    fs::remove(secret);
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
}

// Without "temp.gz" no message could say where the save is: the open's own error.
TEST_F(InProcessUnpackerTest, AMissingPackedFileIsItsOpenErrorAndMakesNothing) {
    const std::string message =
        morvasket::testing::ErrorMessageOf<FileOpenError>([&] { unpacker.Unpack(SaveFolder()); });
    EXPECT_EQ(message, "Cannot open file \"" + In("temp.gz").string() + "\". No such file or directory");
    EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace morvasket::posix

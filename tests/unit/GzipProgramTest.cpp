// The gzip companion program, run as the unpack script runs it: exit status,
// the bytes on standard output, the messages on standard error, -f -d -c
// pass-through; its output for every real save against Debian's gzip -dc; and
// the unpack script that ships beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "GzipLimits.h"
#include "GzipTestSupport.h"

namespace morvasket::gzip {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

struct RunResult {
    int exitCode = -1;
    Bytes out;
    std::string err;
};

std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Runs `program` with `args`, standard input from `input` (or empty).
RunResult RunProgram(const fs::path& folder, const std::string& program, const std::vector<std::string>& args,
              const fs::path& input) {
    std::string command = Quoted(program);
    for (const auto& arg : args) {
        command += " " + Quoted(arg);
    }
    const fs::path out = folder / "run.out";
    const fs::path err = folder / "run.err";
    command += " <" + Quoted(input.empty() ? "/dev/null" : input.string()) + " >" + Quoted(out.string()) + " 2>" +
               Quoted(err.string());
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = testing::ReadBytes(out);
    const Bytes errBytes = testing::ReadBytes(err);
    result.err.assign(errBytes.begin(), errBytes.end());
    return result;
}

const std::string kProgram = std::string(MORVASKET_BIN_DIR) + "/morvasket-gzip";

// A temp folder of the test's own, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("morvasket gzip " + std::string(info->test_suite_name()) + " " + info->name() + " " +
                 std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

struct ProgramCase {
    const char* name;
    std::vector<std::string> args;  // "@x" stands for the path of input file x
    const char* stdinFile;          // input file for standard input, or "" for none
    int exitCode;
    const char* expectedOut;        // input file whose bytes standard output must hold, or "" for nothing
    const char* errHas;             // text standard error must hold, or "" for an empty standard error
};

// The inputs of the cases, made once per test in its own folder.
std::map<std::string, Bytes> MakeInputs(const fs::path& folder) {
    const auto saves = testing::ListedRealSaves();
    const fs::path saveFile = testing::RealSavesFolder() / saves.front().file;
    const Bytes text = testing::SampleText(300000);
    const Bytes packed = testing::PackWithZlib(text);
    std::map<std::string, Bytes> inputs;
    inputs["save"] = testing::ReadBytes(saveFile);
    // What gzip itself writes for the save, so the expectation owes nothing to our code.
    const RunResult gzip = RunProgram(folder, "gzip", {"-dc", saveFile.string()}, {});
    inputs["save.out"] = gzip.out;
    inputs["text"] = text;
    inputs["packed"] = packed;
    inputs["twice"] = testing::Concat(packed, packed);
    inputs["text2"] = testing::Concat(text, text);
    inputs["plain"] = testing::BytesOf("H3SVG a save written unpacked\r\n\x1f\x8b\n");
    inputs["packed+plain"] = testing::Concat(packed, inputs["plain"]);
    inputs["text+plain"] = testing::Concat(text, inputs["plain"]);
    inputs["truncated"] = Bytes(packed.begin(), packed.end() - 4);
    Bytes wrongSize = packed;
    wrongSize[wrongSize.size() - 2] ^= 0x01;
    inputs["wrongsize"] = wrongSize;
    Bytes corrupt = packed;
    corrupt[10] |= 0x06;
    inputs["corrupt"] = corrupt;
    inputs["garbage"] = testing::Concat(packed, testing::BytesOf("garbage"));
    inputs["save+garbage"] = testing::Concat(inputs["save"], testing::BytesOf("garbage"));
    inputs["save.out+text"] = testing::Concat(inputs["save.out"], text);
    inputs["empty"] = {};
    return inputs;
}

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class GzipProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(GzipProgram, BehavesAsGzip) {
    const ProgramCase& c = GetParam();
    TempFolder folder;
    const auto inputs = MakeInputs(folder.Path());
    for (const auto& [name, bytes] : inputs) {
        testing::WriteBytes(folder.Path() / name, bytes);
    }
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(arg.starts_with("@") ? (folder.Path() / arg.substr(1)).string() : arg);
    }
    const fs::path input = *c.stdinFile ? folder.Path() / c.stdinFile : fs::path();
    const RunResult r = RunProgram(folder.Path(), kProgram, args, input);

    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const Bytes expected = *c.expectedOut ? inputs.at(c.expectedOut) : Bytes{};
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);
    if (*c.errHas) {
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    } else {
        EXPECT_EQ(r.err, "");
    }
}

const ProgramCase kCases[] = {
    // The game's saves: all the data, and a warning for the CRC-32, with the
    // warning's status 2 as gzip gives it.
    {"SaveCombinedOptions", {"-dcf", "@save"}, "", 2, "save.out", "wrong CRC-32"},
    {"SaveSeparateOptions", {"-d", "-c", "-f", "@save"}, "", 2, "save.out", "wrong CRC-32"},
    {"SaveLongOptions", {"--decompress", "--stdout", "@save"}, "", 2, "save.out", "wrong CRC-32"},
    {"SaveOptionsAfterTheFile", {"@save", "-dc"}, "", 2, "save.out", "wrong CRC-32"},
    {"SaveFromStandardInput", {"-d"}, "save", 2, "save.out", "stdin: warning: wrong CRC-32"},
    {"SaveFromDash", {"-dc", "-"}, "save", 2, "save.out", "stdin: warning"},
    // A warning and an error: the error counts.
    {"SaveThenBrokenFile", {"-dc", "@save", "@corrupt"}, "", 1, "save.out", "invalid compressed data"},
    // Two warnings are still a warning, a good file after one too.
    {"SaveWithTrailingGarbage", {"-dc", "@save+garbage"}, "", 2, "save.out", "trailing garbage ignored"},
    {"SaveThenGoodFile", {"-dc", "@save", "@packed"}, "", 2, "save.out+text", "wrong CRC-32"},
    // Good gzip: no message at all.
    {"GoodGzip", {"-dc", "@packed"}, "", 0, "text", ""},
    {"GoodGzipForced", {"-dcf"}, "packed", 0, "text", ""},
    {"TwoFilesOneAfterTheOther", {"-dc", "@packed", "@packed"}, "", 0, "text2", ""},
    {"TwoMembers", {"-dc", "@twice"}, "", 0, "text2", ""},
    // -f with -d -c copies what is not gzip, as gzip does.
    {"NotGzipForced", {"-dcf", "@plain"}, "", 0, "plain", ""},
    {"NotGzipForcedFromStandardInput", {"-d", "-f", "-c"}, "plain", 0, "plain", ""},
    {"NotGzipAfterAMemberForced", {"-dcf", "@packed+plain"}, "", 0, "text+plain", ""},
    {"NothingForced", {"-dcf"}, "empty", 0, "", ""},
    {"NotGzip", {"-dc", "@plain"}, "", 1, "", "not in gzip format"},
    {"Nothing", {"-dc"}, "empty", 1, "", "unexpected end of file"},
    // Broken gzip fails, with or without -f.
    {"Truncated", {"-dcf", "@truncated"}, "", 1, "text", "unexpected end of file"},
    {"WrongIsize", {"-dcf", "@wrongsize"}, "", 1, "text", "wrong length"},
    {"CorruptDeflateData", {"-dcf", "@corrupt"}, "", 1, "", "invalid compressed data"},
    {"BrokenFileAmongGoodOnes", {"-dc", "@packed", "@corrupt", "@packed"}, "", 1, "text2", "invalid compressed data"},
    // The companion's own statuses: an input it cannot read; output that
    // cannot take the data is in GzipProgramWrite below.
    {"MissingFile", {"-dc", "@no such file.gz"}, "", 4, "", "no such file.gz: No such file or directory"},
    {"FolderForAFile", {"-dc", "@."}, "", 4, "", "read error: Is a directory"},
    {"MissingFileAfterABrokenOne", {"-dc", "@corrupt", "@no such file.gz"}, "", 4, "", "invalid compressed data"},
    {"TrailingGarbageIsAWarning", {"-dc", "@garbage"}, "", 2, "text", "trailing garbage ignored"},
    // The command line.
    {"UnknownOption", {"-dcx", "@packed"}, "", 1, "", "invalid option -- 'x'\nUsage:"},
    {"UnknownLongOption", {"--best", "-dc", "@packed"}, "", 1, "", "unrecognized option '--best'"},
    {"PackingIsNotOffered", {"-c", "@packed"}, "", 1, "", "give -d"},
    {"WritingFilesIsNotOffered", {"-d", "@packed"}, "", 1, "", "give -c"},
    {"DashDashEndsTheOptions", {"-dc", "--", "@packed"}, "", 0, "text", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, GzipProgram, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk: standard output that takes nothing ends the run with the
// status of its own, which the script passes on to the program.
TEST(GzipProgramWrite, OutputThatCannotTakeTheDataEndsWithStatusFive) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    TempFolder folder;
    const fs::path save = testing::RealSavesFolder() / testing::ListedRealSaves().front().file;
    const std::string command = Quoted(kProgram) + " -dcf " + Quoted(save.string()) + " >/dev/full 2>" +
                                Quoted((folder.Path() / "run.err").string());
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kWriteErrorExitStatus);
    const Bytes err = testing::ReadBytes(folder.Path() / "run.err");
    EXPECT_NE(std::string(err.begin(), err.end()).find("write error: No space left on device"), std::string::npos);
}

TEST(GzipProgramHelp, PrintsTheUsageOnStandardOutput) {
    TempFolder folder;
    const RunResult r = RunProgram(folder.Path(), kProgram, {"--help"}, {});
    EXPECT_EQ(r.exitCode, 0);
    const std::string out(r.out.begin(), r.out.end());
    EXPECT_EQ(out.rfind("Usage: morvasket-gzip -d", 0), 0u) << out;
}

// A gzip of zeros that would unpack past the bound: refused with a status of
// its own, which outranks an error in another file, and with no more than the
// bound written.
TEST(GzipProgramBound, RefusesDataPastItsBoundWithStatusThree) {
    TempFolder folder;
    const fs::path zeros = folder.Path() / "zeros.gz";
    testing::WriteBytes(zeros, testing::PackedZeros(std::uint64_t{300} << 20));
    const fs::path broken = folder.Path() / "broken.gz";
    testing::WriteBytes(broken, testing::BytesOf("\x1f\x8b broken"));
    const fs::path out = folder.Path() / "out";
    const fs::path err = folder.Path() / "err";
    for (const auto& files : {std::vector<fs::path>{zeros}, std::vector<fs::path>{broken, zeros}}) {
        std::string command = Quoted(kProgram) + " -dcf";
        for (const auto& file : files) {
            command += " " + Quoted(file.string());
        }
        command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kTooLargeExitStatus) << command;
        EXPECT_LE(fs::file_size(out), kMaxUnpackedBytes);
        const Bytes message = testing::ReadBytes(err);
        EXPECT_NE(std::string(message.begin(), message.end())
                      .find("morvasket-gzip: " + zeros.string() +
                            ": refused: the data unpacks to more than 256 MiB, more than any save of the game holds\n"),
                  std::string::npos)
            << std::string(message.begin(), message.end());
    }
}

class AgainstDebianGzip : public ::testing::TestWithParam<testing::RealSave> {};

TEST_P(AgainstDebianGzip, WritesTheSameBytesButOnlyWarns) {
    TempFolder folder;
    const std::string save = (testing::RealSavesFolder() / GetParam().file).string();
    const RunResult gzip = RunProgram(folder.Path(), "gzip", {"-dc", save}, {});
    const RunResult ours = RunProgram(folder.Path(), kProgram, {"-dc", save}, {});
    // gzip writes everything, then fails on the CRC-32; ours warns of it.
    EXPECT_EQ(gzip.exitCode, 1);
    EXPECT_NE(gzip.err.find("crc error"), std::string::npos) << gzip.err;
    EXPECT_EQ(ours.exitCode, 2) << ours.err;
    EXPECT_EQ(ours.out.size(), GetParam().unpackedBytes);
    EXPECT_TRUE(ours.out == gzip.out);
}

INSTANTIATE_TEST_SUITE_P(Saves, AgainstDebianGzip, ::testing::ValuesIn(testing::ListedRealSaves()),
                         [](const auto& info) { return testing::TestNameOf(info.param.file); });

TEST(UnpackScript, ShipsWithCrLfLinesAndDeletesItselfLast) {
    const Bytes script = testing::ReadBytes(fs::path(MORVASKET_BIN_DIR) / "asc2bat.tmp");
    const std::string text(script.begin(), script.end());
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(text.ends_with("\r\n"));
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ASSERT_GT(at, 0u);
        EXPECT_EQ(text[at - 1], '\r') << "bare LF at byte " << at;
    }
    const auto lastLineStart = text.rfind("\r\n", text.size() - 3);
    const std::string lastLine = text.substr(lastLineStart + 2, text.size() - lastLineStart - 4);
    // Its very last act is deleting itself (the Wine tests watch it happen).
    EXPECT_EQ(lastLine.rfind("del \"%self%\"", 0), 0u) << lastLine;
    EXPECT_NE(text.find("set \"self=%~f0\""), std::string::npos);
    EXPECT_NE(text.find("%~dp0"), std::string::npos);
}

}  // namespace
}  // namespace morvasket::gzip

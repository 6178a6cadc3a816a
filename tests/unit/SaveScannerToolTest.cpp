// morvasket-scan from outside: the real saves as the game wrote them (copied
// to a temp folder), unpacked data, and the messages and exit codes for a file
// that cannot be opened and for corrupt gzip data.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "SaveScannerTestSupport.h"
#include "ScanToolTestSupport.h"

namespace morvasket {
namespace {

using testing::Bytes;
using testing::Quoted;
using testing::ReadText;
using testing::RunTool;
using testing::SaveLayout;
using testing::TempFolder;

Bytes ReadBytes(const std::string& path) {
    const auto text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

std::string CopyOfRealSave(const TempFolder& folder, const std::string& name) {
    const auto copy = folder.File(name);
    std::filesystem::copy_file(std::string(MORVASKET_FIXTURES_DIR) + "/real-saves/" + name, copy);
    return copy;
}

struct RealSave {
    const char* file;
    const char* extension;
    const char* core;
};

class ToolOnRealSaves : public ::testing::TestWithParam<RealSave> {};

// podolinskye_NEWGAME1.GM2, worked out by hand from the unpacked data: "CK@"
// at 1171 is first wholly inside the window at 950; its player byte at 1225 is
// 0x01, player 2. The next window starts at 1205; the date marker at 1439639
// lies wholly in the window at 1205 + 50 * 28767 = 1439555. Its bytes at +168,
// +170, +172 are 4, 4, 1: day 4, week 4, month 1, a possible date.
//
// podolinskye_782.GM1: "CK@" at 952 is found in the window at 700; the player
// byte at 1006 is 0x00, player 1. From 955 the window at 269855 holds the date
// marker at 269941, whose bytes at +168, +170, +172 are 2, 5, 2: week 5, no
// possible date. The only run of 16 bytes 0x80 or more followed by 00 08 ends
// at 270100; 11 bytes later stand 05 00, 02 00, 03 00: day 5, week 2, month 3.
//
// codingdawn_roe.CGM: its header gives major version 16, the older format.
// The only 00 08 with 128 owner bytes before it and a possible date 11 bytes
// after it stands at 354898; there 01 00, 01 00, 01 00: month 1, week 1, day 1.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ToolOnRealSaves,
    ::testing::Values(RealSave{"podolinskye_NEWGAME1.GM2", ".GM2", "144 [2].GM2"},
                      RealSave{"podolinskye_782.GM1", ".GM1", "325 [1].GM1"},
                      RealSave{"podolinskye_rt.GM1", ".GM1", "213 [3].GM1"},
                      RealSave{"mhoffmann1_244.GM2", ".GM2", "244.GM2"},
                      RealSave{"bbrown_After_the_Amulet_237.CGM", ".CGM", "237.CGM"},
                      RealSave{"codingdawn_AUTOSAVE.GM1", ".GM1", "116.GM1"},
                      RealSave{"codingdawn_roe.CGM", ".CGM", "111.CGM"},
                      RealSave{"justguest_AUTOSAVE.GM1", ".GM1", "216.GM1"},
                      RealSave{"justguest_hotseat2.GM2", ".GM2", "314.GM2"},
                      RealSave{"justguest_save_1.CGM", ".CGM", "231.CGM"}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST_P(ToolOnRealSaves, PrintsTheNameCore) {
    TempFolder folder;
    const auto copy = CopyOfRealSave(folder, GetParam().file);
    const auto run = RunTool(folder, Quoted(copy) + " " + GetParam().extension);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(GetParam().core) + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(ScanTool, TakesTheExtensionAsGivenOrFromTheFileName) {
    TempFolder folder;
    const auto copy = CopyOfRealSave(folder, "podolinskye_rt.GM1");
    EXPECT_EQ(RunTool(folder, Quoted(copy)).out, "213 [3].GM1\n");
    EXPECT_EQ(RunTool(folder, Quoted(copy) + " .sav").out, "213 [3].sav\n");
    EXPECT_EQ(RunTool(folder, Quoted(copy) + " ''").out, "213 [3]\n");
}

TEST(ScanTool, ScansUnpackedDataAsItIs) {
    TempFolder folder;
    const auto layout = SaveLayout().PlayerMarker(100, 2).DateMarker(400, 1, 2, 3);
    const auto path = folder.Write("temp.gm", layout.Build(1000));
    const auto run = RunTool(folder, Quoted(path) + " .sav");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "321 [3].sav\n");
}

TEST(ScanTool, AFileThatCannotBeOpenedGivesTheFileOpenMessage) {
    TempFolder folder;
    const auto missing = folder.File("AUTOSAVE.GM1");
    const auto run = RunTool(folder, Quoted(missing) + " .GM1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Cannot open file \"" + missing + "\". " + std::strerror(ENOENT) + "\n");
}

TEST(ScanTool, AFolderIsNoFileToScan) {
    TempFolder folder;
    const auto inner = folder.File("saves.GM1");
    std::filesystem::create_directory(inner);
    const auto run = RunTool(folder, Quoted(inner));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot open file \"" + inner + "\". " + std::strerror(EISDIR) + "\n");
}

TEST(ScanTool, CorruptGzipDataIsReported) {
    TempFolder folder;
    const auto save = ReadBytes(std::string(MORVASKET_FIXTURES_DIR) + "/real-saves/justguest_save_1.CGM");
    ASSERT_GT(save.size(), 1000u);
    Bytes truncated(save.begin(), save.begin() + static_cast<std::ptrdiff_t>(save.size() / 2));
    Bytes damaged = save;
    for (std::size_t i = 100; i < 400; ++i) {
        damaged[i] = static_cast<unsigned char>(damaged[i] ^ 0x5A);
    }
    for (const auto& [name, data] : {std::pair{"truncated.CGM", truncated}, std::pair{"damaged.CGM", damaged},
                                     std::pair{"magic-only.CGM", Bytes{0x1F, 0x8B}}}) {
        const auto path = folder.Write(name, data);
        const auto run = RunTool(folder, Quoted(path));
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.err.rfind("Corrupt gzip file \"" + path + "\": ", 0), 0u) << name << ": " << run.err;
    }
}

TEST(ScanTool, WrongArgumentsShowTheUsage) {
    TempFolder folder;
    const auto run = RunTool(folder, "");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("usage: morvasket-scan FILE [EXT]\n", 0), 0u);
}

}  // namespace
}  // namespace morvasket

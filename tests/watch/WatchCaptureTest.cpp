// The watcher's capture of real saves: the stored name and bytes, packed and
// unpacked; a save that cannot be unpacked, and the restart that sets it
// aside; and a folder that Morvasket for Windows worked in before.
#include <gtest/gtest.h>

#include <regex>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

// Runs the morvasket-watch program as a child process on a temporary folder and checks the files
// it leaves, the text it prints and its exit status. A capture test puts a save at Source(),
// starts a WatchProcess on that path, waits until the stored name appears on its output, stops it,
// and only then compares. Stopping sooner could end the watcher before the save is stored. The
// table of SaveCase values drives one parameterized test, and the other tests use the same fixture
// directly for leftovers of earlier runs, bad arguments and informational options.
struct SaveCase {
    const char* fixture;
    const char* storedName;  // with the prefix "Game" and the source AUTOSAVE.GM1
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a case
// would be shown as the raw bytes of its two pointers, which say nothing about the fixture.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.fixture; }

class WatchCapture : public ::testing::Test {
protected:
    TempFolder saves;
    // Kept apart from `saves` because the tests compare the full contents of that folder: the
    // watcher's log, written below this one, would count there as an unexpected file.
    TempFolder logs;
    fs::path Source() const { return saves / "AUTOSAVE.GM1"; }

    void Put(const std::string& data) { PutWhole(Source(), data, logs.Path()); }

    // Stops the watcher as a user does and checks that it ended well.
    static void Stop(WatchProcess& watcher) {
        watcher.Signal(SIGTERM);
        // Waiting for the exit also means that Out() and Err() are complete when the caller
        // compares them. EXPECT rather than ASSERT lets the caller go on to its own checks after a
        // bad status.
        EXPECT_EQ(watcher.WaitForExit(), 0) << watcher.Err();
    }
};

// WatchCapture is already a ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class WatchCaptureSaves : public WatchCapture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(WatchCaptureSaves, StoresThePackedSaveUnderItsName) {
    const std::string packed = ReadFile(RealSave(GetParam().fixture));
    Put(packed);
    WatchProcess watcher({kTestPeriod, "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForOut(GetParam().storedName)) << watcher.Err();
    Stop(watcher);

    // Comparing the whole map also proves that AUTOSAVE.GM1 is gone and that no working file such
    // as "temp.gz" stays behind.
    const std::map<std::string, std::string> expected{{GetParam().storedName, packed}};
    EXPECT_EQ(Contents(saves.Path()), expected) << "the stored save alone, as the game wrote it";
    // Stored names hold characters that a regex reads as syntax, so each bracket and dot gets a
    // backslash: "Game 325 [1].GM1" becomes "Game 325 \[1\]\.GM1". Unescaped, "[1]" would match a
    // bare "1".
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  )" + std::regex_replace(GetParam().storedName, std::regex(R"([\[\].])"), R"(\$&)") + "\n");
    // regex_match must cover the entire output, so a second line, as from a save stored twice,
    // fails here.
    EXPECT_TRUE(std::regex_match(watcher.Out(), line)) << watcher.Out();
    EXPECT_EQ(watcher.Err(), "morvasket-watch: capture ended: stopped by SIGTERM\n");
}

// The stored extension follows Source() and not the fixture: codingdawn_roe.CGM is put in place as
// AUTOSAVE.GM1 and so is stored as "Game 111.GM1".
INSTANTIATE_TEST_SUITE_P(RealSaves, WatchCaptureSaves,
                         ::testing::Values(SaveCase{"podolinskye_782.GM1", "Game 325 [1].GM1"},
                                           SaveCase{"podolinskye_NEWGAME1.GM2", "Game 144 [2].GM1"},
                                           SaveCase{"justguest_hotseat2.GM2", "Game 314.GM1"},
                                           SaveCase{"codingdawn_roe.CGM", "Game 111.GM1"}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must be unique: "podolinskye_782.GM1" gives
                             // "podolinskye_782_GM1". Two fixtures that differ only in punctuation
                             // would clash.
                             return std::regex_replace(info.param.fixture, std::regex("[^A-Za-z0-9]"), "_");
                         });

TEST_F(WatchCapture, StoresTheUnpackedSaveWithUnpack) {
    const std::string packed = ReadFile(RealSave("podolinskye_782.GM1"));
    Put(packed);
    WatchProcess watcher({kTestPeriod, "-u", "--prefix=Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForOut("Game 325 [1].GM1")) << watcher.Err();
    Stop(watcher);

    const auto contents = Contents(saves.Path());
    // Stops the test here if the name is wrong, since contents.at() below would throw for a
    // missing key.
    ASSERT_EQ(Names(saves.Path()), std::vector<std::string>{"Game 325 [1].GM1"});
    const std::string& stored = contents.at("Game 325 [1].GM1");
    // The fixed size and the first five bytes do not depend on the Unpacked() helper, so an error
    // shared by the helper and the watcher would still show.
    EXPECT_EQ(stored.size(), 3068496u) << "the unpacked size the save's trailer gives";
    EXPECT_EQ(stored.substr(0, 5), "H3SVG");
    EXPECT_EQ(stored, Unpacked(packed));
}

TEST_F(WatchCapture, ASaveWrittenUnpackedIsStoredAsItIs) {
    const std::string plain = Unpacked(ReadFile(RealSave("justguest_AUTOSAVE.GM1")));
    Put(plain);
    WatchProcess watcher({kTestPeriod, "--unpack", "-p", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForOut("Game 216.GM1")) << watcher.Err();
    Stop(watcher);
    EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{{"Game 216.GM1", plain}}));
}

TEST_F(WatchCapture, TheDefaultPrefixIsTheSaveFilesOwnName) {
    Put(ReadFile(RealSave("podolinskye_782.GM1")));
    // A relative SAVE_FILE is taken from the working folder the watcher starts in.
    const fs::path here = fs::current_path();
    fs::current_path(saves.Path());
    WatchProcess watcher({kTestPeriod, "AUTOSAVE.GM1"}, logs.Path());
    // The child has its working folder from the moment it starts, so the test's own is put back at
    // once. It must come before the ASSERT, whose early return would leave later tests of this
    // process in a folder that is about to be removed.
    fs::current_path(here);
    ASSERT_TRUE(watcher.WaitForOut("AUTOSAVE 325 [1].GM1")) << watcher.Err();
    Stop(watcher);
    EXPECT_EQ(Names(saves.Path()), std::vector<std::string>{"AUTOSAVE 325 [1].GM1"});
}

// The save cannot be unpacked: the watcher says why and where the save stays,
// ends with status 1, and the save stays in "temp.gz". Started again, it sets
// that save aside before it stores the next one, and says so in its log too.
TEST_F(WatchCapture, ASaveThatCannotBeUnpackedIsKeptAndSetAsideByTheNextRun) {
    const std::string damaged = DamagedSave("codingdawn_roe.CGM");
    Put(damaged);
    {
        WatchProcess watcher({kTestPeriod, "--prefix", "Game", Source().string()}, logs.Path());
        // The watcher has to end by itself here, without a signal; Stop() would not do, as it
        // expects status 0.
        ASSERT_EQ(watcher.WaitForExit(), 1) << watcher.Err();
        const std::string folder = saves.Path().string() + "/";
        EXPECT_EQ(watcher.Err(), "morvasket-watch: Cannot unpack the save \"" + folder +
                                     "temp.gz\": its data is damaged or cut short (invalid compressed data: invalid block type). The save "
                                     "stays in \"" + folder + "temp.gz\".\n"
                                     "morvasket-watch: capture ended: a save was not stored (see above)\n");
        EXPECT_EQ(watcher.Out(), "");
        // The source name is free again and the damaged bytes are unchanged, which is the state
        // the second run starts from.
        EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{{"temp.gz", damaged}}));
    }

    const std::string next = ReadFile(RealSave("podolinskye_782.GM1"));
    Put(next);
    WatchProcess watcher({kTestPeriod, "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForOut("Game 325 [1].GM1")) << watcher.Err();
    Stop(watcher);
    EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{
                                          {"Game 325 [1].GM1", next}, {"Morvasket unstored save 1.GM1", damaged}}));
    const std::string folder = saves.Path().string() + "/";
    const std::string setAside = "the unstored save \"" + folder + "temp.gz\" that an earlier capture left is kept as \"" +
                                 folder + "Morvasket unstored save 1.GM1\"\n";
    EXPECT_EQ(watcher.Err(), "morvasket-watch: " + setAside + "morvasket-watch: capture ended: stopped by SIGTERM\n");
    // The log puts its own lead-in, ending in "] ", before the message in place of the program
    // name, so the text is searched for without "morvasket-watch: ".
    EXPECT_NE(ReadFile(logs / "state/morvasket/watch.log").find("] " + setAside), std::string::npos);
}

// What Morvasket for Windows leaves in a folder when it is stopped in the
// middle of a capture: its moved save, the script's unpacked file and
// scratch, its companions' copies, and an unstored save from before.
TEST_F(WatchCapture, TakesOverWhatMorvasketForWindowsLeft) {
    const std::string left = ReadFile(RealSave("justguest_AUTOSAVE.GM1"));
    const std::string earlier = ReadFile(RealSave("codingdawn_AUTOSAVE.GM1"));
    WriteFile(saves / "temp.gz", left);
    // The same save as "temp.gz", only unpacked, so it is expected to vanish, not to be set aside
    // a second time.
    WriteFile(saves / "temp.gm", Unpacked(left));
    WriteFile(saves / "temp.gzp", Unpacked(left).substr(0, 1000));
    WriteFile(saves / "gzip.exe", "MZ companion");
    WriteFile(saves / "unpack.bat", "@echo off\r\n");
    // Takes number 1, so the save left in "temp.gz" must get number 2 and this file must keep its
    // bytes.
    WriteFile(saves / "Morvasket unstored save 1.GM1", earlier);
    const std::string save = ReadFile(RealSave("podolinskye_rt.GM1"));
    Put(save);

    WatchProcess watcher({kTestPeriod, "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForOut("Game 213 [3].GM1")) << watcher.Err();
    Stop(watcher);
    EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{
                                          {"Game 213 [3].GM1", save},
                                          {"Morvasket unstored save 1.GM1", earlier},
                                          {"Morvasket unstored save 2.GM1", left},
                                          {"gzip.exe", "MZ companion"},
                                          {"unpack.bat", "@echo off\r\n"}}));
}

TEST_F(WatchCapture, AnUnpackedSaveLeftAloneIsSetAsideUnpacked) {
    const std::string left = Unpacked(ReadFile(RealSave("justguest_AUTOSAVE.GM1")));
    // With no "temp.gz" beside it, this is the only copy of the save, so it has to be kept, under
    // a name that marks it as unpacked.
    WriteFile(saves / "temp.gm", left);
    const std::string save = ReadFile(RealSave("podolinskye_rt.GM1"));
    Put(save);

    WatchProcess watcher({kTestPeriod, "--unpack", "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForOut("Game 213 [3].GM1")) << watcher.Err();
    Stop(watcher);
    EXPECT_EQ(Contents(saves.Path()), (std::map<std::string, std::string>{
                                          {"Game 213 [3].GM1", Unpacked(save)},
                                          {"Morvasket unstored save 1 (unpacked).GM1", left}}));
}

TEST_F(WatchCapture, AMissingFolderOrABadArgumentGetsOneLineAndTheUsage) {
    const struct {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{(saves / "no such folder" / "AUTOSAVE.GM1").string()},
         "morvasket-watch: the folder of SAVE_FILE does not exist: '" + (saves / "no such folder").string() + "'"},
        {{saves.Path().string()}, "morvasket-watch: SAVE_FILE '" + saves.Path().string() + "' is a folder, not a save file"},
        {{"--frobnicate", Source().string()}, "morvasket-watch: unrecognized option '--frobnicate'"},
    };
    for (const auto& c : cases) {
        WatchProcess watcher(c.args, logs.Path());
        EXPECT_EQ(watcher.WaitForExit(), 2);
        const std::string err = watcher.Err();
        EXPECT_EQ(err, c.firstLine + "\n"
                       "Usage: morvasket-watch [OPTION]... SAVE_FILE [-- GAME_COMMAND [ARG]...]\n"
                       "       morvasket-watch --find [FOLDER]...\n"
                       "Try 'morvasket-watch --help' for more information.\n");
        EXPECT_EQ(watcher.Out(), "");
    }
    // None of the refused command lines may leave a file, nor create the missing folder it was
    // given.
    EXPECT_TRUE(Names(saves.Path()).empty());
}

TEST_F(WatchCapture, HelpAndVersionGoToStandardOutput) {
    WatchProcess help({"--help"}, logs.Path());
    EXPECT_EQ(help.WaitForExit(), 0);
    EXPECT_NE(help.Out().find("Exit status:"), std::string::npos);
    WatchProcess version({"--version"}, logs.Path());
    EXPECT_EQ(version.WaitForExit(), 0);
    // rfind with position 0 can match only at the very start, so this checks the first line and
    // leaves the text after it open. MORVASKET_VERSION has to be a string literal to join its
    // neighbours.
    EXPECT_EQ(version.Out().rfind("morvasket-watch " MORVASKET_VERSION "\n", 0), 0u) << version.Out();
}

}  // namespace
}  // namespace morvasket::watchtest

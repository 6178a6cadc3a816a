// Start refuses a capture that would halt at the first save: each refusal's
// message, capture left off with nothing touched, the edges of the name's
// length, and what passes (an unpack in process needs no companions, Stop is
// never refused).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CaptureCycleFixture.h"
#include "engine/CaptureStartChecks.h"
#include "support/RefusalTexts.h"

namespace morvasket::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::Contains;
using ::testing::StartsWith;

class CaptureStartChecksTest : public CaptureCycleFixture {
protected:
    // Start is refused with `message`: capture stays off, and nothing but
    // questions reached the system or the window.
    void ExpectRefused(const std::string& message) {
        window.log.clear();
        EXPECT_EQ(ErrorMessageOf<CaptureStartError>([&] { cycle.StartClick(); }), message);
        EXPECT_EQ(cycle.State(), CaptureState::Stopped);
        EXPECT_FALSE(window.captureTimerOn);
        EXPECT_EQ(window.startCaption, "Start");
        EXPECT_TRUE(window.startEnabled);
        for (const std::string& line : window.log) {
            EXPECT_TRUE(line.rfind("exists: ", 0) == 0 || line.rfind("folder exists: ", 0) == 0) << line;
        }
        EXPECT_EQ(system.ContentOf(kSource), save);
    }

    void ExpectStarted() {
        EXPECT_NO_THROW(cycle.StartClick());
        EXPECT_EQ(cycle.State(), CaptureState::Watching);
        EXPECT_EQ(window.startCaption, "Stop");
    }
};

// Each fault, set up on the fixture's working capture, and its message.
struct Refusal {
    const char* name;
    std::function<void(RecordingWindow&, FakeSystem&)> setUp;
    std::function<std::string()> message;
};

class CaptureStartRefusalTest : public CaptureStartChecksTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CaptureStartRefusalTest, RefusesAndLeavesCaptureOff) {
    GetParam().setUp(window, system);
    ExpectRefused(GetParam().message());
}

// The fixture's source, "C:\Games\Heroes3\games\AUTOSAVE.GM1".
const std::string kSourceOfTheFixture = "C:\\Games\\Heroes3\\games\\AUTOSAVE.GM1";

const std::string kLostFolder = "C:\\Gry\\L\xF3" "dz\\";  // "C:\Gry\Łódź\" as code page 1252 gives it

Refusal PrefixWith(const char* name, const std::string& prefix) {
    return {name, [prefix](RecordingWindow& w, FakeSystem&) { w.prefix = prefix; },
            [prefix] { return BadPrefixMessage(prefix); }};
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CaptureStartRefusalTest,
    ::testing::Values(
        Refusal{"NetworkFolder",
                [](RecordingWindow& w, FakeSystem&) { w.sourcePath = "\\\\server\\games\\AUTOSAVE.GM1"; },
                [] { return NetworkMessage("\\\\server\\games\\AUTOSAVE.GM1"); }},
        // The best-fit case: the dialog gave a folder that was never there.
        Refusal{"FolderThatIsNotThere",
                [](RecordingWindow& w, FakeSystem&) { w.sourcePath = kLostFolder + "AUTOSAVE.GM1"; },
                [] { return MissingFolderMessage(kLostFolder); }},
        PrefixWith("PrefixWithQuestionMark", "Game?"), PrefixWith("PrefixWithBackslash", "a\\b"),
        PrefixWith("PrefixWithSlash", "x/../temp.gz"), PrefixWith("PrefixWithColon", "C:"),
        PrefixWith("PrefixWithStar", "*"), PrefixWith("PrefixWithQuote", "\"Game\""),
        PrefixWith("PrefixWithAngles", "<Game>"), PrefixWith("PrefixWithBar", "a|b"),
        PrefixWith("PrefixWithTab", "Game\t1"),
        // A source without an extension: a save with no date and no player
        // would take the prefix and a blank alone, which Windows reads
        // without the blank (and without trailing dots).
        Refusal{"PrefixGivingAWorkFileName",
                [](RecordingWindow& w, FakeSystem& s) {
                    s.PutFile("C:\\Games\\Heroes3\\games\\SAVE", "save");
                    w.sourcePath = "C:\\Games\\Heroes3\\games\\SAVE";
                    w.prefix = "temp.gm.";
                },
                [] {
                    return std::string("Cannot start capture: with the prefix \"temp.gm.\", a save whose date cannot "
                                       "be read would be stored as \"temp.gm. \", the name of a work file of the "
                                       "capture. Type another prefix, then start the capture again.");
                }},
        // Capture would watch nothing and seem to work.
        Refusal{"NoSourceFile", [](RecordingWindow& w, FakeSystem&) { w.sourcePath = ""; },
                [] { return NoSourceFileMessage(); }},
        Refusal{"SymbolicLink",
                [](RecordingWindow&, FakeSystem& s) { s.symbolicLinks.insert(kSourceOfTheFixture); },
                [] { return SymbolicLinkMessage(kSourceOfTheFixture); }},
        Refusal{"GzipCompanionMissing",
                [](RecordingWindow&, FakeSystem& s) {
                    s.RemoveFile("C:\\Program Files\\Morvasket\\asc2exe.tmp");
                },
                [] { return MissingFileMessage("C:\\Program Files\\Morvasket\\asc2exe.tmp"); }},
        Refusal{"ScriptCompanionMissing",
                [](RecordingWindow&, FakeSystem& s) {
                    s.RemoveFile("C:\\Program Files\\Morvasket\\asc2bat.tmp");
                },
                [] { return MissingFileMessage("C:\\Program Files\\Morvasket\\asc2bat.tmp"); }},
        // The folder's path alone leaves no room for a stored save's name.
        Refusal{"FolderPathTooLong",
                [](RecordingWindow& w, FakeSystem& s) {
                    const std::string folder = "C:\\" + std::string(200, 'f');
                    s.PutFolder(folder);
                    w.sourcePath = folder + "\\AUTOSAVE.GM1";
                },
                [] { return LongPathMessage("C:\\" + std::string(200, 'f') + "\\AUTOSAVE.GM1"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The room for the prefix: "C:\Games\Heroes3\games\" has 23 characters, and
// a stored name adds a blank, 57 characters of name core at most and ".GM1":
// 259 - 23 - 62 leaves 174 under Windows' path limit.
TEST_F(CaptureStartChecksTest, PrefixMayFillThePathLimitToTheLastCharacter) {
    window.prefix = std::string(175, 'p');
    ExpectRefused(LongPrefixMessage(window.prefix, 175, 174, kFolder));
    window.prefix = std::string(174, 'p');
    ExpectStarted();
}

// Where paths may be long (Linux), the name's own limit of 255 binds: 255 - 62.
TEST_F(CaptureStartChecksTest, PrefixMayFillTheNameLimitToTheLastCharacter) {
    system.longestPath = 4095;
    window.prefix = std::string(194, 'p');
    ExpectRefused(LongPrefixMessage(window.prefix, 194, 193, kFolder));
    window.prefix = std::string(193, 'p');
    ExpectStarted();
}

// A code page with double-byte characters: 0x81 starts one, and its second
// byte may be "\", which is then no separator and no forbidden character.
class LeadByte81 final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override { return byte == 0x81; }
};

TEST_F(CaptureStartChecksTest, DoubleByteCharactersCountOnceAndTheirSecondByteIsNoSeparator) {
    LeadByte81 codePage;
    CompanionUnpacker dbcsUnpacker(window, system, codePage);
    CaptureCycle dbcsCycle(window, system, system, dbcsUnpacker, codePage);
    std::string prefix;
    for (int i = 0; i < 174; ++i) {
        prefix += "\x81\\";
    }
    window.prefix = prefix;
    EXPECT_NO_THROW(dbcsCycle.StartClick()) << "174 characters in 348 bytes fit";
    EXPECT_EQ(dbcsCycle.State(), CaptureState::Watching);

    dbcsCycle.StartClick();
    window.prefix = prefix + "\x81\\";
    EXPECT_EQ(ErrorMessageOf<CaptureStartError>([&] { dbcsCycle.StartClick(); }),
              LongPrefixMessage(window.prefix, 175, 174, kFolder));
}

TEST_F(CaptureStartChecksTest, ASourceInTheCurrentFolderIsNotRefused) {
    window.sourcePath = "AUTOSAVE.GM1";
    window.log.clear();
    ExpectStarted();
    EXPECT_THAT(window.log, Not(Contains(StartsWith("folder exists: "))));
    EXPECT_THAT(system.fileNameLimitsAsked, ElementsAre("")) << "the name's limit of the current folder";
}

// The name's limit is the save folder's own: eCryptfs, for one, allows 143
// bytes where Linux allows 255, and leaves 143 - 62 for the prefix.
TEST_F(CaptureStartChecksTest, TheNamesLimitIsAskedOfTheSaveFolder) {
    system.longestPath = 4095;
    system.fileNameLimits[kFolder] = 143;
    window.prefix = std::string(82, 'p');
    ExpectRefused(LongPrefixMessage(window.prefix, 82, 81, kFolder));
    EXPECT_THAT(system.fileNameLimitsAsked, ElementsAre(kFolder));
    window.prefix = std::string(81, 'p');
    ExpectStarted();
}

// Checked first, a network folder is never asked after: it may be a server
// that does not answer.
TEST_F(CaptureStartChecksTest, ANetworkFolderIsNotAskedAfter) {
    window.sourcePath = "\\\\server\\games\\AUTOSAVE.GM1";
    ExpectRefused(NetworkMessage(window.sourcePath));
    EXPECT_TRUE(window.log.empty());
}

// With an extension, no stored name can be a work file's, whatever the prefix.
TEST_F(CaptureStartChecksTest, AWorkFileNameAsPrefixIsNoMatterForASourceWithAnExtension) {
    window.prefix = "temp.gz";
    ExpectStarted();
}

TEST_F(CaptureStartChecksTest, StopIsNeverRefused) {
    cycle.StartClick();
    window.prefix = "Game?";
    system.RemoveFile("C:\\Program Files\\Morvasket\\asc2bat.tmp");
    window.log.clear();
    EXPECT_NO_THROW(cycle.StartClick());
    EXPECT_EQ(cycle.State(), CaptureState::Stopped);
    EXPECT_THAT(window.log, ElementsAre("timer: off", "caption: Start"));
}

TEST_F(CaptureStartChecksTest, OnceMendedTheCaptureStartsAndStoresASave) {
    window.prefix = "Game?";
    ExpectRefused(BadPrefixMessage("Game?"));
    window.prefix = "Game";
    ExpectStarted();
    Tick();
    Tick();
    EXPECT_EQ(window.lastSave, kArchiveName);
}

// An unpack in the program's own process (the Linux watcher's) needs no
// companions and works in any folder.
class InProcessStandIn final : public SaveUnpacker {
public:
    void Unpack(const std::string&) override {}
};

TEST_F(CaptureStartChecksTest, AnUnpackInProcessNeedsNoCompanions) {
    InProcessStandIn inProcess;
    CaptureCycle watcherCycle(window, system, system, inProcess, DefaultCodePage());
    system.RemoveFile("C:\\Program Files\\Morvasket\\asc2exe.tmp");
    system.RemoveFile("C:\\Program Files\\Morvasket\\asc2bat.tmp");
    system.PutFolder("\\\\server\\games");
    window.sourcePath = "\\\\server\\games\\AUTOSAVE.GM1";
    EXPECT_NO_THROW(watcherCycle.StartClick());
    EXPECT_EQ(watcherCycle.State(), CaptureState::Watching);

    // The folder and the prefix are its concern as much as the companions'.
    watcherCycle.StartClick();
    window.prefix = "a:b";
    EXPECT_EQ(ErrorMessageOf<CaptureStartError>([&] { watcherCycle.StartClick(); }), BadPrefixMessage("a:b"));
}

}  // namespace
}  // namespace morvasket::testing

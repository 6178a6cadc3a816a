// The start with Windows: the Run value's command, the program a command
// names, the comparison of paths, and the value read, written and removed
// through an in-memory store, refusals included.
#include <gtest/gtest.h>

#include <string>

#include "fakes/FakeRegistry.h"
#include "fakes/RecordingWindow.h"
#include "platform/Errors.h"
#include "settings/StartWithWindows.h"

namespace morvasket {
namespace {

using testing::FakeRegistry;
using testing::RecordingWindow;

// Tests the text functions behind the start with Windows, then the switch that uses them. One
// function builds the command, one takes the program's path out of a command, and one decides
// whether two spellings mean the same file. The fixture joins them: it puts commands into a fake
// registry, lets the fake window supply the running program's path, and asks StartWithWindows
// whether it is on or tells it to change. For refusals the fake is told to deny writes, and the
// error's text is compared.
constexpr char kProgram[] = "C:\\Program Files\\Morvasket\\morvasket.exe";

TEST(RunCommand, QuotesTheProgramAndAsksForTheTrayAndCapture) {
    EXPECT_EQ(RunCommand(kProgram), "\"C:\\Program Files\\Morvasket\\morvasket.exe\" /tray /capture");
}

struct CommandCase {
    const char* command;
    const char* program;
};

class ProgramOfCommandCases : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ProgramOfCommandCases, FindsTheProgramAsWindowsReadsTheCommand) {
    EXPECT_EQ(ProgramOfCommand(GetParam().command), GetParam().program);
}

// Leading blanks are skipped. A quote that never closes takes everything up to the end, so "
// /tray" stays part of the path. Without an ".exe", as in "start.cmd /tray", the program ends at
// the first blank. An empty or blank command gives an empty program, not an error.
INSTANTIATE_TEST_SUITE_P(
    Commands, ProgramOfCommandCases,
    ::testing::Values(
        CommandCase{"\"C:\\Program Files\\Morvasket\\morvasket.exe\" /tray /capture",
                    "C:\\Program Files\\Morvasket\\morvasket.exe"},
        CommandCase{"  \"C:\\Games\\morvasket.exe\"", "C:\\Games\\morvasket.exe"},
        CommandCase{"\"C:\\unclosed quote\\morvasket.exe /tray", "C:\\unclosed quote\\morvasket.exe /tray"},
        // Unquoted with blanks: up to the ".exe" that ends at a blank, in any letter case.
        CommandCase{"C:\\Program Files\\Morvasket\\MORVASKET.EXE /tray", "C:\\Program Files\\Morvasket\\MORVASKET.EXE"},
        // The first candidate, as Windows tries it first.
        CommandCase{"C:\\my.exe files\\morvasket.exe", "C:\\my.exe"},
        CommandCase{"C:\\Tools\\start.cmd /tray", "C:\\Tools\\start.cmd"},
        CommandCase{"", ""}, CommandCase{"   ", ""}));

struct PathCase {
    const char* a;
    const char* b;
    bool same;
};

class SamePathCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(SamePathCases, ComparesAsWindowsNamesFiles) {
    EXPECT_EQ(SamePath(GetParam().a, GetParam().b, DefaultCodePage()), GetParam().same)
        << GetParam().a << " and " << GetParam().b;
}

// Letter case, the direction of slashes, doubled separators and "." or ".." steps make no
// difference, and a ".." at the root is dropped: "C:\..\morvasket.exe" is "C:\morvasket.exe". The
// two separators that open a network path are the exception to the joining of doubled ones, so
// "\\server" and "\server" differ.
INSTANTIATE_TEST_SUITE_P(
    Paths, SamePathCases,
    ::testing::Values(PathCase{kProgram, kProgram, true},
                      PathCase{kProgram, "c:\\program files\\MORVASKET\\Morvasket.EXE", true},
                      PathCase{kProgram, "C:/Program Files/Morvasket/morvasket.exe", true},
                      PathCase{kProgram, "C:\\Program Files\\\\Morvasket\\.\\morvasket.exe", true},
                      PathCase{kProgram, "C:\\Program Files\\Other\\..\\Morvasket\\morvasket.exe", true},
                      PathCase{kProgram, "D:\\Program Files\\Morvasket\\morvasket.exe", false},
                      PathCase{kProgram, "C:\\Program Files\\Morvasket (2)\\morvasket.exe", false},
                      PathCase{kProgram, "C:\\Program Files\\Morvasket\\morvasket.exe.bak", false},
                      PathCase{"C:\\..\\morvasket.exe", "C:\\morvasket.exe", true},
                      PathCase{"\\\\server\\share\\morvasket.exe", "\\server\\share\\morvasket.exe", false},
                      PathCase{"\\\\SERVER\\share\\morvasket.exe", "//server/share/morvasket.exe", true}));

// A code page whose byte 0x81 starts a double-byte character: its trail byte
// "\" is no separator, and neither byte changes case.
class LeadByte81 final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override { return byte == 0x81; }
};

TEST(SamePathDoubleByte, ATrailByteThatLooksLikeASeparatorIsNone) {
    const LeadByte81 codePage;
    EXPECT_TRUE(SamePath("C:\\a\x81\\b\\m.exe", "c:\\A\x81\\B\\M.EXE", codePage));
    // Bytes 81 5C form one character, so the second path has a real separator after it and one
    // folder more than the first. Were 5C taken for a separator, the two in a row would count as
    // one and the paths would wrongly match.
    EXPECT_FALSE(SamePath("C:\\a\x81\\b\\m.exe", "C:\\a\x81\\\\b\\m.exe", codePage));
}

class StartWithWindowsValue : public ::testing::Test {
protected:
    // Runs after startWithWindows has been built from window, so the path set here reaches it only
    // if it is read on use, not copied at construction.
    StartWithWindowsValue() { window.executablePath = kProgram; }

    // SetRun and Run go straight to the fake registry, past StartWithWindows, so what the class
    // reports can be checked against what is really stored.
    void SetRun(const std::string& command) { userRegistry.SetString(kRunKey, kRunValueName, command); }
    std::optional<std::string> Run() const { return userRegistry.StringAt(kRunKey, kRunValueName); }

    FakeRegistry userRegistry;
    RecordingWindow window;
    StartWithWindows startWithWindows{userRegistry, window};
};

TEST_F(StartWithWindowsValue, OffWithoutTheKeyOrTheValue) {
    EXPECT_FALSE(startWithWindows.IsOn());
    userRegistry.SetString(kRunKey, "Other", "\"C:\\Other\\other.exe\"");
    EXPECT_FALSE(startWithWindows.IsOn());
    // Neither a missing key nor a missing value may leave a registry access open on the way out.
    EXPECT_EQ(userRegistry.liveAccesses, 0);
}

TEST_F(StartWithWindowsValue, OnWhenTheValueStartsThisVeryProgramWrittenAnyWay) {
    // Only the program's path decides: the third command is unquoted and lacks /tray, yet counts
    // as on.
    for (const std::string& command :
         {RunCommand(kProgram), std::string("\"c:/program files/morvasket/MORVASKET.exe\""),
          std::string("C:\\Program Files\\Morvasket\\morvasket.exe /capture")}) {
        SetRun(command);
        EXPECT_TRUE(startWithWindows.IsOn()) << command;
    }
}

// Moved or unzipped elsewhere: the value names another copy.
TEST_F(StartWithWindowsValue, OffWhenTheValueNamesAnotherCopyOrNoProgram) {
    // An empty value and a pair of empty quotes both name no program. A bare "morvasket.exe" has
    // no folder, so it does not equal the full path.
    for (const std::string& command : {RunCommand("C:\\Old place\\morvasket.exe"), std::string(""),
                                      std::string("\"\" /tray"), std::string("morvasket.exe /tray /capture")}) {
        SetRun(command);
        EXPECT_FALSE(startWithWindows.IsOn()) << command;
    }
}

TEST_F(StartWithWindowsValue, OffWhenTheValueIsNoText) {
    // A number under the right name must read as off, without an error and without an access left
    // open.
    userRegistry.SetNumber(kRunKey, kRunValueName, 1);
    EXPECT_FALSE(startWithWindows.IsOn());
    EXPECT_EQ(userRegistry.liveAccesses, 0);
}

TEST_F(StartWithWindowsValue, SwitchedOnItWritesThisProgramInPlaceOfAnotherCopy) {
    // The other copy's command sits under the same value name, so switching on replaces it and
    // does not add a second entry.
    SetRun(RunCommand("D:\\Downloads\\morvasket\\morvasket.exe"));
    startWithWindows.Switch(true);
    EXPECT_EQ(Run(), RunCommand(kProgram));
    EXPECT_TRUE(startWithWindows.IsOn());
    EXPECT_EQ(userRegistry.liveAccesses, 0);
}

TEST_F(StartWithWindowsValue, SwitchedOffItRemovesTheValueAndLeavesTheOthers) {
    SetRun(RunCommand(kProgram));
    // A neighbour under the same key, to show that the value is removed and not the key as a
    // whole.
    userRegistry.SetString(kRunKey, "Other", "\"C:\\Other\\other.exe\"");
    startWithWindows.Switch(false);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(userRegistry.StringAt(kRunKey, "Other"), "\"C:\\Other\\other.exe\"");
    EXPECT_FALSE(startWithWindows.IsOn());
    EXPECT_EQ(userRegistry.log.back(), "release");
}

TEST_F(StartWithWindowsValue, SwitchedOffWithoutTheValueIsNoError) {
    // What is asked for already holds, so a missing value, here with its key missing too, is not
    // reported as a failure.
    EXPECT_NO_THROW(startWithWindows.Switch(false));
    EXPECT_EQ(Run(), std::nullopt);
}

// A policy or the key's permissions refuse the change: the message names the
// value, the key and the system's cause, and the value is as it was.
TEST_F(StartWithWindowsValue, ARefusedChangeNamesTheValueTheKeyAndTheCause) {
    userRegistry.denyWrites = true;
    userRegistry.deniedCause = "Access is denied";
    try {
        startWithWindows.Switch(true);
        // FAIL leaves the test by returning, so a change that goes through without an error cannot
        // pass unnoticed.
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "Cannot write the value \"Morvasket\" in "
                     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run, so Morvasket will not "
                     "start with Windows: Access is denied");
    }
    EXPECT_FALSE(startWithWindows.IsOn());

    // Writes are allowed just long enough to put the value in place, then denied again so that the
    // removal meets the refusal. The cause set above still applies.
    userRegistry.denyWrites = false;
    SetRun(RunCommand(kProgram));
    userRegistry.denyWrites = true;
    try {
        startWithWindows.Switch(false);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "Cannot remove the value \"Morvasket\" from "
                     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run, so Morvasket still "
                     "starts with Windows: Access is denied");
    }
    // Reading works while writes are denied, and the value is still there, so the state comes from
    // the registry and not from what was last asked for.
    EXPECT_TRUE(startWithWindows.IsOn()) << "the check mark tells the truth";
    EXPECT_EQ(userRegistry.liveAccesses, 0);
}

TEST_F(StartWithWindowsValue, WithoutTheSystemsCauseTheStoresOwnMessageTells) {
    userRegistry.denyWrites = true;
    // With no cause from the system, the message ends in the store's own error text. The search
    // covers the place where the two parts join, not the whole message.
    userRegistry.deniedCause.clear();
    try {
        startWithWindows.Switch(true);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("start with Windows: Failed to set data for 'Morvasket'"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace morvasket

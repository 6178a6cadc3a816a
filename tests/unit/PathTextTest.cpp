// Folder part and source extension, including a double-byte code page whose
// trail bytes look like separators.
#include <gtest/gtest.h>

#include <utility>

#include "platform/Errors.h"
#include "platform/PathText.h"

namespace morvasket {
namespace {

// The folder keeps its closing separator or drive colon and the extension keeps its dot, so the
// folder joined with the file's name gives the path back.
struct PathCase {
    const char* path;
    const char* folder;
    const char* extension;
};

class PathTextCases : public ::testing::TestWithParam<PathCase> {};

// Both calls go without a code page, so every byte counts as one character here; the double-byte
// reading has its own tests below.
TEST_P(PathTextCases, SplitsAsTheProgramDoes) {
    const auto& c = GetParam();
    EXPECT_EQ(FolderPart(c.path), c.folder);
    EXPECT_EQ(SourceExtension(c.path), c.extension);
}

// The extension starts at the last dot after the folder part: "a.b.c" gives ".c", while the dot in
// "Games.old" belongs to the folder and gives none. A name that ends in a dot yields ".", which is
// not the same as the empty text for no dot at all.
INSTANTIATE_TEST_SUITE_P(Paths, PathTextCases,
                         ::testing::Values(PathCase{"C:\\Games\\AUTOSAVE.GM1", "C:\\Games\\", ".GM1"},
                                           PathCase{"C:\\Games.old\\autosave", "C:\\Games.old\\", ""},
                                           PathCase{"D:save.GM2", "D:", ".GM2"},
                                           PathCase{"plain", "", ""},
                                           PathCase{"", "", ""},
                                           PathCase{"a.b.c", "", ".c"},
                                           PathCase{"C:\\dir\\name.", "C:\\dir\\", "."},
                                           PathCase{"C:\\", "C:\\", ""}));

// A code page in which 0x81 starts a double-byte character.
class LeadByte81 final : public CodePage {
public:
    // One lead byte is enough for the tests: whatever byte follows 0x81 is its trail byte, be it a
    // backslash or a dot.
    bool IsLeadByte(unsigned char byte) const override { return byte == 0x81; }
};

TEST(PathText, TrailBytesAreNeverSeparators) {
    LeadByte81 cp;
    // "\x81\x5c" is one character whose second byte is the code of "\".
    const std::string path = "C:\\x\x81\\y.sav";
    // The backslash after 0x81 is skipped as a trail byte, which leaves the one after "C:" as the
    // last separator.
    EXPECT_EQ(FolderPart(path, cp), "C:\\");
    EXPECT_EQ(SourceExtension(path, cp), ".sav");
    // "\x81." is one character: the dot is no extension start.
    const std::string noExtension = "C:\\game\x81.";
    EXPECT_EQ(SourceExtension(noExtension, cp), "");
    // Read single-byte, the same bytes split differently.
    EXPECT_EQ(FolderPart(path), "C:\\x\x81\\");
    EXPECT_EQ(SourceExtension(noExtension), ".");
}

TEST(PathText, DoubleByteCharactersCountOnce) {
    LeadByte81 cp;
    // The bytes are C, colon, backslash, x, the pair 0x81 0x5C and y: seven bytes, but six
    // characters.
    EXPECT_EQ(CharacterCount("C:\\x\x81\\y", cp), 6u);
    EXPECT_EQ(CharacterCount("C:\\x\x81\\y"), 7u) << "single-byte, every byte is a character";
    EXPECT_EQ(CharacterCount("", cp), 0u);
    // A lead byte at the very end stands alone.
    EXPECT_EQ(CharacterCount("ab\x81", cp), 3u);
}

struct NetworkCase {
    const char* path;
    bool network;
};

class NetworkPathCases : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkPathCases, TwoSeparatorsAtTheStartMakeANetworkPath) {
    EXPECT_EQ(IsNetworkPath(GetParam().path), GetParam().network) << GetParam().path;
}

// Only the first two characters decide, and either slash will do, mixed as well. Two separators at
// the end ("Games\\"), a single one at the start, or a text too short to hold two make no network
// path; a drive letter never does, whatever the drive is mapped to.
INSTANTIATE_TEST_SUITE_P(Paths, NetworkPathCases,
                         ::testing::Values(NetworkCase{"\\\\server\\share\\Games\\", true},
                                           NetworkCase{"//server/share/Games/", true},
                                           NetworkCase{"\\/server\\share\\", true},
                                           NetworkCase{"\\\\?\\UNC\\server\\share\\", true},
                                           NetworkCase{"C:\\Games\\", false},
                                           NetworkCase{"Z:\\mnt\\server\\", false},
                                           NetworkCase{"\\Games\\", false},
                                           NetworkCase{"Games\\\\", false},
                                           NetworkCase{"\\", false},
                                           NetworkCase{"", false}));

struct LostCase {
    const char* path;
    bool lost;
};

class LostInCodePageCases : public ::testing::TestWithParam<LostCase> {};

TEST_P(LostInCodePageCases, AQuestionMarkAnywhereMarksALostCharacter) {
    EXPECT_EQ(LostInCodePage(GetParam().path), GetParam().lost) << GetParam().path;
}

// Windows puts "?" where a character has no place in the code page, and no Windows file name can
// contain one, so a single "?" in the drive, a folder or the name is proof enough.
INSTANTIATE_TEST_SUITE_P(
    Paths, LostInCodePageCases,
    ::testing::Values(LostCase{"C:\\Games\\Heroes3\\Games\\AUTOSAVE.GM1", false}, LostCase{"", false},
                      // Characters of the code page itself stand as they are: Windows-1251
                      // "Игры", Windows-1252 "Spiele Ä", Shift-JIS with a trail byte of "\".
                      LostCase{"C:\\\xC8\xE3\xF0\xFB\\AUTOSAVE.GM1", false},
                      LostCase{"C:\\Spiele \xC4\\a.GM1", false}, LostCase{"C:\\\x83\x5C\\a.GM1", false},
                      LostCase{"C:\\????\\AUTOSAVE.GM1", true}, LostCase{"C:\\Games\\?.GM1", true},
                      LostCase{"?:\\x.GM1", true}, LostCase{"C:\\Games\\save?", true}));

TEST(PathText, RefusalNamesThePathAndWhereItCameFrom) {
    const std::string path = "C:\\???\\morvasket.exe";
    EXPECT_NO_THROW(RefuseLostInCodePage(PathOrigin::ProgramFile, "C:\\Morvasket\\morvasket.exe"));
    for (const auto& [origin, start] :
         {std::pair{PathOrigin::ChosenFile, "Cannot use the chosen file \""},
          std::pair{PathOrigin::RememberedFile, "Cannot use the remembered file \""},
          std::pair{PathOrigin::ProgramFile, "Morvasket cannot reach its companions beside \""}}) {
        // ADD_FAILURE does not end the test, so the remaining origins are still tried when one is
        // not refused.
        try {
            RefuseLostInCodePage(origin, path);
            ADD_FAILURE() << "no refusal for " << start;
        } catch (const LostInCodePageError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can only match at the very start, so this checks
            // the prefix: the origin's wording, then the path unchanged, then the closing quote
            // and colon.
            EXPECT_EQ(message.rfind(std::string(start) + path + "\": ", 0), 0u) << message;
            EXPECT_NE(message.find("\"?\""), std::string::npos) << message;
            EXPECT_EQ(message.back(), '.') << "a whole sentence, shown as it is";
        }
    }
}

// The system's text loses its line break, space and full stop, so that ErrorReportText can add a
// single full stop later; Path() still gives the bare path.
TEST(Errors, FileOpenMessageTrimsTheSystemText) {
    FileOpenError e("C:\\s\\temp.gm", "The system cannot find the file specified. \r\n");
    EXPECT_STREQ(e.what(), "Cannot open file \"C:\\s\\temp.gm\". The system cannot find the file specified");
    EXPECT_EQ(e.Path(), "C:\\s\\temp.gm");
}

// The last character's code is compared with that of ".", 0x2E: "d" (0x64) and "/" (0x2F, just one
// above) get a full stop, "'" (0x27) and "." itself do not. An empty text has no last character
// and stays empty.
TEST(Errors, ReportAddsAFullStopOnlyAfterCharactersAboveIt) {
    EXPECT_EQ(ErrorReportText("Failed to set data for 'MorvasketLastName'"),
              "Failed to set data for 'MorvasketLastName'");  // "'" is below "."
    EXPECT_EQ(ErrorReportText("Cannot open file \"x\". Not found"), "Cannot open file \"x\". Not found.");
    EXPECT_EQ(ErrorReportText("ends with a dot."), "ends with a dot.");
    EXPECT_EQ(ErrorReportText("ends with a slash/"), "ends with a slash/.");
    EXPECT_EQ(ErrorReportText(""), "");
}

}  // namespace
}  // namespace morvasket

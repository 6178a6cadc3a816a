// Start on the real program refuses what would halt the capture at the first
// save: the error report tells why, the button still reads "Start", and no
// save is taken. Browse refuses a file whose folder is not there. The folder
// that is not there is the one Windows gives for "Łódź" on code page 1252:
// "Lódz", with no "?" to tell.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "ProgramDriver.h"
#include "TestEnvironment.h"
#include "support/RefusalTexts.h"
#include "win32/WinePaths.h"

namespace morvasket::e2e {
namespace {

using testing::BadPrefixMessage;
using testing::LongPrefixMessage;
using testing::MissingChosenFolderMessage;
using testing::MissingFileMessage;
using testing::MissingFolderMessage;
using testing::NetworkMessage;
using testing::NoSourceFileMessage;

// "Łódź": its "Ł" and "ź" are not in code page 1252, which gives "L" and "z" for them.
constexpr wchar_t kPolishFolder[] = L"\u0141\u00f3d\u017a";

// The path as the program gets it through the code page.
std::string InCodePage(const std::wstring& text) {
    std::string narrow(text.size() * 2 + 1, '\0');
    const int length = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow.data(),
                                             static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return narrow;
}

// A folder "Łódź" in `parent`: made under its own name, and the name the
// program gets for it, which names no folder. Empty when the code page keeps
// the name or gives "?" for it (then the program refuses it as lost).
std::string BestFitFolder(const std::string& parent) {
    const std::wstring folder = Wide(parent) + kPolishFolder;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::string given = InCodePage(folder);
    if (given.find('?') != std::string::npos || ::GetFileAttributesA(given.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    return given + "\\";
}

class StartRefusal : public ::testing::Test {
protected:
    // Types `prefix`, presses Start and gives the message of the report that
    // comes, once it is closed; the report must come.
    std::string PressStart(Program& program, const std::string& prefix) {
        program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(prefix.c_str()));
        // Posted: the report is modal inside the click, which a sent click would wait for.
        program.Post(program.Control(ControlId::Start), BM_CLICK);
        const HWND box = program.WaitForDialogBox(20s);
        if (box == nullptr) {
            ADD_FAILURE() << "no report; Start reads \"" << program.Text(ControlId::Start) << "\"";
            return {};
        }
        const std::string message = MessageOf(box);
        program.Post(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
        EXPECT_EQ(program.Text(ControlId::Start), "Start") << "capture stays off";
        EXPECT_TRUE(::IsWindowEnabled(program.Control(ControlId::Start)));
        EXPECT_EQ(program.Text(ControlId::Now), "");
        return message;
    }

    TempFolder saves;
};

// Refused, the capture takes no save: the one written now stays where it is.
TEST_F(StartRefusal, APrefixWithACharacterFileNamesCannotHoldTakesNoSave) {
    const std::string source = saves.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    EXPECT_EQ(PressStart(program, "Game?"), BadPrefixMessage("Game?"));

    CopyTo(RealSave("codingdawn_AUTOSAVE.GM1"), source);
    std::this_thread::sleep_for(6s);
    EXPECT_EQ(program.Text(ControlId::Now), "") << "the save was seen";
    EXPECT_TRUE(FileExists(source));
    EXPECT_EQ(program.Text(ControlId::LastSave), "No info");

    // Mended, the same window starts and stores the save.
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Game"));
    program.Click(ControlId::Start);
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) == "Game 116.GM1"; }, 30s));
}

// A stored name is the prefix, a blank, up to 57 characters of name core
// and ".GM1", and its path at most 259 characters.
TEST_F(StartRefusal, APrefixTooLongForTheSaveFolderIsRefused) {
    const std::string source = saves.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    const std::size_t room = 259 - saves.Path().size() - 62;
    const std::string prefix(room + 1, 'p');
    EXPECT_EQ(PressStart(program, prefix), LongPrefixMessage(prefix, room + 1, room, saves.Path()));
}

// The best-fit case: the folder's name came through the code page with other
// letters, capture would wait for a file that can never appear, and nothing
// would be said.
TEST_F(StartRefusal, ASaveFolderThatIsNotThereIsRefused) {
    const std::string folder = BestFitFolder(saves.Path());
    ASSERT_FALSE(folder.empty()) << "code page " << ::GetACP() << " keeps or loses the name";
    RememberedFiles remembered{folder + "AUTOSAVE.GM1", ""};
    Program program;
    ASSERT_EQ(program.Text(ControlId::filename), folder + "AUTOSAVE.GM1") << "shown as it came";
    EXPECT_EQ(PressStart(program, "Game"), MissingFolderMessage(folder));
}

// With the file box empty, capture would watch nothing and seem to work.
TEST_F(StartRefusal, NoFileChosenIsRefused) {
    RememberedFiles remembered{"", ""};
    Program program;
    ASSERT_EQ(program.Text(ControlId::filename), "");
    EXPECT_EQ(PressStart(program, "Game"), NoSourceFileMessage());
}

TEST_F(StartRefusal, ASaveFolderOnANetworkPathIsRefused) {
    const std::string source = "\\\\server\\share\\Games\\AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    EXPECT_EQ(PressStart(program, "Game"), NetworkMessage(source));
}

TEST_F(StartRefusal, CompanionsMissingBesideTheProgramAreRefused) {
    TempFolder programFolder;
    CopyTo(morvasket::testing::WindowsPath(MORVASKET_BIN_DIR) + "\\morvasket.exe",
           programFolder.Path() + "morvasket.exe");
    RememberedFiles remembered{saves.Path() + "AUTOSAVE.GM1", ""};
    Program program(Wide(programFolder.Path()), -1);
    EXPECT_EQ(PressStart(program, "Game"), MissingFileMessage(programFolder.Path() + "asc2exe.tmp"));
}

TEST(BrowseRefusal, AFileWhoseFolderIsNotThereIsRefusedAndNothingChanges) {
    TempFolder saves;
    const std::string folder = BestFitFolder(saves.Path());
    ASSERT_FALSE(folder.empty()) << "code page " << ::GetACP() << " keeps or loses the name";
    const std::string kept = saves.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{kept, ""};
    Program program;
    program.Post(program.Control(ControlId::BitFile), BM_CLICK);
    const HWND dialog = program.WaitForOpenDialog();
    ASSERT_NE(dialog, nullptr);
    // Typed as the player sees the folder's name.
    const std::wstring chosen = Wide(saves.Path()) + kPolishFolder + L"\\AUTOSAVE.GM1";
    ASSERT_TRUE(program.ChooseInOpenDialog(dialog, chosen));

    const HWND box = program.WaitForReportAfter(dialog);
    ASSERT_NE(box, nullptr) << "no error report";
    EXPECT_EQ(MessageOf(box), MissingChosenFolderMessage(folder + "AUTOSAVE.GM1", folder));
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Text(ControlId::filename), kept);
    EXPECT_EQ(RememberedFile(Edition::SoD), kept) << "nothing remembered";
}

}  // namespace
}  // namespace morvasket::e2e

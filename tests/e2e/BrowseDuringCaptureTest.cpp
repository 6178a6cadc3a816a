// Browse while a capture is under way, end to end: a file chosen while the
// game still writes a save counts from the next capture, and the save that
// was seen is the one stored; while a save is processed Browse and the
// edition box are greyed out, a click that reaches Browse then opens no
// dialog, and both are usable again once the save is stored.
#include <gtest/gtest.h>

#include <windows.h>

#include "ProgramDriver.h"
#include "TestEnvironment.h"

namespace morvasket::e2e {
namespace {

constexpr char kSeen[] = "save seen, a short wait...  ";
constexpr char kGameWriting[] = "the game is still writing the save...  ";
constexpr char kUnpacking[] = "unpacking...  ";

void SetPrefix(const Program& program, const char* prefix) {
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(prefix));
}

TEST(BrowseDuringCapture, AFileChosenWhileASaveSettlesCountsFromTheNextCapture) {
    TempFolder folder;
    const std::string first = folder.Path() + "AUTOSAVE.GM1";
    const std::string chosen = folder.Path() + "OTHER.GM2";
    RememberedFiles remembered{first, ""};
    Program program;
    SetPrefix(program, "First");
    program.Click(ControlId::Start);

    // The dialog is opened first, so that the choice can be confirmed while
    // the game still writes the save; the capture's ticks run on meanwhile.
    program.Post(program.Control(ControlId::BitFile), BM_CLICK);
    const HWND dialog = program.WaitForOpenDialog();
    ASSERT_NE(dialog, nullptr);
    GameWriting game(first, ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::Now) == kGameWriting; }, 20s, 2ms))
        << "the save was not seen";
    program.Send(::GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    program.Post(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::filename) == chosen; }, 10s, 2ms));
    ASSERT_EQ(program.Text(ControlId::LastSave), "No info") << "the choice came after the capture, not during the settle";
    SetPrefix(program, "Second");
    game.Finish();

    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) != "No info" || !program.DialogBoxes().empty(); },
                          60s));
    ASSERT_TRUE(program.DialogBoxes().empty()) << MessageOf(program.DialogBoxes().front());
    EXPECT_EQ(program.Text(ControlId::LastSave), "First 116.GM1") << "the save seen, with the prefix of then";
    EXPECT_EQ(ReadBytes(folder.Path() + "First 116.GM1"), ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));
    EXPECT_FALSE(FileExists(first));
    EXPECT_EQ(RememberedFile(Edition::SoD), chosen);

    // The next capture takes the file chosen, with the prefix typed since.
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::Now).empty(); }, 10s));
    CopyTo(RealSave("justguest_save_1.CGM"), chosen);
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) == "Second 231.GM2"; }, 60s))
        << program.Text(ControlId::LastSave) << "; " << FolderListing(folder.Path());
    EXPECT_EQ(ReadBytes(folder.Path() + "Second 231.GM2"), ReadBytes(RealSave("justguest_save_1.CGM")));
    EXPECT_TRUE(program.DialogBoxes().empty());
}

TEST(BrowseDuringCapture, IsGreyedOutWhileASaveIsProcessedAndOpensNoDialogThen) {
    TempFolder folder;
    // The largest save keeps the processing tick busy long enough to look at it.
    const std::string source = folder.Path() + "NEWGAME1.GM2";
    RememberedFiles remembered{source, ""};
    Program program;
    SetPrefix(program, "Grey");
    program.Click(ControlId::Start);
    EXPECT_TRUE(::IsWindowEnabled(program.Control(ControlId::BitFile)));
    CopyTo(RealSave("podolinskye_NEWGAME1.GM2"), source);

    int looks = 0;
    bool enabledWhileProcessing = false;
    bool enabledWhileSettling = true;
    bool clicked = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string status = program.Text(ControlId::Now);
            const bool browse = ::IsWindowEnabled(program.Control(ControlId::BitFile)) != FALSE;
            const bool edition = ::IsWindowEnabled(program.Control(ControlId::H3_Version)) != FALSE;
            if (program.Text(ControlId::LastSave) != "No info") {
                return true;
            }
            if (status == kSeen || status == kGameWriting) {
                enabledWhileSettling = enabledWhileSettling && browse && edition;
            } else if (!status.empty()) {
                ++looks;
                enabledWhileProcessing = enabledWhileProcessing || browse || edition;
                // Early in the tick, so that one of its later event pumps takes the click.
                if (status == kUnpacking && !clicked) {
                    program.Post(program.Control(ControlId::BitFile), BM_CLICK);
                    clicked = true;
                }
            }
            return false;
        },
        60s, 2ms));
    EXPECT_GT(looks, 0) << "the processing tick was never seen";
    EXPECT_FALSE(enabledWhileProcessing);
    EXPECT_TRUE(enabledWhileSettling);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(program.Text(ControlId::LastSave), "Grey 144 [2].GM2");

    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::Now).empty(); }, 10s));
    EXPECT_TRUE(::IsWindowEnabled(program.Control(ControlId::BitFile)));
    EXPECT_TRUE(::IsWindowEnabled(program.Control(ControlId::H3_Version)));
    EXPECT_EQ(program.WaitForDialogBox(3s), nullptr) << "the click during processing opened a dialog";

    // Usable again: the dialog opens, and a cancel changes nothing.
    program.Post(program.Control(ControlId::BitFile), BM_CLICK);
    const HWND dialog = program.WaitForOpenDialog();
    ASSERT_NE(dialog, nullptr);
    program.Post(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Text(ControlId::filename), source);
}

}  // namespace
}  // namespace morvasket::e2e

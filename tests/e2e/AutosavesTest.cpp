// The autosaves of every game type on the real program: with the game's
// autosave chosen, the campaign's, a hot-seat game's and the tutorial's
// autosaves written after Start are each stored under their own extension,
// with no message box, and the chosen file stays shown.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "ProgramDriver.h"
#include "TestEnvironment.h"

namespace morvasket::e2e {
namespace {

TEST(Autosaves, EveryGameTypesAutosaveIsStoredUnderItsOwnExtension) {
    TempFolder folder;
    const std::string games = folder.Path() + "Games\\";
    ASSERT_TRUE(::CreateDirectoryA(games.c_str(), nullptr));
    const std::string chosen = games + "AUTOSAVE.GM1";
    RememberedFiles remembered{chosen, ""};
    Program program;
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Game"));
    program.Click(ControlId::Start);
    ASSERT_EQ(program.Text(ControlId::Start), "Stop");

    const struct {
        const char* realSave;
        const char* autosave;
        const char* stored;
    } saves[] = {{"justguest_save_1.CGM", "AUTOSAVE.CGM", "Game 231.CGM"},
                 {"justguest_hotseat2.GM2", "AUTOSAVE.GM2", "Game 314.GM2"},
                 {"codingdawn_AUTOSAVE.GM1", "AUTOSAVE.TGM", "Game 116.TGM"}};
    for (const auto& save : saves) {
        PlaceWhole(RealSave(save.realSave), games + save.autosave);
        std::this_thread::sleep_for(1500ms);
    }

    for (const auto& save : saves) {
        EXPECT_TRUE(WaitUntil([&] { return FileExists(games + save.stored); }, 30s))
            << save.stored << "; " << FolderListing(games);
        EXPECT_EQ(ReadBytes(games + save.stored), ReadBytes(RealSave(save.realSave))) << save.stored;
        EXPECT_FALSE(FileExists(games + save.autosave)) << save.autosave;
    }
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::Now).empty(); }, 10s));
    EXPECT_EQ(program.Text(ControlId::LastSave), "Game 116.TGM") << "the save actually taken last";
    EXPECT_EQ(program.Text(ControlId::filename), chosen) << "the chosen file stays chosen";
    EXPECT_TRUE(program.DialogBoxes().empty()) << "no message box";
    EXPECT_TRUE(::IsWindowEnabled(program.Control(ControlId::Start)));
}

}  // namespace
}  // namespace morvasket::e2e

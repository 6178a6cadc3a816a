// What Start and Browse ask the Win32 layer: whether a folder is there, with
// or without its trailing separator, and not a file of that name.
#include <gtest/gtest.h>

#include <windows.h>

#include "CaptureWineSupport.h"
#include "platform/win32/Win32SystemOps.h"

namespace morvasket {
namespace {

TEST(Win32FolderQuery, TellsAFolderFromAFileAndFromNothing) {
    win32::Win32SystemOps system;
    testing::TempSaveFolder folder;
    const std::string inner = folder / "Games";
    ASSERT_TRUE(::CreateDirectoryA(inner.c_str(), nullptr));
    const std::string file = folder / "AUTOSAVE.GM1";
    testing::WriteText(file, "save");

    EXPECT_TRUE(system.FolderExists(folder.Path()));
    EXPECT_TRUE(system.FolderExists(inner));
    EXPECT_TRUE(system.FolderExists(inner + "\\"));
    EXPECT_FALSE(system.FolderExists(file));
    EXPECT_FALSE(system.FolderExists(file + "\\"));
    EXPECT_FALSE(system.FolderExists(folder / "Lodz\\"));
    EXPECT_FALSE(system.FolderExists(""));
    ::RemoveDirectoryA(inner.c_str());
}

}  // namespace
}  // namespace morvasket

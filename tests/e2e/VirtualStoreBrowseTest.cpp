// Browse into a folder whose twin in the virtual store holds newer saves: a
// stand-in store under a LOCALAPPDATA of the test's own, which the program
// inherits. Wine virtualizes no process, as Windows does not the 64-bit
// program or one run as administrator: the program warns that it cannot see
// the game's saves there, and the choice stands. A twin with older saves
// brings no warning.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "ProgramDriver.h"
#include "TestEnvironment.h"
#include "platform/Errors.h"
#include "platform/win32/UniqueHandle.h"

namespace morvasket::e2e {
namespace {

// LOCALAPPDATA of the test, and so of the program it starts, for one scope.
class LocalAppData {
public:
    explicit LocalAppData(const std::string& folder) {
        char old[MAX_PATH] = {};
        had_ = ::GetEnvironmentVariableA("LOCALAPPDATA", old, MAX_PATH) > 0;
        old_ = old;
        ::SetEnvironmentVariableA("LOCALAPPDATA", folder.c_str());
    }
    ~LocalAppData() { ::SetEnvironmentVariableA("LOCALAPPDATA", had_ ? old_.c_str() : nullptr); }
    LocalAppData(const LocalAppData&) = delete;
    LocalAppData& operator=(const LocalAppData&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

// A save file written at the given time (100 ns since 1601).
void WriteSave(const std::string& path, ULONGLONG written) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CopyTo(RealSave("codingdawn_AUTOSAVE.GM1"), path);
    const win32::UniqueFile file(
        ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    const FILETIME time{static_cast<DWORD>(written), static_cast<DWORD>(written >> 32)};
    ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &time));
}

constexpr ULONGLONG kEarlier = 133000000000000000ull;  // 2022
constexpr ULONGLONG kLater = 133500000000000000ull;    // 2024

class VirtualStoreBrowse : public ::testing::Test {
protected:
    TempFolder folder;
    TempFolder local;
    LocalAppData setting{local.Path()};
    RememberedFiles remembered{"", ""};
    // The save folder's twin: its path without the drive under the store.
    std::string twin = local.Path() + "VirtualStore\\" + folder.Path().substr(3);
    std::string chosen = folder.Path() + "AUTOSAVE.GM1";

    // Browses to `chosen` and confirms it.
    void Browse(const Program& program) {
        program.Post(program.Control(ControlId::BitFile), BM_CLICK);
        const HWND dialog = program.WaitForOpenDialog();
        ASSERT_NE(dialog, nullptr);
        program.Send(::GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
        program.Post(dialog, WM_COMMAND, IDOK, 0);
    }

    // The box that is not the open dialog, once it has shown.
    static HWND WaitForMessageBox(const Program& program) {
        HWND box = nullptr;
        WaitUntil(
            [&] {
                for (HWND candidate : program.DialogBoxes()) {
                    if (::GetDlgItem(candidate, kFileNameBox) == nullptr && !MessageOf(candidate).empty()) {
                        box = candidate;
                    }
                }
                return box != nullptr;
            },
            10s);
        return box;
    }
};

TEST_F(VirtualStoreBrowse, TwinWithNewerSavesIsToldAndTheChoiceStands) {
    WriteSave(chosen, kEarlier);
    WriteSave(twin + "AUTOSAVE.GM1", kLater);
    Program program;

    Browse(program);
    const HWND box = WaitForMessageBox(program);

    ASSERT_NE(box, nullptr) << "no warning";
    EXPECT_EQ(MessageOf(box),
              ErrorReportText("Windows redirects what the game writes in the folder of \"" + chosen +
                              "\" to its twin \"" + twin +
                              "\", which holds newer saves: the game writes its saves there, and this Morvasket, "
                              "as the 64-bit program or run as administrator, does not see them and would never "
                              "capture one. Choose the save file in \"" + twin +
                              "\" instead, or use the 32-bit Morvasket started normally (not as administrator)."));
    EXPECT_EQ(program.Text(ControlId::filename), chosen);
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return RememberedFile(Edition::SoD) == chosen; }, 10s));
    EXPECT_TRUE(program.DialogBoxes().empty());
}

TEST_F(VirtualStoreBrowse, TwinWithOlderSavesIsNoMatter) {
    WriteSave(chosen, kLater);
    WriteSave(twin + "AUTOSAVE.GM1", kEarlier);
    Program program;

    Browse(program);

    // Remembered only after any warning has been closed.
    ASSERT_TRUE(WaitUntil([&] { return RememberedFile(Edition::SoD) == chosen; }, 10s));
    EXPECT_TRUE(program.DialogBoxes().empty());
    EXPECT_EQ(program.Text(ControlId::filename), chosen);
}

}  // namespace
}  // namespace morvasket::e2e

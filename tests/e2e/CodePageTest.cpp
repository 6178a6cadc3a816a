// Folders whose names the system's code page cannot hold. Under a code page
// without Cyrillic letters (an English system), such a name reaches the
// program as "?": a remembered file, a file chosen with Browse and the
// program's own folder are refused with an error that says why, and no save
// is touched. Under the Russian code page (1251) the same names are plain
// text, and a save is captured and stored in such a folder by a program
// started from another such folder. Wine takes the code page from the
// locale of the process (LC_ALL=ru_RU.UTF-8 gives 1251); the ctest entry of
// its own runs the CodePage1251 tests so.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ProgramDriver.h"
#include "TestEnvironment.h"
#include "texts/Texts.h"
#include "titles/Titles.h"

namespace morvasket::e2e {
namespace {

// "Сохранения Героев" and "Программа Морвасket": a save folder and a program folder.
const std::wstring kSaveFolderName = L"\u0421\u043e\u0445\u0440\u0430\u043d\u0435\u043d\u0438\u044f "
                                     L"\u0413\u0435\u0440\u043e\u0435\u0432";
const std::wstring kProgramFolderName = L"\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u0430 "
                                        L"\u041c\u043e\u0440\u0432\u0430\u0441ket";
// "Игра": a prefix in Cyrillic.
const std::wstring kPrefix = L"\u0418\u0433\u0440\u0430";

// The text in the code page; `lost` tells whether a character had no place in it.
std::string InCodePage(const std::wstring& text, bool* lost = nullptr) {
    BOOL usedDefault = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, &usedDefault);
    if (lost != nullptr) {
        *lost = usedDefault != FALSE;
    }
    return narrow;
}

bool CodePageHoldsCyrillic() {
    bool lost = true;
    InCodePage(kSaveFolderName, &lost);
    return !lost;
}

// A copy of the program with its companions in a folder of its own.
std::wstring CopyProgramInto(const std::wstring& folder) {
    if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
        throw std::runtime_error("cannot make the program's folder");
    }
    for (const wchar_t* name : {L"morvasket.exe", L"asc2exe.tmp", L"asc2bat.tmp"}) {
        const std::wstring from = ProgramFolder() + L"\\" + name;
        if (!::CopyFileW(from.c_str(), (folder + L"\\" + name).c_str(), FALSE)) {
            throw std::runtime_error("cannot copy the program");
        }
    }
    return folder;
}

// The message box's text, read in the wide form, so that no code page of
// the test's own changes it.
std::wstring WideMessageOf(HWND box) {
    std::wstring message;
    for (HWND child = ::FindWindowExW(box, nullptr, L"Static", nullptr); child != nullptr;
         child = ::FindWindowExW(box, child, L"Static", nullptr)) {
        wchar_t text[2048] = {};
        DWORD_PTR copied = 0;
        ::SendMessageTimeoutW(child, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 10000,
                              &copied);
        if (copied > 0) {
            message.assign(text, copied);
        }
    }
    return message;
}

bool StartsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }

class ForeignFolderName : public ::testing::Test {
protected:
    void SetUp() override {
        if (CodePageHoldsCyrillic()) {
            GTEST_SKIP() << "the code page holds Cyrillic letters: nothing is lost";
        }
    }

    TempFolder folder;
    const std::wstring base = Wide(folder.Path());
};

TEST_F(ForeignFolderName, TheProgramsOwnFolderIsToldAtStartAndNoSaveIsTouched) {
    const std::wstring programFolder = CopyProgramInto(base + kProgramFolderName);
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program(programFolder, SW_SHOWNORMAL);

    HWND box = program.WaitForDialogBox(20s);
    ASSERT_NE(box, nullptr) << "nothing told at start";
    std::wstring message = WideMessageOf(box);
    const std::wstring refusal = L"Morvasket cannot reach its companions beside \"" + base + L"?";
    EXPECT_TRUE(StartsWith(message, refusal)) << InCodePage(message);
    EXPECT_NE(message.find(L"morvasket.exe\": "), std::wstring::npos) << InCodePage(message);
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s)) << "the window opens";
    EXPECT_EQ(program.Text(ControlId::filename), source);

    // Start refuses to capture with it, and no save is taken.
    program.Post(program.Control(ControlId::Start), BM_CLICK);
    box = program.WaitForDialogBox(20s);
    ASSERT_NE(box, nullptr) << "no error report";
    message = WideMessageOf(box);
    EXPECT_TRUE(StartsWith(message, refusal)) << InCodePage(message);
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Text(ControlId::Start), "Start") << "capture stays off";
    CopyTo(RealSave("codingdawn_AUTOSAVE.GM1"), source);
    Sleep(6000);
    EXPECT_EQ(program.Text(ControlId::Now), "") << "the save was seen";
    EXPECT_TRUE(FileExists(source)) << "the save stays under its own name; " << FolderListing(folder.Path());
    EXPECT_FALSE(FileExists(folder.Path() + "temp.gz")) << FolderListing(folder.Path());
}

TEST_F(ForeignFolderName, ARememberedFileIsRefusedAtStartAndNotShown) {
    RememberedFiles remembered{"", ""};
    const std::wstring source = base + kSaveFolderName + L"\\AUTOSAVE.GM1";
    {
        // The value as a player's Russian system wrote it: the registry keeps text in UTF-16.
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                    L"SOFTWARE\\New World Computing\\Heroes of Might and Magic\u00ae III\\1.0", 0,
                                    nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(key, L"MorvasketLastName", 0, REG_SZ, reinterpret_cast<const BYTE*>(source.c_str()),
                         static_cast<DWORD>((source.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
    Program program(ProgramFolder(), SW_SHOWNORMAL);

    const HWND box = program.WaitForDialogBox(20s);
    ASSERT_NE(box, nullptr) << "nothing told at start";
    const std::wstring message = WideMessageOf(box);
    EXPECT_TRUE(StartsWith(message, L"Cannot use the remembered file \"" + base + L"?")) << InCodePage(message);
    EXPECT_NE(message.find(L"Browse to the save file again"), std::wstring::npos) << InCodePage(message);
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s)) << "the window opens";
    EXPECT_EQ(program.Text(ControlId::filename), "") << "no file that capture could never find";
}

TEST_F(ForeignFolderName, BrowseRefusesTheChosenFileAndKeepsWhatWasThere) {
    ASSERT_TRUE(::CreateDirectoryW((base + kSaveFolderName).c_str(), nullptr));
    RememberedFiles remembered{"", ""};
    Program program;
    program.Post(program.Control(ControlId::BitFile), BM_CLICK);
    const HWND dialog = program.WaitForOpenDialog();
    ASSERT_NE(dialog, nullptr);
    const std::wstring chosen = base + kSaveFolderName + L"\\AUTOSAVE.GM1";
    ASSERT_TRUE(program.ChooseInOpenDialog(dialog, chosen));

    const HWND box = program.WaitForReportAfter(dialog);
    ASSERT_NE(box, nullptr) << "no error report";
    const std::wstring message = WideMessageOf(box);
    EXPECT_TRUE(StartsWith(message, L"Cannot use the chosen file \"" + base + L"?")) << InCodePage(message);
    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Text(ControlId::filename), "");
    EXPECT_EQ(RememberedFile(Edition::SoD), "") << "nothing remembered";
}

// Under the Russian code page: the program in a folder of Cyrillic name
// captures a save into another, and names it with a Cyrillic prefix.
TEST(CodePage1251, CapturesIntoAFolderOfCyrillicName) {
    if (::GetACP() != 1251) {
        GTEST_SKIP() << "runs under the Russian code page (LC_ALL=ru_RU.UTF-8), not " << ::GetACP();
    }
    TempFolder folder;
    const std::wstring base = Wide(folder.Path());
    const std::wstring programFolder = CopyProgramInto(base + kProgramFolderName);
    const std::wstring saveFolder = base + kSaveFolderName + L"\\";
    ASSERT_TRUE(::CreateDirectoryW(saveFolder.c_str(), nullptr));
    const std::string source = InCodePage(saveFolder + L"AUTOSAVE.GM1");
    RememberedFiles remembered{source, ""};

    Program program(programFolder, -1);
    EXPECT_TRUE(program.DialogBoxes().empty()) << "nothing refused";
    ASSERT_EQ(program.Text(ControlId::filename), source);
    const std::string prefix = InCodePage(kPrefix);
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(prefix.c_str()));
    program.Click(ControlId::Start);
    CopyTo(RealSave("codingdawn_AUTOSAVE.GM1"), source);

    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::LastSave) != Text(TextId::NoInfo); }, 60s))
        << FolderListing(InCodePage(saveFolder)) << "; boxes: " << program.DialogBoxes().size();
    const std::string stored = prefix + " 116.GM1";
    EXPECT_EQ(program.Text(ControlId::LastSave), stored);
    EXPECT_EQ(program.Title(), StoredSaveTitle(stored));
    const std::wstring storedPath = saveFolder + kPrefix + L" 116.GM1";
    ASSERT_NE(::GetFileAttributesW(storedPath.c_str()), INVALID_FILE_ATTRIBUTES) << "stored in the Cyrillic folder";
    EXPECT_EQ(ReadBytes(InCodePage(storedPath)), ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));
    for (const wchar_t* work : {L"temp.gz", L"temp.gm", L"unpack.bat"}) {
        EXPECT_EQ(::GetFileAttributesW((saveFolder + work).c_str()), INVALID_FILE_ATTRIBUTES)
            << InCodePage(work) << "; " << FolderListing(InCodePage(saveFolder));
    }
}

}  // namespace
}  // namespace morvasket::e2e

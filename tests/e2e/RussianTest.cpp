// The program on a Russian system: Wine under LC_ALL=ru_RU.UTF-8 answers with
// a Russian interface language and code page 1251, every Russian text reaches
// that code page whole, and the program shows every text in Russian: the
// window, the titles, the statuses and the error report of a halted capture. Its ctest entry runs these tests so; under
// another locale they are not run.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "ProgramDriver.h"
#include "TestEnvironment.h"
#include "TrayMenuDriver.h"
#include "platform/win32/Win32Language.h"
#include "texts/Texts.h"

namespace morvasket::e2e {
namespace {

// A text written here in UTF-8, as the window shows it in the code page.
std::string Shown(std::string_view utf8) { return win32::AnsiFromUtf8(utf8); }

// A text the window shows, in the code page, back in UTF-8.
std::string Utf8FromShown(const std::string& shown) {
    const std::wstring wide = Wide(shown);
    const int length = static_cast<int>(wide.size());
    std::string utf8(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0,
                                                                    nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                          nullptr);
    return utf8;
}

class Russian : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(PRIMARYLANGID(::GetUserDefaultUILanguage()), LANG_RUSSIAN)
            << "run under LC_ALL=ru_RU.UTF-8: the system's interface language";
        ASSERT_EQ(::GetACP(), 1251u) << "run under LC_ALL=ru_RU.UTF-8: the code page for non-Unicode programs";
    }
    TempFolder folder;
};

// The conversion the program makes once, at start, loses no character of any
// Russian text: each has its byte in code page 1251, the no-break space that
// joins a number to its unit too (byte A0), so none comes out as "?".
TEST_F(Russian, EveryRussianTextReachesTheCodePageWhole) {
    EXPECT_EQ(Shown("за 60\u00A0с"), "\xE7\xE0 60\xA0\xF1");
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const std::string_view russian = TableText(Language::Russian, static_cast<TextId>(i));
        EXPECT_EQ(Utf8FromShown(Shown(russian)), russian) << "text " << i;
    }
}

TEST_F(Russian, EveryTextOfTheWindowIsRussian) {
    RememberedFiles remembered{"", ""};
    Program program;
    EXPECT_EQ(TextOf(program.Form()), "Morvasket v2.05 [rus]");
    const struct {
        ControlId control;
        const char* text;
    } expected[] = {
        {ControlId::Label4, "Издание игры:"},
        {ControlId::H3_Version, "Heroes 3.5: TE или WoG"},
        {ControlId::UnpackSaves, "Распаковывать сохранения"},
        {ControlId::Label1, "Файл сохранения:"},
        {ControlId::BitFile, "Обзор..."},
        {ControlId::Label3, "Префикс имени файла:"},
        {ControlId::Start, "Старт"},
        {ControlId::GroupBox1, "  Последнее сохранение  "},
        {ControlId::LastSave, "Нет данных"},
    };
    for (const auto& [control, text] : expected) {
        EXPECT_EQ(program.Text(control), Shown(text)) << text;
    }
    const HWND box = program.Control(ControlId::H3_Version);
    ASSERT_EQ(program.Send(box, CB_GETCOUNT), 2);
    // Each item as the box shows it once picked (a list's text sent across
    // processes comes back cut short under Wine).
    for (const auto& [item, text] : {std::pair{0, "Heroes 3.5: TE или WoG"}, std::pair{1, "Heroes III: SoD или другое"}}) {
        program.Send(box, CB_SETCURSEL, static_cast<WPARAM>(item));
        EXPECT_EQ(TextOf(box), Shown(text));
    }
    // The title the tray tip is cut from: no tag yet, as in English.
    EXPECT_EQ(program.Title(), Shown("morvasket 2.04:    Нет данных"));
}

TEST_F(Russian, ACaptureStoresTheSaveAndSaysSoInRussian) {
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    const std::string prefix = Shown("Партия");
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(prefix.c_str()));
    program.Click(ControlId::Start);
    EXPECT_EQ(program.Text(ControlId::Start), Shown("Стоп"));
    PlaceWhole(RealSave("codingdawn_AUTOSAVE.GM1"), source);

    std::set<std::string> statuses;
    ASSERT_TRUE(WaitUntil(
        [&] {
            statuses.insert(program.Text(ControlId::Now));
            return program.Text(ControlId::LastSave) != Shown("Нет данных");
        },
        60s, 5ms))
        << FolderListing(folder.Path());
    EXPECT_TRUE(statuses.count(Shown("сохранение замечено, короткая пауза...  ")));
    EXPECT_TRUE(statuses.count(Shown("распаковка...  ")));

    // The stored name is the program's own: no translation in it.
    const std::string stored = prefix + " 116.GM1";
    EXPECT_EQ(program.Text(ControlId::LastSave), stored);
    ASSERT_TRUE(FileExists(folder.Path() + stored)) << FolderListing(folder.Path());
    EXPECT_EQ(ReadBytes(folder.Path() + stored), ReadBytes(RealSave("codingdawn_AUTOSAVE.GM1")));
    EXPECT_EQ(program.Title(), Shown("morvasket 2.04 [rus]:    ") + stored);
}

TEST_F(Russian, AHaltedCaptureReportsInRussianAndTheTraySaysStopped) {
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    ForegroundHolder game;
    program.Click(ControlId::Start);
    program.Post(program.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(program.Form()); }, 10s));
    WriteDamagedSave(source);

    const HWND box = program.WaitForDialogBox(60s);
    ASSERT_NE(box, nullptr) << "no error report";
    const std::string halted = Shown("morvasket 2.04 [rus]:    ПЕРЕХВАТ ПРЕРВАН — сохранения теряются");
    EXPECT_EQ(TextOf(box), halted) << "the report's caption";
    EXPECT_EQ(program.Title(), halted) << "the title the tray tip is cut from";
    ASSERT_LE(halted.size(), 63u) << "the tip shows it whole";
    // The companion's cause, and where the save stays.
    const std::string packed = folder.Path() + "temp.gz";
    EXPECT_EQ(MessageOf(box), Shown("Не удаётся распаковать сохранение «") + packed +
                                  Shown("»: его данные повреждены или обрываются (gzip.exe завершился с кодом 1). "
                                        "Сохранение остаётся в «") +
                                  packed + Shown("»."));

    program.Post(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.DialogBoxes().empty(); }, 10s));
    EXPECT_EQ(program.Title(), halted) << "for the rest of the run";
    program.Send(program.Form(), WM_USER + 1, 1, WM_LBUTTONDOWN);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(program.Form()) != FALSE; }, 10s));
    EXPECT_FALSE(::IsWindowEnabled(program.Control(ControlId::Start))) << "halted: Start disabled";
    EXPECT_EQ(program.Text(ControlId::Start), Shown("Стоп"));
    EXPECT_EQ(program.Text(ControlId::Now), Shown("распаковка...  "));
    EXPECT_TRUE(FileExists(folder.Path() + "temp.gz")) << "the moved save is still there";
}

// The tray menu in Russian: whole on the screen, its items chosen by their
// Russian letters; Start with Windows writes the Run value as in English.
TEST_F(Russian, TheTrayMenuFitsAndItsRussianLettersChooseItsItems) {
    RememberedFiles remembered{folder.Path() + "AUTOSAVE.GM1", ""};
    RunValue run;
    Program program;
    HWND menu = OpenTrayMenu(program, MenuAsk::ContextKey);
    ASSERT_NE(menu, nullptr) << "no menu";
    RECT place{};
    ::GetWindowRect(menu, &place);
    EXPECT_GE(place.left, 0);
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.right, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(place.bottom, ::GetSystemMetrics(SM_CYSCREEN));
    TypeInMenu(program, menu, Shown("З")[0]);  // «&Запускать вместе с Windows»
    EXPECT_TRUE(WaitForMenuToClose(menu));
    EXPECT_TRUE(WaitUntil([] { return RunValue::Read().has_value(); }, 5s)) << "the value is not written";
    EXPECT_NE(RunValue::Read().value_or("").find("morvasket.exe\" /tray /capture"), std::string::npos);

    menu = OpenTrayMenu(program, MenuAsk::ContextKey);
    ASSERT_NE(menu, nullptr) << "no menu";
    TypeInMenu(program, menu, Shown("Н")[0]);  // «&Начать перехват»
    EXPECT_TRUE(WaitForMenuToClose(menu));
    EXPECT_TRUE(WaitUntil([&] { return program.Text(ControlId::Start) == Shown("Стоп"); }, 10s));
}

}  // namespace
}  // namespace morvasket::e2e

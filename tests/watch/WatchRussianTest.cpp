// The watcher under a Russian locale: the language follows LC_ALL, then
// LC_MESSAGES, then LANG; its messages, --help and the line that ends capture
// are Russian UTF-8, and its line per stored save keeps the stored name as it is.
#include <gtest/gtest.h>

#include <regex>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

// One row of the table below: the values the watcher gets for the three locale variables, and
// whether it must then answer in Russian.
struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool russian;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LocaleCase; without it a failing case is shown as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << "LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang;
}

// Names all three variables even when a value is empty. WatchProcess lays this map over the test's
// own environment, so a name left out would let the locale of whoever runs the tests through.
std::map<std::string, std::string> Locale(const char* lcAll, const char* lcMessages, const char* lang) {
    return {{"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
}

const std::map<std::string, std::string> kRussian = Locale("", "", "ru_RU.UTF-8");

class WatchLanguage : public ::testing::TestWithParam<LocaleCase> {
protected:
    // Being a fixture member, it is new for each case and outlives the watcher in the test body,
    // whose output files lie in it.
    TempFolder logs;
};

TEST_P(WatchLanguage, ARefusedCommandLineIsToldInTheLocalesLanguage) {
    const LocaleCase& c = GetParam();
    WatchProcess watcher({"--bogus"}, logs.Path(), Locale(c.lcAll, c.lcMessages, c.lang));
    // A watcher still running at the timeout gives an empty optional, which differs from 2 and
    // fails here too.
    EXPECT_EQ(watcher.WaitForExit(), 2);
    // Without a newline, npos + 1 wraps to 0 and the line is empty, so the comparison fails
    // instead of throwing.
    const std::string firstLine = watcher.Err().substr(0, watcher.Err().find('\n') + 1);
    EXPECT_EQ(firstLine, c.russian ? "morvasket-watch: нераспознанный параметр «--bogus»\n"
                                   : "morvasket-watch: unrecognized option '--bogus'\n");
}

// Rows four and five put a non-Russian value above a Russian LANG: with LC_ALL=C, LANG=ru_RU.UTF-8
// must not count.
INSTANTIATE_TEST_SUITE_P(Locales, WatchLanguage,
                         ::testing::Values(LocaleCase{"", "", "ru_RU.UTF-8", true},
                                           LocaleCase{"", "ru_RU.UTF-8", "C.UTF-8", true},
                                           LocaleCase{"ru_UA.UTF-8", "", "en_US.UTF-8", true},
                                           LocaleCase{"C", "", "ru_RU.UTF-8", false},
                                           LocaleCase{"", "en_GB.UTF-8", "ru_RU.UTF-8", false},
                                           LocaleCase{"", "", "", false}));

TEST(WatchRussian, HelpIsTheRussianGuideToTheSameOptions) {
    TempFolder logs;
    WatchProcess russian({"--help"}, logs.Path(), kRussian);
    WatchProcess english({"--help"}, logs.Path(), Locale("", "", "C.UTF-8"));
    ASSERT_EQ(russian.WaitForExit(), 0);
    ASSERT_EQ(english.WaitForExit(), 0);
    const std::string help = russian.Out();
    EXPECT_EQ(help.rfind("Запуск: morvasket-watch [ПАРАМЕТР]... ФАЙЛ_СОХРАНЕНИЯ", 0), 0u) << help;
    EXPECT_NE(help.find("«Параметры запуска»"), std::string::npos);
    // Every option the English help names, the Russian one names too.
    const std::string englishHelp = english.Out();
    // Stops at the first character that is neither a lowercase letter nor a dash, so
    // "--period-ms=200" would yield "--period-ms".
    const std::regex option(R"(--[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(englishHelp.begin(), englishHelp.end(), option);
         it != std::sregex_iterator(); ++it) {
        EXPECT_NE(help.find(it->str()), std::string::npos) << it->str();
    }
    EXPECT_EQ(help.find("Usage:"), std::string::npos);
}

TEST(WatchRussian, ACaptureStoresTheSaveAndTellsItsEndInRussian) {
    TempFolder saves;
    TempFolder logs;
    const fs::path source = saves / "AUTOSAVE.GM1";
    const std::string packed = ReadFile(RealSave("podolinskye_782.GM1"));
    PutWhole(source, packed, logs.Path());
    WatchProcess watcher({kTestPeriod, "--prefix", "Партия", source.string()}, logs.Path(), kRussian);
    // Signalling only after this line appears keeps SIGTERM from ending the capture before the
    // save is reported.
    ASSERT_TRUE(watcher.WaitForOut("Партия 325 [1].GM1")) << watcher.Err();
    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.WaitForExit(), 0) << watcher.Err();

    EXPECT_EQ(ReadFile(saves / "Партия 325 [1].GM1"), packed);
    // regex_match must cover the whole output, so a second stored save or any stray line fails it.
    EXPECT_TRUE(std::regex_match(watcher.Out(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  Партия 325 \[1\]\.GM1\n)")))
        << watcher.Out();
    EXPECT_EQ(watcher.Err(), "morvasket-watch: перехват завершён: остановлен сигналом SIGTERM\n");
}

TEST(WatchRussian, ACaptureThatCannotStartSaysWhyInRussian) {
    TempFolder saves;
    TempFolder logs;
    // Longer than the 255 bytes Linux file systems commonly allow for a name.
    const std::string prefix(300, 'x');
    WatchProcess watcher({"--prefix", prefix, (saves / "AUTOSAVE.GM1").string()}, logs.Path(), kRussian);
    EXPECT_EQ(watcher.WaitForExit(), 2);
    const std::string err = watcher.Err();
    // rfind from position 0 matches only at the very start, leaving the rest of the message free.
    EXPECT_EQ(err.rfind("morvasket-watch: Не удаётся начать перехват: префикс «" + prefix + "» слишком длинный", 0), 0u)
        << err;
    EXPECT_NE(err.find("morvasket-watch: перехват завершён: перехват не удалось начать\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace morvasket::watchtest

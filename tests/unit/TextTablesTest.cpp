// The tables of texts: each language has every text once, with the same
// marked places; the Russian texts fit code page 1251, write a dash as a dash
// and keep a number on one line with its unit; the console texts fit an
// 80-column terminal; the filling of places and the pick of the table in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "support/RussianTypography.h"
#include "texts/TextTables.h"
#include "texts/Texts.h"
#include "titles/Titles.h"

namespace morvasket {
namespace {

struct Table {
    const char* name;
    const TextEntry* (*entries)(std::size_t&);
};

const std::vector<Table> kTables{{"English", EnglishEntries}, {"Russian", RussianEntries}};

using testing::CodePoints;
using testing::NumbersApartFromUnits;

// Code page 1251: ASCII, the Russian alphabet and the punctuation it has,
// the no-break space (byte A0) among it.
bool InCodePage1251(char32_t point) {
    return point < 0x80 || (point >= U'А' && point <= U'я') || point == U'Ё' || point == U'ё' || point == U'«' ||
           point == U'»' || point == U'„' || point == U'“' || point == U'—' || point == U'–' || point == U'…' ||
           point == U'№' || point == U'\u00A0';
}

// Shows the Russian table for one test, converted as the program's front end would.
class RussianInUse {
public:
    explicit RussianInUse(std::string (*toShown)(std::string_view) = nullptr) {
        UseLanguage(Language::Russian, toShown);
    }
    ~RussianInUse() { UseLanguage(Language::English); }
    RussianInUse(const RussianInUse&) = delete;
    RussianInUse& operator=(const RussianInUse&) = delete;
};

TEST(TextTables, EveryLanguageHasEveryTextOnce) {
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.name);
        std::size_t count = 0;
        const TextEntry* entries = table.entries(count);
        std::map<std::size_t, int> seen;
        for (std::size_t i = 0; i < count; ++i) {
            ++seen[static_cast<std::size_t>(entries[i].id)];
            EXPECT_FALSE(entries[i].text.empty()) << "text " << static_cast<std::size_t>(entries[i].id) << " is empty";
        }
        for (std::size_t id = 0; id < kTextCount; ++id) {
            EXPECT_EQ(seen[id], 1) << "text " << id;
        }
    }
}

TEST(TextTables, RussianHasTheEnglishPlacesInTheSameNumber) {
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const auto id = static_cast<TextId>(i);
        const std::string english = MarkedPlaces(TableText(Language::English, id));
        SCOPED_TRACE(std::string(TableText(Language::English, id)));
        EXPECT_EQ(MarkedPlaces(TableText(Language::Russian, id)), english);
        // The places run from {1} without a gap, so every one of them is filled.
        std::string expected;
        for (std::size_t n = 1; !english.empty() && expected.size() < english.size(); ++n) {
            expected += (expected.empty() ? "{" : " {") + std::to_string(n) + "}";
        }
        EXPECT_EQ(english, expected);
    }
}

TEST(TextTables, RussianTextsFitCodePage1251AndUseRussianQuotes) {
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const std::string_view russian = TableText(Language::Russian, static_cast<TextId>(i));
        SCOPED_TRACE(std::string(russian));
        for (const char32_t point : CodePoints(russian)) {
            EXPECT_TRUE(InCodePage1251(point)) << "U+" << std::hex << static_cast<unsigned>(point);
        }
        // A path or name is quoted «так», never "so" or 'so'.
        EXPECT_EQ(russian.find("\"{"), std::string_view::npos);
        EXPECT_EQ(russian.find("'{"), std::string_view::npos);
        EXPECT_EQ(russian.find("[eng]"), std::string_view::npos);
    }
}

bool IsCyrillic(char32_t point) { return (point >= U'А' && point <= U'я') || point == U'Ё' || point == U'ё'; }

// Where an ASCII "--" stands for a dash in a sentence: a word of its own
// with a Russian word or quote beside it, as in "параметр -- «x»". An option
// ("--find", "--log=ФАЙЛ"), the end of options in a command ("... -- %command%"),
// "[-- GAME_COMMAND" and a quoted «--» are no dashes. Gives each such "--"
// with its neighbours.
std::vector<std::string> AsciiDashesInSentences(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t begin = text.find_first_not_of(" \n", at);
        if (begin == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \n", begin), text.size());
        words.push_back(text.substr(begin, end - begin));
        at = end;
    }
    const auto russian = [](std::string_view word) {
        for (const char32_t point : CodePoints(word)) {
            if (IsCyrillic(point) || point == U'«' || point == U'»') {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> slips;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool before = i > 0 && russian(words[i - 1]);
        const bool after = i + 1 < words.size() && russian(words[i + 1]);
        if (words[i] == "--" && (before || after)) {
            slips.push_back((i > 0 ? std::string(words[i - 1]) + " " : "") + "--" +
                            (i + 1 < words.size() ? " " + std::string(words[i + 1]) : ""));
        }
    }
    return slips;
}

TEST(TextTables, TheDashCheckTellsADashFromAnOption) {
    struct Case {
        std::string_view text;
        std::size_t slips;
    };
    const Case cases[] = {
        {"недопустимый параметр -- «{1}»", 1},
        {"{1} -- «{2}»", 1},
        {"этот Morvasket -- 64-разрядный", 1},
        {"первая строка --\nвторая строка", 1},
        {"недопустимый параметр — «{1}»", 0},
        {"лишний аргумент «{1}» (команда игры пишется после «--»)", 0},
        {"--find принимает только папки (и --verbose)", 0},
        {"      --log=ФАЙЛ     вести журнал в ФАЙЛЕ", 0},
        {"Запуск: morvasket-watch [ПАРАМЕТР]... SAVE_FILE [-- GAME_COMMAND [АРГУМЕНТ]...]", 0},
        {"«Параметры запуска»\n    morvasket-watch \"/path/to/AUTOSAVE.GM1\" -- %command%\nВ обёртке", 0},
        {"invalid option -- '{1}'", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiDashesInSentences(c.text).size(), c.slips) << c.text;
    }
}

TEST(TextTables, RussianSentencesUseTheDashNotTwoHyphens) {
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const std::string_view russian = TableText(Language::Russian, static_cast<TextId>(i));
        for (const std::string& slip : AsciiDashesInSentences(russian)) {
            ADD_FAILURE() << "\"" << slip << "\" in text " << i << ": write \"—\"";
        }
    }
}

TEST(TextTables, TheUnitCheckTellsANumberApartFromItsUnit) {
    struct Case {
        std::string_view text;
        std::size_t slips;
    };
    const Case cases[] = {
        {"не завершился за {2} с", 1},
        {"не завершился за {2}\u00A0с", 0},
        {"{1} дн. назад", 1},
        {"не позже чем через 5 секунд", 1},
        {"не дольше 5\nсекунд)", 1},
        {"не дольше\n5\u00A0секунд)", 0},
        {"без изменений 300 мс", 1},
        {"36,5 мс (0,005 % одного процессора)", 2},
        {"634 165 байт", 2},
        {"634\u00A0165\u00A0байт", 0},
        {"больше {2} — намного", 0},
        {"файл «{1}» с другим именем", 0},
        {"в UTF-8 с меткой, в 1-го дня 2-й недели", 0},
        {"(0,005 % одного), (3\u00A0мин назад)", 1},
        {"в 5 сохранениях, 3 сценария", 0},
        {"сохранение игрока 3 от 1-го дня 2-й недели 3-го месяца", 0},
        {"«AUTOSAVE 321 [3].GM1» и 2026-05-01 21:14:03  AUTOSAVE", 0},
        {"с кодом 2 (SIGINT), 126, если", 0},
        {"«-- %command%» и Windows 7 или новее", 0},
        {"-screen 0 1280x1024x24", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumbersApartFromUnits(c.text).size(), c.slips) << c.text;
    }
}

TEST(TextTables, RussianTextsKeepANumberOnOneLineWithItsUnit) {
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const std::string_view russian = TableText(Language::Russian, static_cast<TextId>(i));
        for (const std::string& slip : NumbersApartFromUnits(russian)) {
            ADD_FAILURE() << "\"" << slip << "\" in text " << i << ": join them with a no-break space (U+00A0)";
        }
    }
}

// The watcher writes these on a terminal, in UTF-8: each line within 80
// characters, so that none wraps (a Cyrillic letter takes two bytes and one column).
TEST(TextTables, ConsoleTextsFitEightyColumns) {
    for (const Language language : {Language::English, Language::Russian}) {
        for (const TextId id : {TextId::WatchHelp, TextId::WatchUsage, TextId::WatchVersion}) {
            const std::string_view text = TableText(language, id);
            ASSERT_FALSE(text.empty());
            for (std::size_t begin = 0; begin < text.size();) {
                const std::size_t end = std::min(text.find('\n', begin), text.size());
                const std::string_view line = text.substr(begin, end - begin);
                EXPECT_LE(CodePoints(line).size(), 80u) << line;
                begin = end + 1;
            }
        }
    }
}

TEST(TextTables, TitlesAndCaptionCarryTheLanguageTag) {
    for (const TextId id : {TextId::Form1Caption, TextId::EntryTitle, TextId::StoredSaveTitle, TextId::HaltedTitle}) {
        EXPECT_NE(TableText(Language::English, id).find("[eng]"), std::string_view::npos);
        EXPECT_NE(TableText(Language::Russian, id).find("[rus]"), std::string_view::npos);
    }
}

TEST(TextTables, RussianHaltedTitleFitsTheTrayTipWhole) {
    // One byte a character in code page 1251; the tip holds 63.
    EXPECT_LE(CodePoints(TableText(Language::Russian, TextId::HaltedTitle)).size(), 63u);
}

TEST(FillPlaces, FillsEachMarkWithItsPlace) {
    const std::vector<std::string_view> places{"C:\\a.GM1", "C:\\temp.gz", "Access denied"};
    struct Case {
        std::string_view entry;
        std::string expected;
    };
    const Case cases[] = {
        {"Move {1} to {2}. {3}.", "Move C:\\a.GM1 to C:\\temp.gz. Access denied."},
        {"{2} after {1}", "C:\\temp.gz after C:\\a.GM1"},
        {"stays in «{1}», from «{1}»", "stays in «C:\\a.GM1», from «C:\\a.GM1»"},
        {"no marks {} { 1} {x} {", "no marks {} { 1} {x} {"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillPlaces(c.entry, places), c.expected) << c.entry;
    }
}

TEST(FillPlaces, WhatAPlaceBringsIsNotReadForMarks) {
    const std::vector<std::string_view> places{"D:\\{2}\\{1}.sav", "x"};
    EXPECT_EQ(FillPlaces("{1} and {2}", places), "D:\\{2}\\{1}.sav and x");
}

TEST(FillPlaces, AMarkWithoutItsPlaceIsAFault) {
    const std::vector<std::string_view> places{"one"};
    EXPECT_THROW(FillPlaces("{1} {2}", places), std::logic_error);
}

TEST(TextsInUse, EnglishUntilALanguageIsPicked) {
    EXPECT_EQ(LanguageInUse(), Language::English);
    EXPECT_EQ(Text(TextId::StartButton), "Start");
    EXPECT_EQ(FormatText(TextId::StoredSaveTitle, {"Game 321 [3].GM1"}), "morvasket 2.04 [eng]:    Game 321 [3].GM1");
}

std::size_t conversions = 0;

std::string Bracketed(std::string_view utf8) {
    ++conversions;
    return "<" + std::string(utf8) + ">";
}

TEST(TextsInUse, PickingRussianConvertsEachTextOnceAndShowsIt) {
    {
        conversions = 0;
        const RussianInUse russian(Bracketed);
        EXPECT_EQ(conversions, kTextCount);
        EXPECT_EQ(LanguageInUse(), Language::Russian);
        EXPECT_EQ(Text(TextId::StartButton), "<Старт>");
        EXPECT_EQ(EntryTitle(), "<morvasket 2.05 [rus]>");
        // The places are filled after the conversion: a path keeps its bytes.
        EXPECT_EQ(StoredSaveTitle("Игра 321 [3].GM1"), "<morvasket 2.04 [rus]:    Игра 321 [3].GM1>");
        EXPECT_EQ(conversions, kTextCount);
    }
    EXPECT_EQ(Text(TextId::StartButton), "Start");
}

TEST(TextsInUse, ErrorsOfTheCoreSpeakTheLanguageInUse) {
    const RussianInUse russian;
    const FileOpenError error("C:\\Games\\temp.gm", "Access is denied.\r\n");
    EXPECT_STREQ(error.what(), "Не удаётся открыть файл «C:\\Games\\temp.gm». Access is denied");
    EXPECT_EQ(error.Path(), "C:\\Games\\temp.gm");
}

}  // namespace
}  // namespace morvasket

// The watcher's command line: what each form gives, and the one-line errors
// of the forms it refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/ErrorMessageOf.h"
#include "texts/Texts.h"
#include "watch/WatchOptions.h"

namespace morvasket::watch {
namespace {

using Mode = WatchOptions::Mode;
using Words = std::vector<std::string>;

// The pointers borrow the characters of words, so words must stay alive and unchanged for the
// whole call, as it does here. No program name goes in front: Parse({"a.GM1"}) hands the parser
// exactly one word.
WatchOptions Parse(const Words& words) {
    std::vector<const char*> args;
    for (const auto& word : words) {
        args.push_back(word.c_str());
    }
    return ParseWatchOptions(args);
}

// The tables fill this aggregate by position, so a member added or moved here shifts the meaning
// of each row below.
struct GoodCase {
    Words args;
    Mode mode;
    std::string saveFile;
    std::string prefix;  // the effective prefix, for Watch
    bool unpack;
    bool verbose;
    Words game;
    Words folders;
};

// Quotes around each word keep empty words and inner spaces visible in a failure: {"-p", "",
// "a.GM1"} becomes '-p' '' 'a.GM1'. The quotes also make text non-empty after the first word, even
// an empty one, so the separator is left out just once.
std::string Joined(const Words& words) {
    std::string text;
    for (const auto& word : words) {
        text += (text.empty() ? "" : " ") + ("'" + word + "'");
    }
    return text;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoodCase. A failed row is then shown as its command line and not as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << Joined(c.args); }

class WatchOptionsGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(WatchOptionsGood, GivesWhatWasAskedFor) {
    const GoodCase& c = GetParam();
    const WatchOptions options = Parse(c.args);
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.saveFile, c.saveFile);
    // The other modes skip this check, so their rows leave prefix empty even where a save file is
    // given, as in "a.GM1" with --help.
    if (c.mode == Mode::Watch) {
        EXPECT_EQ(EffectivePrefix(options), c.prefix);
    }
    EXPECT_EQ(options.unpack, c.unpack);
    EXPECT_EQ(options.verbose, c.verbose);
    EXPECT_EQ(options.game, c.game);
    EXPECT_EQ(options.folders, c.folders);
}

// Without an option the prefix comes from the save file's last part, less its extension:
// "g/AUTOSAVE.GM1" gives "AUTOSAVE", and the dot in "dir.x/noext" belongs to the folder, so
// "noext" stays whole. An empty value after -p is a real choice and does not fall back to "a".
// Short flags may share a dash, as in "-uv".
INSTANTIATE_TEST_SUITE_P(
    CommandLines, WatchOptionsGood,
    ::testing::Values(
        GoodCase{{"g/AUTOSAVE.GM1"}, Mode::Watch, "g/AUTOSAVE.GM1", "AUTOSAVE", false, false, {}, {}},
        GoodCase{{"--prefix", "Game", "a.GM1"}, Mode::Watch, "a.GM1", "Game", false, false, {}, {}},
        GoodCase{{"--prefix=My Game", "a.GM1"}, Mode::Watch, "a.GM1", "My Game", false, false, {}, {}},
        GoodCase{{"-pX", "-uv", "a.GM1"}, Mode::Watch, "a.GM1", "X", true, true, {}, {}},
        GoodCase{{"-p", "", "a.GM1"}, Mode::Watch, "a.GM1", "", false, false, {}, {}},
        // Options may follow SAVE_FILE; everything after "--" is the game's.
        GoodCase{{"a.GM1", "--unpack", "--", "game", "--unpack", "-v"},
                 Mode::Watch, "a.GM1", "a", true, false, {"game", "--unpack", "-v"}, {}},
        // A first "--" ends the options, so SAVE_FILE may begin with "-".
        GoodCase{{"--", "-odd.GM1", "--", "%command%"}, Mode::Watch, "-odd.GM1", "-odd", false, false, {"%command%"}, {}},
        GoodCase{{"dir.x/noext"}, Mode::Watch, "dir.x/noext", "noext", false, false, {}, {}},
        GoodCase{{"--find"}, Mode::Find, "", "", false, false, {}, {}},
        GoodCase{{"-v", "--find", "a", "b"}, Mode::Find, "", "", false, true, {}, {"a", "b"}},
        GoodCase{{"a", "--find", "b"}, Mode::Find, "", "", false, false, {}, {"a", "b"}},
        // --help and --version win over the other words.
        GoodCase{{"a.GM1", "--help"}, Mode::Help, "a.GM1", "", false, false, {}, {}},
        GoodCase{{"-V"}, Mode::Version, "", "", false, false, {}, {}}));

struct BadCase {
    Words args;
    const char* message;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << Joined(c.args); }

class WatchOptionsBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(WatchOptionsBad, IsRefusedWithOneLine) {
    const BadCase& c = GetParam();
    // The parse is wrapped in a lambda so that it runs, and throws, inside the helper, which gives
    // back the text of the UsageError.
    const std::string message = morvasket::testing::ErrorMessageOf<UsageError>([&] { Parse(c.args); });
    EXPECT_EQ(message, c.message);
    // The comparison above would accept a line break if the row's expected text held one too; this
    // check would not.
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

// Neighbouring rows differ by one detail that changes the error. "--log=" gives an empty value,
// while "--log" at the end gives none, and each has its own message. A folder is quoted with the
// whole path given, but a work file's name is quoted without its folder: "games/TEMP.GZ" is
// reported as 'TEMP.GZ'.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, WatchOptionsBad,
    ::testing::Values(
        BadCase{{}, "missing SAVE_FILE"},
        BadCase{{"-u"}, "missing SAVE_FILE"},
        BadCase{{"--bogus", "a.GM1"}, "unrecognized option '--bogus'"},
        BadCase{{"-x", "a.GM1"}, "invalid option -- 'x'"},
        BadCase{{"a.GM1", "--prefix"}, "option '--prefix' requires an argument"},
        BadCase{{"a.GM1", "-p"}, "option '-p' requires an argument"},
        BadCase{{"--unpack=yes", "a.GM1"}, "option '--unpack' doesn't allow an argument"},
        BadCase{{"a.GM1", "b.GM1"}, "unexpected argument 'b.GM1' (a game command goes after \"--\")"},
        BadCase{{"a.GM1", "--"}, "missing GAME_COMMAND after \"--\""},
        BadCase{{"--prefix=a/b", "a.GM1"},
                "the prefix cannot hold '/': stored names must be names that Windows files can have"},
        BadCase{{"--prefix", "what?", "a.GM1"},
                "the prefix cannot hold '?': stored names must be names that Windows files can have"},
        BadCase{{"games/"}, "SAVE_FILE 'games/' names a folder, not a file"},
        BadCase{{"games/.."}, "SAVE_FILE 'games/..' names a folder, not a file"},
        BadCase{{"games/TEMP.GZ"}, "SAVE_FILE 'TEMP.GZ' has the name of a work file of the capture"},
        BadCase{{"unpack.bat"}, "SAVE_FILE 'unpack.bat' has the name of a work file of the capture"},
        BadCase{{"--find", "--unpack"}, "--find takes only folders (and --verbose)"},
        BadCase{{"--find", "--log=x.log"}, "--find takes only folders (and --verbose)"},
        BadCase{{"--log=", "a.GM1"}, "the log's FILE is empty"},
        BadCase{{"a.GM1", "--log"}, "option '--log' requires an argument"},
        BadCase{{"--period-ms=0", "a.GM1"}, "invalid value '0' for --period-ms"}));

TEST(WatchOptionsLog, TheLogFileIsTakenInEitherForm) {
    // The two lines also put the option on either side of the save file, and the space in the name
    // shows that the value is taken whole.
    for (const Words& args : {Words{"--log", "my log.txt", "a.GM1"}, Words{"a.GM1", "--log=my log.txt"}}) {
        EXPECT_EQ(Parse(args).logPath, "my log.txt") << Joined(args);
    }
    // An empty logPath is how the options tell that no log file was named.
    EXPECT_EQ(Parse({"a.GM1"}).logPath, "");
}

// Every signal that ends the watcher is named, and where its log is.
TEST(WatchTexts, HelpTellsTheSignalsThatEndItAndWhereTheLogIs) {
    const std::string help = HelpText();
    // These are plain substring searches, so they prove that a word is present, not where it
    // stands. EXPECT lets the loop go on, and one run lists all the missing words.
    for (const char* needed : {"SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGKILL", "SIGUSR1", "SIGUSR2", "SIGALRM",
                               "SIGPIPE", "nohup", "--log=FILE", "$XDG_STATE_HOME/morvasket/watch.log",
                               "~/.local/state/morvasket/watch.log", "watch.log.1", "notify-send"}) {
        EXPECT_NE(help.find(needed), std::string::npos) << needed;
    }
}

TEST(WatchTexts, HelpTellsEveryOptionAndExitStatus) {
    const std::string help = HelpText();
    // The last words here are names the user meets outside the command line, so a change to them
    // in the program has to reach the help as well.
    for (const char* needed : {"--prefix", "--unpack", "--verbose", "--find", "--help", "--version", "%command%",
                               "Exit status", "126", "127", "libraryfolders.vdf", "Morvasket unstored save"}) {
        EXPECT_NE(help.find(needed), std::string::npos) << needed;
    }
    // The test-only options stay out of the help.
    EXPECT_EQ(help.find("period-ms"), std::string::npos);
    EXPECT_EQ(help.find("tick-delay"), std::string::npos);
    // Searching backwards from position 0 can match at the very start and nowhere else, so the
    // usage text must begin with these words.
    EXPECT_EQ(UsageText().rfind("Usage: morvasket-watch", 0), 0u);
}

// How a save is named, in both languages: a dated save replaces the older
// one of its name, a save without a date never replaces a file and takes the
// first free numbered name.
TEST(WatchTexts, HelpTellsTheNumberedNamesOfSavesWithoutADate) {
    // The table is asked for each language by name, so the test does not depend on which language
    // HelpText() picks.
    for (const Language language : {Language::English, Language::Russian}) {
        const std::string help(TableText(language, TextId::WatchHelp));
        // The sample file names are the same in both languages, so one list serves for both texts.
        for (const char* needed : {"AUTOSAVE 321 [3].GM1", "AUTOSAVE [3].GM1", "AUTOSAVE [3] (2).GM1",
                                   "AUTOSAVE [3] (3).GM1", "(9999)"}) {
            EXPECT_NE(help.find(needed), std::string::npos) << needed;
        }
    }
    // That sentence would promise a replacement for every save, which is untrue of those that take
    // numbered names.
    EXPECT_EQ(HelpText().find("A later save of the same name replaces the older one"), std::string::npos);
}

// A wrapper whose command line is refused still starts the game: the game
// command is found where the parser would find it.
struct GameCase {
    Words args;
    Words game;
};

class GameCommandOfRefused : public ::testing::TestWithParam<GameCase> {};

TEST_P(GameCommandOfRefused, FindsTheGameAfterTheSaveFile) {
    std::vector<const char*> args;
    for (const auto& word : GetParam().args) {
        args.push_back(word.c_str());
    }
    // This proves that the row is a refused line; an accepted one would belong in
    // GameCommandOfAccepted below. The same args then go to GameCommandOf.
    EXPECT_THROW(ParseWatchOptions(args), UsageError);
    EXPECT_EQ(GameCommandOf(args), GetParam().game);
}

// The game's words start after the first "--" that follows SAVE_FILE, and a later "--" is one of
// them. In "-zp -- /g/A.GM1 -- game" the first "--" is the value of p, so the second one splits
// the line. In "--frobnicate -- game" the "--" ends the options and "game" becomes SAVE_FILE,
// which leaves no command.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameCommandOfRefused,
    ::testing::Values(
        GameCase{{"--frobnicate", "/g/AUTOSAVE.GM1", "--", "wine", "h3.exe", "--", "-x"},
                 {"wine", "h3.exe", "--", "-x"}},
        // A value that looks like a save file is the option's, not SAVE_FILE.
        GameCase{{"-x", "--prefix", "--", "/g/A.GM1", "--", "game"}, {"game"}},
        GameCase{{"-zp", "--", "/g/A.GM1", "--", "game"}, {"game"}},
        GameCase{{"--period-ms", "0", "/g/A.GM1", "--", "game", "arg"}, {"game", "arg"}},
        // "--" before SAVE_FILE only ends the options.
        GameCase{{"-q", "--", "/g/A.GM1", "--", "game"}, {"game"}},
        GameCase{{"--prefix=a/b", "/g/A.GM1", "--", "game"}, {"game"}},
        GameCase{{"-pa/b", "/g/A.GM1", "--", "game"}, {"game"}},
        GameCase{{"/g/A.GM1", "extra", "--", "game"}, {"game"}},
        GameCase{{"--frobnicate", "/g/A.GM1"}, {}},
        GameCase{{"--frobnicate", "--", "game"}, {}}));

TEST(GameCommandOfAccepted, AgreesWithTheParser) {
    // The last line has no game command, so both functions must give an empty list for it.
    const std::vector<Words> lines = {
        {"/g/A.GM1", "--", "game", "--", "x"},
        {"-uv", "-p", "Game", "/g/A.GM1", "--", "game"},
        {"--", "-odd name.GM1", "--", "game"},
        {"--prefix", "P", "/g/A.GM1"},
    };
    for (const auto& words : lines) {
        std::vector<const char*> args;
        for (const auto& word : words) {
            args.push_back(word.c_str());
        }
        // The first word is enough to name the failing line, because the lines all begin
        // differently.
        EXPECT_EQ(GameCommandOf(args), ParseWatchOptions(args).game) << words.front();
    }
}

}  // namespace
}  // namespace morvasket::watch

// The launch options --find prints: each path comes out of /bin/sh as the
// very same word, whatever it holds, and the line holds only characters that
// a terminal shows as they are, so that it can be copied and pasted; names
// shown on a terminal with their control characters escaped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "watch/LaunchLine.h"

namespace morvasket::watch {
namespace {

// The words /bin/sh makes of `line`, each printed with a NUL after it.
std::vector<std::string> ShellWords(const std::string& line) {
    const std::string command = "printf '%s\\0' " + line;
    std::FILE* pipe = ::popen(("/bin/sh -c " + ShellQuoted(command)).c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    ::pclose(pipe);
    std::vector<std::string> words;
    for (std::size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
        words.push_back(output.substr(start, end - start));
    }
    return words;
}

const char* const kAwkwardPaths[] = {
    "/home/deck/Games/AUTOSAVE.GM1",
    "/home/me/My Games/Heroes 3/Games/AUTOSAVE.GM1",
    "/mnt/Might & Magic/Games/AUTOSAVE.GM1",
    "/home/me/it's/Games/AUTOSAVE.GM1",
    "/home/me/''/Games/AUTOSAVE.GM1",
    "/home/me/\"quoted\"/Games/AUTOSAVE.GM1",
    "/home/me/$HOME $(echo no) `echo no` ${x:-y}/AUTOSAVE.GM1",
    "/home/me/back\\slash\\n; rm -rf x | cat > y < z *?[a]/AUTOSAVE.GM1",
    "/home/me/tab\there/new\nline/~/#hash/AUTOSAVE.GM1",
    "'",
    "",
};

TEST(LaunchLine, EachPathIsOneWordOfTheShellUnchanged) {
    for (const char* path : kAwkwardPaths) {
        EXPECT_EQ(ShellWords(ShellQuoted(path)), std::vector<std::string>{path}) << path;
    }
}

TEST(LaunchLine, WrapsTheLaunchersCommandAfterTheProgramAndTheSave) {
    const std::string program = "/home/deck/my tools/morvasket-watch";
    const std::string save = "/home/deck/Heroes & Co's \"$HOME\"/Games/AUTOSAVE.GM1";
    const std::string line = LaunchLine(program, save).value();
    EXPECT_EQ(line, "'/home/deck/my tools/morvasket-watch' --prefix Game "
                    "'/home/deck/Heroes & Co'\\''s \"$HOME\"/Games/AUTOSAVE.GM1' -- %command%");
    EXPECT_EQ(ShellWords(line),
              (std::vector<std::string>{program, "--prefix", "Game", save, "--", "%command%"}));
}

// True when a terminal shows every byte of `text` as a character of its own:
// no control character, no byte outside well-formed UTF-8.
bool Printable(const std::string& text) { return TerminalText(text) == text; }

struct Shown {
    const char* text;
    const char* terminal;
};

TEST(TerminalText, EscapesControlCharactersAndBytesOutsideUtf8) {
    const Shown cases[] = {
        {"/home/me/Games/AUTOSAVE.GM1", "/home/me/Games/AUTOSAVE.GM1"},
        {"/home/me/Мои игры/Heroes \xF0\x9F\x8E\xAE/AUTOSAVE.GM1", "/home/me/Мои игры/Heroes \xF0\x9F\x8E\xAE/AUTOSAVE.GM1"},
        {"tab\there", "tab\\there"},
        {"new\nline\rreturn", "new\\nline\\rreturn"},
        {"\x1B]0;title\x07\x1B[31mred", "\\033]0;title\\007\\033[31mred"},
        {"del\x7F", "del\\177"},
        {"csi\xC2\x9B" "31m", "csi\\302\\23331m"},      // U+009B, a C1 control in UTF-8
        {"caf\xE9", "caf\\351"},                         // Latin-1, no UTF-8
        {"cut\xD0", "cut\\320"},                         // a character cut short
        {"over\xC0\xAF", "over\\300\\257"},              // an overlong "/"
        {"half\xED\xA0\x80", "half\\355\\240\\200"},    // a surrogate
    };
    for (const Shown& c : cases) {
        EXPECT_EQ(TerminalText(c.text), c.terminal) << c.text;
        EXPECT_TRUE(Printable(TerminalText(c.text))) << c.text;
    }
}

// Paths whose characters a terminal would not show as they are: the word is
// printable all the same, and the shell makes the very path of it.
TEST(LaunchLine, APrintableWordGivesTheShellThePathByteForByte) {
    const char* const paths[] = {
        "/home/me/tab\there/AUTOSAVE.GM1",
        "/home/me/\x1B[31mred\x1B[0m/AUTOSAVE.GM1",
        "/home/me/it's\x1B'\x1B/AUTOSAVE.GM1",
        "/home/me/bell\x07 del\x7F cr\r csi\xC2\x9B/AUTOSAVE.GM1",
        "/home/me/caf\xE9 \xD0/AUTOSAVE.GM1",
        "/home/me/Мои игры/AUTOSAVE.GM1",
        "\t",
        "",
    };
    for (const char* path : paths) {
        const auto word = PrintableShellWord(path);
        ASSERT_TRUE(word.has_value()) << path;
        EXPECT_TRUE(Printable(*word)) << *word;
        EXPECT_EQ(ShellWords(*word), std::vector<std::string>{path}) << *word;
    }
    const std::string save = "/home/me/\x1B[2J/AUTOSAVE.GM1";
    const auto line = LaunchLine("/opt/morvasket-watch", save);
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(Printable(*line)) << *line;
    EXPECT_EQ(ShellWords(*line),
              (std::vector<std::string>{"/opt/morvasket-watch", "--prefix", "Game", save, "--", "%command%"}));
}

// "$(...)" drops a trailing line break, and launch options are one line.
TEST(LaunchLine, NoneForAPathWithALineBreak) {
    EXPECT_EQ(PrintableShellWord("/home/me/new\nline/AUTOSAVE.GM1"), std::nullopt);
    EXPECT_EQ(LaunchLine("/opt/morvasket-watch", "/home/me/new\nline/AUTOSAVE.GM1"), std::nullopt);
    EXPECT_EQ(LaunchLine("/opt/new\nline/morvasket-watch", "/home/me/AUTOSAVE.GM1"), std::nullopt);
}

TEST(LaunchLine, NamesTheRunningProgramByItsAbsolutePath) {
    const std::string path = RunningProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(path.ends_with("/unit_tests")) << path;
}

}  // namespace
}  // namespace morvasket::watch

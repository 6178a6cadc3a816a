// The launch options --find prints: each path comes out of /bin/sh as the
// very same word, whatever it holds.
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
    const std::string line = LaunchLine(program, save);
    EXPECT_EQ(line, "'/home/deck/my tools/morvasket-watch' --prefix Game "
                    "'/home/deck/Heroes & Co'\\''s \"$HOME\"/Games/AUTOSAVE.GM1' -- %command%");
    EXPECT_EQ(ShellWords(line),
              (std::vector<std::string>{program, "--prefix", "Game", save, "--", "%command%"}));
}

TEST(LaunchLine, NamesTheRunningProgramByItsAbsolutePath) {
    const std::string path = RunningProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(path.ends_with("/unit_tests")) << path;
}

}  // namespace
}  // namespace morvasket::watch

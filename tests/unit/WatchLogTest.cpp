// The watcher's log: where it goes by default, its lines, the folder made for
// it, its bounded size with one older file kept, a log moved by another
// watcher, and a log that cannot be used, said once, never fatal, and tried
// again at the next line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "watch/WatchLog.h"

namespace morvasket::watch {
namespace {

namespace fs = std::filesystem;

// Runs WatchLog on real files in a fresh temporary folder for each test, with a temporary file
// taking the complaints that it is told to write to err_. A test writes lines through Write, then
// compares the log through Texts and the complaints through Err, both as a whole, so an extra line
// fails as much as a missing one. The fixture owns err_ and closes it in its destructor; the logs
// are locals of the test bodies and are gone by then.
class LogFolder : public ::testing::Test {
protected:
    LogFolder() {
        // mkdtemp writes the final name over the six X's, so it needs a buffer that can be changed
        // and not a constant.
        std::string pattern = (fs::temp_directory_path() / "morvasket-log.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        err_ = std::tmpfile();
    }
    ~LogFolder() override {
        std::fclose(err_);
        // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
        // the destructor.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Reads from the start each time, so the result is all that was said since err_ was opened,
    // not just what is new. Reading up to the end of the file also matters: C allows a stream to
    // go from reading to writing without a seek only there, and the log may write to it again
    // afterwards.
    std::string Err() const {
        std::fflush(err_);
        std::rewind(err_);
        std::string text;
        for (int c = std::fgetc(err_); c != EOF; c = std::fgetc(err_)) {
            text += static_cast<char>(c);
        }
        return text;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The texts of a log's lines, without time and process id.
    static std::vector<std::string> Texts(const fs::path& path) {
        std::vector<std::string> texts;
        std::ifstream in(path);
        std::string line;
        // Group 1 is the process id and group 2 the text. The pattern must cover the whole line,
        // so a torn or joined line fails the test; the loop still goes on and lists such a line as
        // an empty text.
        const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[(\d+)\] (.*))");
        while (std::getline(in, line)) {
            std::smatch parts;
            EXPECT_TRUE(std::regex_match(line, parts, form)) << line;
            EXPECT_EQ(parts[1], std::to_string(::getpid())) << line;
            texts.push_back(parts[2]);
        }
        return texts;
    }

    fs::path folder_;
    std::FILE* err_;
};

// xdgStateHome is a pointer so that null, the variable being unset, can be told from an empty
// value.
struct DefaultCase {
    const char* xdgStateHome;
    std::string home;
    std::string path;
};

TEST(WatchLogPath, FollowsXdgStateHomeElseTheHomeFolder) {
    // With neither variable nor home the path is empty, which WatchLog answers with its own
    // complaint, as a later test shows.
    const DefaultCase cases[] = {
        {"/x/state", "/home/u", "/x/state/morvasket/watch.log"},
        {nullptr, "/home/u", "/home/u/.local/state/morvasket/watch.log"},
        // Empty or relative, XDG_STATE_HOME counts as unset.
        {"", "/home/u", "/home/u/.local/state/morvasket/watch.log"},
        {"state", "/home/u", "/home/u/.local/state/morvasket/watch.log"},
        {"/x/state", "", "/x/state/morvasket/watch.log"},
        {nullptr, "", ""},
    };
    for (const DefaultCase& c : cases) {
        EXPECT_EQ(DefaultLogPath(c.xdgStateHome, c.home), c.path)
            << (c.xdgStateHome ? c.xdgStateHome : "(unset)") << " " << c.home;
    }
}

TEST_F(LogFolder, MakesItsPrivateFolderAndWritesTimedLines) {
    const fs::path path = folder_ / "state" / "morvasket" / "watch.log";
    {
        // The second argument lets the log make missing folders, here two levels of them. The
        // inner scope ends this log before the file is read.
        WatchLog log(path.string(), true, err_);
        log.Write("started");
        log.Write("stored \"Game 321 [3].GM1\"");
    }
    EXPECT_EQ(Texts(path), (std::vector<std::string>{"started", "stored \"Game 321 [3].GM1\""}));
    // Both new levels are checked, since making only the last one private would leave the upper
    // one open to others. The mask drops the file type bits from st_mode.
    for (const fs::path& made : {folder_ / "state", folder_ / "state" / "morvasket"}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A later watcher appends.
    WatchLog(path.string(), true, err_).Write("again");
    EXPECT_EQ(Texts(path).back(), "again");
    EXPECT_EQ(Texts(path).size(), 3u);
    EXPECT_EQ(Err(), "");
}

TEST_F(LogFolder, PastItsLimitTheLogMovesToTheOlderFileWhichItReplaces) {
    const fs::path path = folder_ / "watch.log";
    const fs::path older = folder_ / "watch.log.1";
    constexpr std::uint64_t kLimit = 300;
    WatchLog log(path.string(), false, err_, kLimit);
    std::vector<std::string> written;
    for (int i = 0; i < 40; ++i) {
        written.push_back("line " + std::to_string(i) + " of the capture");
        log.Write(written.back());
        // Checked after each line, so the log may not pass its limit even for a moment: the move
        // has to come before the line that would not fit.
        EXPECT_LE(fs::file_size(path), kLimit) << i;
    }
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(older), kLimit);
    // The two files hold the last lines, in order, with nothing missing between them.
    std::vector<std::string> kept = Texts(older);
    const auto current = Texts(path);
    kept.insert(kept.end(), current.begin(), current.end());
    // Has to stop the test on failure, because the next comparison steps back by kept.size() from
    // the end of written and would otherwise start before its beginning.
    ASSERT_LT(kept.size(), written.size()) << "the older file was never replaced";
    EXPECT_EQ(kept, std::vector<std::string>(written.end() - static_cast<std::ptrdiff_t>(kept.size()), written.end()));
    EXPECT_FALSE(fs::exists(folder_ / "watch.log.2"));
    EXPECT_EQ(Err(), "");
}

// Two watchers of different save folders share the default log: when one
// moves it aside, the other writes into the new file, not into the old one.
TEST_F(LogFolder, AWatcherFollowsTheLogThatAnotherMoved) {
    const fs::path path = folder_ / "watch.log";
    // With a four-digit process id, "second starts" takes 41 bytes and each line of first 49.
    // Three of those make 188, the fourth would make 237, so first moves the log once and puts its
    // last three lines, 147 bytes, into the new file. There the 41 bytes of "second stores" still
    // fit, so second has no reason to move the log itself.
    WatchLog first(path.string(), false, err_, 200);
    WatchLog second(path.string(), false, err_, 200);
    second.Write("second starts");
    for (int i = 0; i < 6; ++i) {
        first.Write("first's line number " + std::to_string(i));
    }
    ASSERT_TRUE(fs::exists(folder_ / "watch.log.1"));
    // The file that second wrote to before now bears the older name, so it has to notice that the
    // path leads to another one.
    second.Write("second stores");
    EXPECT_EQ(Texts(path).back(), "second stores");
    const auto older = Texts(folder_ / "watch.log.1");
    EXPECT_EQ(std::count(older.begin(), older.end(), "second stores"), 0);
}

TEST_F(LogFolder, ALogThatCannotBeUsedIsSaidOnceAndWritesGoNowhere) {
    // Two obstacles: a folder where the log file should be, and a plain file where a folder would
    // have to be made.
    fs::create_directories(folder_ / "a folder");
    std::ofstream(folder_ / "plain") << "x";
    const struct {
        std::string path;
        bool createFolder;
        std::string said;
    } cases[] = {
        {(folder_ / "missing" / "watch.log").string(), false,
         "morvasket-watch: cannot open the log \"" + (folder_ / "missing" / "watch.log").string() +
             "\": No such file or directory; capture goes on, and the next line tries the log again\n"},
        {(folder_ / "a folder").string(), false,
         "morvasket-watch: cannot open the log \"" + (folder_ / "a folder").string() +
             "\": Is a directory; capture goes on, and the next line tries the log again\n"},
        {(folder_ / "plain" / "morvasket" / "watch.log").string(), true,
         "morvasket-watch: cannot make the folder \"" + (folder_ / "plain" / "morvasket").string() +
             "\" of the log: Not a directory; capture goes on, and the next line tries the log again\n"},
        {"", true, "morvasket-watch: no log is kept: neither XDG_STATE_HOME nor a home folder is known\n"},
    };
    for (const auto& c : cases) {
        // A new file for each case, so that Err returns only the words of that case. The old one
        // is closed here because the destructor closes just the last.
        std::fclose(err_);
        err_ = std::tmpfile();
        WatchLog log(c.path, c.createFolder, err_);
        log.Write("first");
        // Fails as the first line did but must add nothing: the comparison below is with a single
        // message.
        log.Write("second");
        EXPECT_EQ(Err(), c.said) << c.path;
    }
}

// The folder comes back: the next line goes into the log. A failure after
// that is a new one, and said again.
TEST_F(LogFolder, AfterAFailureTheNextLineTriesTheLogAgain) {
    const fs::path folder = folder_ / "later";
    const fs::path path = folder / "watch.log";
    WatchLog log(path.string(), false, err_);
    log.Write("lost while the folder is missing");
    log.Write("lost too");
    const std::string missing = "morvasket-watch: cannot open the log \"" + path.string() +
                                "\": No such file or directory; capture goes on, and the next line tries the log "
                                "again\n";
    EXPECT_EQ(Err(), missing);

    // The same WatchLog object is used on, so it has to open the file at a line and not only when
    // it is built.
    fs::create_directory(folder);
    log.Write("kept once the folder is back");
    log.Write("kept as well");
    // Lines written during the failure are dropped, not held back and added later.
    EXPECT_EQ(Texts(path), (std::vector<std::string>{"kept once the folder is back", "kept as well"}));
    EXPECT_EQ(Err(), missing) << "nothing more to say while it works";

    // Takes the file away from under a working log. The next line must be seen to fail, not vanish
    // into a deleted file, and since lines have succeeded in between, the message comes a second
    // time.
    fs::remove_all(folder);
    log.Write("lost again");
    EXPECT_EQ(Err(), missing + missing);
    fs::create_directory(folder);
    log.Write("kept again");
    EXPECT_EQ(Texts(path), std::vector<std::string>{"kept again"});
}

TEST_F(LogFolder, AFullDiskIsSaidOnce) {
    // On Linux this device can be opened, but each write to it fails for lack of space. That
    // reaches the failure of a write, where the cases above fail at opening the log or making its
    // folder.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    WatchLog log("/dev/full", false, err_);
    log.Write("first");
    log.Write("second");
    EXPECT_EQ(Err(), "morvasket-watch: cannot write to the log \"/dev/full\": No space left on device; "
                     "capture goes on, and the next line tries the log again\n");
}

}  // namespace
}  // namespace morvasket::watch

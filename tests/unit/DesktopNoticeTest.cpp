// The desktop notice: notify-send found on the PATH, shown only in a desktop
// session, given its words as they are (no shell), and never waited for.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "watch/DesktopNotice.h"

namespace morvasket::watch {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable, or removes it when the value is null, and puts the earlier state
// back at the end of the scope, so that one test's PATH or DISPLAY does not reach the next.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, since the change below may invalidate the text getenv points to.
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        // Without a value the variable was not set before, which is kept apart from set but empty.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DesktopNotice : public ::testing::Test {
protected:
    DesktopNotice() {
        // mkdtemp writes the folder's unique name over the X's, so it needs a string it may
        // change.
        std::string pattern = (fs::temp_directory_path() / "morvasket-notice.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        fs::create_directories(folder_ / "bin");
        fs::create_directories(folder_ / "other");
    }
    ~DesktopNotice() override {
        // With an error code remove_all reports a failure without throwing, which in a destructor
        // would end the whole test program.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void Program(const fs::path& path, const std::string& script, bool runnable = true) const {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // before it can be run.
        std::ofstream(path) << script;
        ::chmod(path.c_str(), runnable ? 0755 : 0644);
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path folder_;
};

TEST_F(DesktopNotice, FindOnPathTakesTheFirstRunnableInAnAbsoluteFolder) {
    Program(folder_ / "other" / "tool", "#!/bin/sh\n", false);
    Program(folder_ / "bin" / "tool", "#!/bin/sh\n");
    const std::string bin = (folder_ / "bin").string();
    const std::string other = (folder_ / "other").string();
    const struct {
        std::string path;
        std::optional<std::string> found;
    } cases[] = {
        {other + ":" + bin, bin + "/tool"},  // not runnable in the first
        {"::" + bin + ":", bin + "/tool"},   // empty entries
        {other, std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindOnPath("tool", c.path.c_str()), c.found) << c.path;
    }
    EXPECT_EQ(FindOnPath("tool", nullptr), std::nullopt);
    // A relative entry is not searched, even where it would find the program.
    const fs::path before = fs::current_path();
    // From here "bin/tool" does exist, so finding nothing shows that the entry was passed over.
    fs::current_path(folder_);
    EXPECT_EQ(FindOnPath("tool", "bin"), std::nullopt);
    // The current folder belongs to the whole process, and the fixture is about to delete this
    // one.
    fs::current_path(before);
}

TEST_F(DesktopNotice, IsShownInADesktopSessionWithItsWordsAsTheyAre) {
    const fs::path said = folder_ / "said";
    Program(folder_ / "bin" / "notify-send", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + said.string() + "\"\n");
    // A shell would run the touch in this text and leave the file "ran" behind.
    const std::string body = "Cannot store the save as \"$(touch " + (folder_ / "ran").string() + ") `x` ;&\".";
    ScopedVariable path("PATH", (folder_ / "bin").c_str());
    // An empty variable counts as no session, just as a missing one does: the third case expects
    // no notice.
    const struct {
        const char* display;
        const char* wayland;
        bool shown;
    } cases[] = {{":0", nullptr, true}, {nullptr, "wayland-0", true}, {"", "", false}, {nullptr, nullptr, false}};
    for (const auto& c : cases) {
        ScopedVariable display("DISPLAY", c.display);
        ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        // Otherwise the second case could pass on the text the first one left.
        fs::remove(said);
        const std::optional<pid_t> pid = ShowDesktopNotice("Morvasket did not store a save", body);
        ASSERT_EQ(pid.has_value(), c.shown) << (c.display ? c.display : "-") << (c.wayland ? c.wayland : "-");
        if (!pid) {
            continue;
        }
        int status = 0;
        // Reaps the child and makes sure that its output is written before it is read.
        ASSERT_EQ(::waitpid(*pid, &status, 0), *pid);
        EXPECT_EQ(Read(said), "--app-name=morvasket-watch\n--urgency=critical\n--\nMorvasket did not store a save\n" +
                                  body + "\n");
    }
    EXPECT_FALSE(fs::exists(folder_ / "ran")) << "the body went through a shell";
}

TEST_F(DesktopNotice, IsNotWaitedFor) {
    // With exec the sleep takes over the shell's process id, so the kill below ends the sleep
    // itself.
    Program(folder_ / "bin" / "notify-send", "#!/bin/sh\nexec sleep 5\n");
    // The script needs the system folders to find sleep; the test's folder comes first so that its
    // notify-send is taken.
    ScopedVariable path("PATH", ((folder_ / "bin").string() + ":/usr/bin:/bin").c_str());
    ScopedVariable display("DISPLAY", ":0");
    const std::optional<pid_t> pid = ShowDesktopNotice("summary", "body");
    ASSERT_TRUE(pid.has_value());
    // Back while notify-send still runs: it was not waited for.
    int status = 0;
    // With WNOHANG, 0 means the child is still running; an ended one would give its process id.
    EXPECT_EQ(::waitpid(*pid, &status, WNOHANG), 0);
    ::kill(*pid, SIGKILL);
    ::waitpid(*pid, &status, 0);
}

TEST_F(DesktopNotice, WithoutNotifySendNothingIsStarted) {
    ScopedVariable path("PATH", (folder_ / "bin").c_str());
    // With a session present, only the missing program can account for the empty result.
    ScopedVariable display("DISPLAY", ":0");
    EXPECT_EQ(ShowDesktopNotice("summary", "body"), std::nullopt);
}

}  // namespace
}  // namespace morvasket::watch

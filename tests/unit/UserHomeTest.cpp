// The home folder without the C library's user database: HOME, else the
// user's line of a passwd file read as text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/posix/UserHome.h"

namespace morvasket::posix {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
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

TEST(UserHome, TheUsersLineOfThePasswdFileGivesTheHome) {
    const fs::path file = fs::temp_directory_path() / ("morvasket-passwd-" + std::to_string(::getpid()));
    std::ofstream(file) << "root:x:0:0:root:/root:/bin/bash\n"
                           "broken line\n"
                           "short:x:1000\n"
                           "big:x:10000:10000::/home/big:/bin/sh\n"
                           "odd:x:1000x:1000::/home/odd:/bin/sh\n"
                           "deck:x:1000:1000:Steam Deck User,,,:/home/deck:/bin/bash\n"
                           "twin:x:1000:1000::/home/twin:/bin/sh\n"
                           "empty:x:1001:1001:::/bin/sh\n"
                           "nologin:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin";
    const struct {
        uid_t uid;
        std::string home;
    } cases[] = {{0, "/root"}, {1000, "/home/deck"}, {10000, "/home/big"}, {1001, ""}, {65534, "/nonexistent"},
                 {4242, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(HomeInPasswdFile(file.string(), c.uid), c.home) << c.uid;
    }
    EXPECT_EQ(HomeInPasswdFile((file.string() + ".missing"), 0), "");
    fs::remove(file);
}

TEST(UserHome, HomeWinsWhenItIsAnAbsolutePath) {
    {
        ScopedVariable home("HOME", "/somewhere/else");
        EXPECT_EQ(UserHome(), "/somewhere/else");
    }
    // Unset, empty or relative, HOME gives way to /etc/passwd, as for a game
    // started without an environment of its own.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        ScopedVariable home("HOME", value);
        EXPECT_EQ(UserHome(), HomeInPasswdFile("/etc/passwd", ::getuid())) << (value ? value : "(unset)");
    }
}

}  // namespace
}  // namespace morvasket::posix

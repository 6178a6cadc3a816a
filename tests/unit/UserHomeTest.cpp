// The home folder read from /etc/passwd text, and $HOME before it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/posix/UserHome.h"

namespace morvasket::posix {
namespace {

// Checks the lookup at two levels: HomeInPasswd on this fixed text, which mixes complete lines
// with cut and empty ones, and UserHome on the real environment and user database. The second
// level changes HOME for the whole process, so those tests first create a HomeVariable, whose
// destructor puts it back even when an ASSERT leaves the test early.
constexpr const char* kPasswd =
    "root:x:0:0:root:/root:/bin/bash\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "+nisuser::::::\n"
    "short:x:7\n"
    "nohome:x:1001:1001:No Home::/bin/sh\n"
    "deck:x:1000:1000:Steam Deck User,,,:/home/deck:/bin/bash\n"
    "last:x:1002:1002::/home/last with blank:/bin/sh";  // no final newline

// An empty home is the expected answer whenever no home can be given, be it for an unknown uid, a
// short line or an empty field.
struct HomeCase {
    const char* what;
    uid_t uid;
    const char* home;
};

class HomeInPasswdTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeInPasswdTest, GivesTheHomeFieldOfTheUsersLine) {
    EXPECT_EQ(HomeInPasswd(kPasswd, GetParam().uid), GetParam().home);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HomeInPasswdTest,
    ::testing::Values(HomeCase{"first line", 0, "/root"},
                      HomeCase{"comment with commas, after lines that name no home", 1000, "/home/deck"},
                      // 10 is not 1001's prefix, and 100 is not 1000's.
                      HomeCase{"uid that only begins another's", 100, ""},
                      HomeCase{"empty home field", 1001, ""},
                      HomeCase{"last line without newline, blank in the home", 1002, "/home/last with blank"},
                      HomeCase{"line cut short before the home", 7, ""},
                      HomeCase{"no such uid", 4242, ""}),
    [](const auto& info) {
        // GoogleTest takes no blanks or commas in test names, so only letters and digits are kept:
        // "first line" becomes "firstline". Two descriptions must not shrink to the same name.
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            // The cast is needed because isalnum is undefined for negative char values.
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            }
        }
        return name;
    });

// Restores $HOME as it was when the test began.
class HomeVariable {
public:
    HomeVariable() {
        if (const char* home = ::getenv("HOME")) {
            // Copied, since a later setenv may invalidate the pointer from getenv.
            saved_ = home;
        }
    }
    ~HomeVariable() {
        if (saved_) {
            ::setenv("HOME", saved_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }

private:
    // No value means that HOME was unset, which is restored differently from an empty HOME.
    std::optional<std::string> saved_;
};

TEST(UserHome, TakesHomeFromTheEnvironmentFirst) {
    HomeVariable restore;
    ::setenv("HOME", "/some where/else", 1);
    EXPECT_EQ(UserHome(), "/some where/else");
}

TEST(UserHome, WithoutHomeReadsTheUsersLineOfEtcPasswd) {
    HomeVariable restore;
    ::unsetenv("HOME");
    const std::string fromEnvironmentless = UserHome();
    ::setenv("HOME", "", 1);
    EXPECT_EQ(UserHome(), fromEnvironmentless) << "an empty HOME counts as none";
    // The same line as the system's own tool gives.
    std::FILE* pipe = ::popen(("getent passwd " + std::to_string(::getuid()) + " | cut -d: -f6").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[4096] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    // Checked only after pclose, so that a failure here does not leave the pipe open.
    ASSERT_TRUE(read) << "this user has no line in the user database";
    std::string expected(line);
    // fgets keeps the newline: "/home/deck\n" becomes "/home/deck".
    while (!expected.empty() && expected.back() == '\n') {
        expected.pop_back();
    }
    EXPECT_EQ(fromEnvironmentless, expected);
    // Two empty strings would pass the comparison above, so an empty home is ruled out separately.
    EXPECT_FALSE(expected.empty());
}

}  // namespace
}  // namespace morvasket::posix

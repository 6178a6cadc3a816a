// The watcher's children as /proc shows them, whatever the name a process
// gives itself, and ended children reaped with their shell-form status.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/posix/ChildReaper.h"

namespace morvasket::posix {
namespace {

bool Has(const std::vector<pid_t>& pids, pid_t pid) { return std::find(pids.begin(), pids.end(), pid) != pids.end(); }

// A child that names itself `name` and waits to be killed.
pid_t WaitingChild(const char* name) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_NAME, name, 0, 0, 0);
        for (;;) {
            ::pause();
        }
    }
    return pid;
}

TEST(ChildReaper, ChildrenAreFoundWhateverTheirName) {
    // The name sits in parentheses in /proc/<pid>/stat and may hold them too.
    const pid_t odd = WaitingChild("a) b (c) 1 2");
    const pid_t plain = WaitingChild("plain");
    ASSERT_GT(odd, 0);
    ASSERT_GT(plain, 0);
    // The name is set just after the fork; the parent id is there at once.
    const auto children = ChildrenOf(::getpid());
    EXPECT_TRUE(Has(children, odd));
    EXPECT_TRUE(Has(children, plain));
    EXPECT_FALSE(Has(ChildrenOf(odd), plain));
    EXPECT_FALSE(Has(children, ::getpid()));

    ::kill(odd, SIGKILL);
    ::kill(plain, SIGTERM);
    std::vector<EndedChild> ended;
    for (int i = 0; i < 500 && ended.size() < 2; ++i) {
        const auto now = ReapEndedChildren();
        ended.insert(ended.end(), now.begin(), now.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(ended.size(), 2u);
    for (const EndedChild& child : ended) {
        EXPECT_EQ(child.status, child.pid == odd ? 128 + SIGKILL : 128 + SIGTERM) << child.pid;
    }
    EXPECT_FALSE(Has(ChildrenOf(::getpid()), odd));
    EXPECT_TRUE(ReapEndedChildren().empty());
}

TEST(ChildReaper, ExitStatusesComeAsTheyWere) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(42);
    }
    std::vector<EndedChild> ended;
    for (int i = 0; i < 500 && ended.empty(); ++i) {
        ended = ReapEndedChildren();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].pid, child);
    EXPECT_EQ(ended[0].status, 42);
}

}  // namespace
}  // namespace morvasket::posix

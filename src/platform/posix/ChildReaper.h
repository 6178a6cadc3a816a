// The watcher as the reaper of everything the game starts: a launcher that
// starts the real game and exits at once leaves the game to the watcher, not
// to the system's first process, so the watch goes on while it runs and the
// watcher reaps it when it ends.
#pragma once

#include <sys/types.h>

#include <vector>

namespace morvasket::posix {

// Makes orphaned descendants of this process its children from now on.
// False with errno set when the kernel refuses (before Linux 3.4).
bool BecomeSubreaper();

struct EndedChild {
    pid_t pid;
    int status;  // the shell's form: the exit status, or 128 + N for signal N
};

// Reaps every child that has ended, without waiting for one that runs.
std::vector<EndedChild> ReapEndedChildren();

// The processes whose parent is `parent` now, read from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent);

}  // namespace morvasket::posix

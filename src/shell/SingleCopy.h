// One copy of the program per session: two copies watching the same save
// would set aside and delete each other's work files. The first copy holds a
// named mutex in the session's namespace for its whole run; a second start
// finds it there, asks the running copy to show its window, and ends.
#pragma once

#include <windows.h>

#include "platform/win32/UniqueHandle.h"

namespace morvasket::shell {

// The running copy's application window is of this class.
inline constexpr char kApplicationClass[] = "MorvasketApplication";
// The request a second start posts to it: show yourself, restored and in front.
inline constexpr char kShowRequestMessage[] = "Morvasket.ShowRunningCopy";
// "Local\": one copy in each session, so that users of one PC do not meet.
inline constexpr char kSingleCopyMutex[] = "Local\\Morvasket.SingleCopy.3f6c2a9e";

class SingleCopy {
public:
    // Takes the session's mark, or finds that another copy holds it. A mark
    // that can be neither made nor found raises an error.
    SingleCopy();

    bool First() const { return first_; }

    // From a second copy: waits a few seconds at most for the running copy's
    // window, lets it take the foreground, which the copy the player has just
    // started may pass on, and posts the request. Raises an error when the
    // request cannot be delivered.
    static void ShowRunningCopy();

private:
    win32::UniqueKernelHandle mutex_;
    bool first_ = false;
};

}  // namespace morvasket::shell

// A desktop notification of a save that was not stored, for a player who
// started the watcher from Steam or another launcher and sees no console.
// Best effort: shown only in a desktop session that has notify-send, started
// without waiting for it, and nothing it does can fail or hold up a capture.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace morvasket::watch {

// The full path of `program` in the folders of `pathVariable` (PATH's form)
// where it can be run; nothing when none has it.
std::optional<std::string> FindOnPath(const std::string& program, const char* pathVariable);

// Starts notify-send with `summary` and `body` when DISPLAY or
// WAYLAND_DISPLAY is set and notify-send is on the PATH; its id, for the
// caller to reap and not to wait for, or nothing when no notice was started.
std::optional<pid_t> ShowDesktopNotice(const std::string& summary, const std::string& body);

}  // namespace morvasket::watch

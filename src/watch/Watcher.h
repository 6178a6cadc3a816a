// The watch loop: the capture cycle on the capture period, signals, and with a
// game command the game's life. It gives the watcher's exit status.
#pragma once

#include <cstdio>

#include "watch/WatchOptions.h"

namespace morvasket::watch {

// Watches `options.saveFile` (an absolute path whose folder exists). Returns
// 0 once stopped by a signal, 1 when a capture failed; with a game command,
// the game's exit status once it and every process it started have ended.
// Says why in one line as it ends, and keeps its log.
int RunWatch(const WatchOptions& options, std::FILE* out, std::FILE* err);

}  // namespace morvasket::watch

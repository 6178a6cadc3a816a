// The watch loop: the capture cycle on the capture period, signals, and with a
// game command the game's life. It gives the watcher's exit status.
#pragma once

#include <cstdio>

#include "watch/WatchOptions.h"

namespace morvasket::watch {

// Watches `options.saveFile` (an absolute path whose folder exists). Returns
// 0 once stopped by a signal (also when the save in hand then could not be
// stored: its message says where it stays), 1 when a capture failed; with a
// game command,
// the game's exit status once it and every process it started have ended.
// Says why in one line as it ends, and keeps its log.
// One watcher per save folder: a folder that another watcher watches is
// refused as a capture that cannot start (status 2; a wrapper then starts the
// game without capture, and returns the game's status).
int RunWatch(const WatchOptions& options, std::FILE* out, std::FILE* err);

// The launch wrapper when its command line cannot be used: the game alone,
// with its signals passed on; the game's exit status.
int RunGameWithoutCapture(const WatchOptions& options, std::FILE* out, std::FILE* err);

}  // namespace morvasket::watch

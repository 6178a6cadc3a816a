// The command line of morvasket-watch: what to watch, how to name and store
// the saves, the game to start, or the folders to search; and its texts.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvasket::watch {

// A command line the watcher does not accept; the text says why in one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WatchOptions {
    enum class Mode { Watch, Find, Help, Version };
    Mode mode = Mode::Watch;

    std::string saveFile;               // SAVE_FILE as given
    std::string prefix;                 // --prefix; see prefixGiven
    bool prefixGiven = false;
    bool unpack = false;                // --unpack
    bool verbose = false;               // --verbose
    std::string logPath;                // --log; empty for the default log
    std::vector<std::string> game;      // GAME_COMMAND and its arguments, after "--"
    std::vector<std::string> folders;   // the folders given to --find

    // Hidden, for the tests: the capture period, a pause inside each
    // processing tick, and a watch without inotify, as where the system
    // tells no changes. None is part of the documented behaviour.
    unsigned periodMs = 5000;
    unsigned tickDelayMs = 0;
    bool noInotify = false;
};

// Reads the arguments after the program's name. Throws UsageError.
WatchOptions ParseWatchOptions(std::span<const char* const> args);

// The game command of a command line that ParseWatchOptions refuses, so that
// a launch wrapper still starts the game: the words after the first "--"
// that follows SAVE_FILE, read as the parser reads them; none when there is none.
std::vector<std::string> GameCommandOf(std::span<const char* const> args);

// The prefix stored names begin with: the one given, or else the save file's
// name without its extension ("AUTOSAVE" for ".../AUTOSAVE.GM1").
std::string EffectivePrefix(const WatchOptions& options);

// The two lines of usage and the hint at --help, printed after an error.
std::string UsageText();
// Everything the watcher does, for --help.
std::string HelpText();
// For --version.
std::string VersionText();

}  // namespace morvasket::watch

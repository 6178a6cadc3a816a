// Parsing in the manner of GNU tools: short options that may be combined
// (-uv) and take their value attached or as the next word, long options with
// "=VALUE" or the next word, options anywhere before the game command, and
// "--" that ends the options or, once SAVE_FILE is known, starts the game.
#include "watch/WatchOptions.h"

#include <charconv>
#include <string_view>

#include "engine/WorkFiles.h"

#ifndef MORVASKET_VERSION
#define MORVASKET_VERSION "unknown"
#endif

namespace morvasket::watch {
namespace {

// Characters that names of Windows files cannot hold: a stored save must stay
// loadable by the game under Wine and readable by Morvasket for Windows.
constexpr std::string_view kForbiddenInPrefix = "/\\:*?\"<>|";

unsigned ParseMilliseconds(std::string_view option, std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) {
        throw UsageError("invalid value '" + std::string(text) + "' for " + std::string(option));
    }
    return value;
}

class Parser {
public:
    explicit Parser(std::span<const char* const> args) : args_(args) {}

    WatchOptions Parse() {
        bool optionsEnded = false;
        for (index_ = 0; index_ < args_.size(); ++index_) {
            const std::string_view arg(args_[index_]);
            if (arg == "--" && !options_.saveFile.empty() && !findGiven_) {
                // SAVE_FILE is known: the rest is the game and its arguments.
                options_.game.assign(args_.begin() + static_cast<std::ptrdiff_t>(index_) + 1, args_.end());
                gameGiven_ = true;
                break;
            }
            if (arg == "--" && !optionsEnded) {
                optionsEnded = true;
            } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
                if (arg.starts_with("--")) {
                    TakeLong(arg);
                } else {
                    TakeShort(arg);
                }
            } else {
                TakeOperand(arg);
            }
        }
        return Finish();
    }

private:
    void TakeOperand(std::string_view arg) {
        if (findGiven_) {
            options_.folders.emplace_back(arg);
        } else if (options_.saveFile.empty()) {
            if (arg.empty()) {
                throw UsageError("SAVE_FILE is empty");
            }
            options_.saveFile = arg;
        } else {
            throw UsageError("unexpected argument '" + std::string(arg) +
                             "' (a game command goes after \"--\")");
        }
    }

    std::string_view NextValue(std::string_view option) {
        if (index_ + 1 >= args_.size()) {
            throw UsageError("option '" + std::string(option) + "' requires an argument");
        }
        return args_[++index_];
    }

    void TakeLong(std::string_view arg) {
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const bool hasValue = equals != std::string_view::npos;
        const auto value = [&]() { return hasValue ? arg.substr(equals + 1) : NextValue(name); };
        const auto noValue = [&]() {
            if (hasValue) {
                throw UsageError("option '" + std::string(name) + "' doesn't allow an argument");
            }
        };
        if (name == "--prefix") {
            SetPrefix(value());
        } else if (name == "--unpack") {
            noValue();
            options_.unpack = true;
        } else if (name == "--verbose") {
            noValue();
            options_.verbose = true;
        } else if (name == "--log") {
            const std::string_view path = value();
            if (path.empty()) {
                throw UsageError("the log's FILE is empty");
            }
            options_.logPath = path;
        } else if (name == "--find") {
            noValue();
            findGiven_ = true;
        } else if (name == "--help") {
            noValue();
            help_ = true;
        } else if (name == "--version") {
            noValue();
            version_ = true;
        } else if (name == "--period-ms") {
            options_.periodMs = ParseMilliseconds(name, value());
        } else if (name == "--tick-delay-ms") {
            options_.tickDelayMs = ParseMilliseconds(name, value());
        } else {
            throw UsageError("unrecognized option '" + std::string(arg) + "'");
        }
    }

    void TakeShort(std::string_view arg) {
        for (std::size_t i = 1; i < arg.size(); ++i) {
            switch (arg[i]) {
            case 'p':
                SetPrefix(i + 1 < arg.size() ? arg.substr(i + 1) : NextValue("-p"));
                return;
            case 'u':
                options_.unpack = true;
                break;
            case 'v':
                options_.verbose = true;
                break;
            case 'h':
                help_ = true;
                break;
            case 'V':
                version_ = true;
                break;
            default:
                throw UsageError(std::string("invalid option -- '") + arg[i] + "'");
            }
        }
    }

    void SetPrefix(std::string_view prefix) {
        const auto bad = prefix.find_first_of(kForbiddenInPrefix);
        if (bad != std::string_view::npos) {
            throw UsageError(std::string("the prefix cannot hold '") + prefix[bad] +
                             "': stored names must be names that Windows files can have");
        }
        options_.prefix = prefix;
        options_.prefixGiven = true;
    }

    WatchOptions Finish() {
        if (help_) {
            options_.mode = WatchOptions::Mode::Help;
            return options_;
        }
        if (version_) {
            options_.mode = WatchOptions::Mode::Version;
            return options_;
        }
        if (findGiven_) {
            options_.mode = WatchOptions::Mode::Find;
            // A folder that came before --find was read as SAVE_FILE.
            if (!options_.saveFile.empty()) {
                options_.folders.insert(options_.folders.begin(), options_.saveFile);
                options_.saveFile.clear();
            }
            if (options_.prefixGiven || options_.unpack || gameGiven_ || !options_.logPath.empty()) {
                throw UsageError("--find takes only folders (and --verbose)");
            }
            return options_;
        }
        if (options_.saveFile.empty()) {
            throw UsageError("missing SAVE_FILE");
        }
        if (gameGiven_ && options_.game.empty()) {
            throw UsageError("missing GAME_COMMAND after \"--\"");
        }
        const std::string name = options_.saveFile.substr(options_.saveFile.find_last_of('/') + 1);
        if (name.empty() || name == "." || name == "..") {
            throw UsageError("SAVE_FILE '" + options_.saveFile + "' names a folder, not a file");
        }
        if (IsWorkFileName(name)) {
            throw UsageError("SAVE_FILE '" + name + "' has the name of a work file of the capture");
        }
        return options_;
    }

    std::span<const char* const> args_;
    std::size_t index_ = 0;
    WatchOptions options_;
    bool findGiven_ = false;
    bool gameGiven_ = false;
    bool help_ = false;
    bool version_ = false;
};

}  // namespace

WatchOptions ParseWatchOptions(std::span<const char* const> args) { return Parser(args).Parse(); }

std::vector<std::string> GameCommandOf(std::span<const char* const> args) {
    bool optionsEnded = false;
    bool operandSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg(args[i]);
        if (arg == "--" && operandSeen) {
            return {args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()};
        }
        if (arg == "--" && !optionsEnded) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // Options whose value is the next word: that word is no operand.
            if (arg == "--prefix" || arg == "--period-ms" || arg == "--tick-delay-ms") {
                ++i;
            } else if (!arg.starts_with("--") && arg.find('p') == arg.size() - 1) {
                ++i;
            }
        } else {
            operandSeen = true;
        }
    }
    return {};
}

std::string EffectivePrefix(const WatchOptions& options) {
    if (options.prefixGiven) {
        return options.prefix;
    }
    const std::string name = options.saveFile.substr(options.saveFile.find_last_of('/') + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string UsageText() {
    return "Usage: morvasket-watch [OPTION]... SAVE_FILE [-- GAME_COMMAND [ARG]...]\n"
           "       morvasket-watch --find [FOLDER]...\n"
           "Try 'morvasket-watch --help' for more information.\n";
}

std::string VersionText() {
    return "morvasket-watch " MORVASKET_VERSION "\n"
           "Keeps every save that Heroes of Might and Magic III writes over one file.\n"
           "MIT licence. Copyright (c) 2026 The Morvasket developers.\n";
}

std::string HelpText() {
    return R"(Usage: morvasket-watch [OPTION]... SAVE_FILE [-- GAME_COMMAND [ARG]...]
       morvasket-watch --find [FOLDER]...
       morvasket-watch --help | --version

Keeps every save that Heroes of Might and Magic III writes over SAVE_FILE.
Every 5 seconds it looks for SAVE_FILE. Once the game has written it, it
leaves it alone for 5 more seconds and until no program has it open for
writing (up to 5 seconds more), then takes it, reads the in-game date and
the player number out of it, and stores it in the same folder as
    PREFIX DATE [PLAYER].EXT
DATE being the month, week and day digits, PLAYER the player's number and EXT
the extension of SAVE_FILE: "AUTOSAVE 321 [3].GM1" is player 3's save of
month 3, week 2, day 1. A part that cannot be read from the save is left out.
A later save of the same name replaces the older one. The names, the stored
data and the work files are those of Morvasket for Windows, so the two can
take turns on one folder.

Options:
  -p, --prefix=TEXT  begin stored names with TEXT; by default SAVE_FILE's name
                     without its extension ("AUTOSAVE" for AUTOSAVE.GM1).
                     TEXT cannot hold / \ : * ? " < > |
  -u, --unpack       store each save unpacked (the game's gzip data unpacked,
                     as other tools read it) instead of as the game wrote it
  -v, --verbose      tell each step on standard error
      --log=FILE     keep the log in FILE instead of
                     $XDG_STATE_HOME/morvasket/watch.log (by default
                     ~/.local/state/morvasket/watch.log)
      --find         list the game's save files (*.GM1 to *.GM8, *.CGM),
                     newest first, with their age, to find SAVE_FILE: those
                     under each FOLDER, or else those in a "Games" folder (in
                     any letter case) of ~/.wine, $WINEPREFIX, the Proton
                     prefixes and the games of every Steam library that
                     libraryfolders.vdf names (and any in the HD Edition's
                     prefix, compatdata/297000), and the Lutris and Heroic
                     prefixes and games (~/Games, ~/Games/Heroic/Prefixes).
                     Under each autosave it prints the launch options to
                     paste into the game's Properties in Steam (or the
                     wrapper setting of Lutris or Heroic): this program's
                     full path, --prefix Game, the save's path quoted for
                     the shell, and "-- %command%". With --verbose it names
                     each folder it searches and each it cannot read
  -h, --help         show this help and exit
  -V, --version      show the version and exit

Without GAME_COMMAND it watches until it is stopped with Ctrl+C (SIGINT),
SIGTERM or SIGHUP; a save it is storing at that moment is stored first.
SIGQUIT (Ctrl+\), SIGKILL and every other signal whose default action ends a
program (SIGUSR1, SIGUSR2, SIGALRM and the like) end it at once; a save it was
storing then stays in a work file, and the next capture keeps it. SIGPIPE does
not end it. A signal that was ignored when it started (SIGHUP under nohup,
SIGINT in a background job of a script) stays ignored, for it and the game.

With GAME_COMMAND it is a launch wrapper: it starts the game, watches while
the game runs, takes a save the game wrote as it ended, and exits with the
game's exit status. SIGINT, SIGTERM and SIGHUP are passed on to the game. A
launcher that starts the real game and exits does not end the watch: it goes
on until the game and every process it started have ended. In Steam, open the
game's Properties and set its launch options to
    morvasket-watch "/path/to/Games/AUTOSAVE.GM1" -- %command%
In the wrapper, a capture that fails is reported and capture starts afresh.
A wrapper never keeps you from the game: when its command line is wrong, its
folder is watched already or its capture cannot start, it says why and starts
the game without capture.

One watcher per folder: a watcher locks SAVE_FILE's folder (no file is made
for that) while it runs, and a second watcher of that folder says which
process watches it and ends with status 2.

When capture ends, one line on standard error says why. The log keeps a line
for each start and end, each stored save and each error; past 1 MiB it is
moved to "watch.log.1" (replacing the older one) and a new one begins. When a
save is not stored, capture cannot start or the game cannot be started, and a
desktop session has notify-send, a notification says so too.

Output: one line on standard output for each stored save, the local time and
the stored name, for instance
    2026-05-01 21:14:03  AUTOSAVE 321 [3].GM1
Errors go to standard error, with the texts of Morvasket for Windows.

Work files in SAVE_FILE's folder: "temp.gz" (the save taken), "temp.gzp"
(unpacking) and "temp.gm" (unpacked). A save left in "temp.gz" or "temp.gm" by
a capture that failed or was killed, by this program or by Morvasket for
Windows, is renamed "Morvasket unstored save N.EXT" (or "... N (unpacked).EXT")
by the next capture in that folder. The stored save is flushed to the disk
before it counts as stored. Files of Morvasket for Windows ("gzip.exe",
"unpack.bat") are left alone.

Exit status:
  0    stopped by SIGINT, SIGTERM or SIGHUP; --find listed saves
  1    a capture failed (the message says where the save stays); --find found
       no save
  2    a bad command line, a folder that does not exist or that another
       watcher watches, or a capture that cannot start (a prefix too long for
       the folder; the message says why); with GAME_COMMAND the game is
       started all the same, without capture, and its status counts
  With GAME_COMMAND: the game's exit status (128+N when signal N ended it),
  126 when the game cannot be run, 127 when it is not found.
)";
}

}  // namespace morvasket::watch

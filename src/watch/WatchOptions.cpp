// Parsing in the manner of GNU tools: short options that may be combined
// (-uv) and take their value attached or as the next word, long options with
// "=VALUE" or the next word, options anywhere before the game command, and
// "--" that ends the options or, once SAVE_FILE is known, starts the game.
#include "watch/WatchOptions.h"

#include <charconv>
#include <string_view>

#include "platform/WorkFiles.h"
#include "texts/Texts.h"

#ifndef MORVASKET_VERSION
// Stands in when the build defines no version, so that VersionText still has a text to show.
#define MORVASKET_VERSION "unknown"
#endif

namespace morvasket::watch {
namespace {

// Characters that names of Windows files cannot hold: a stored save must stay
// loadable by the game under Wine and readable by Morvasket for Windows.
constexpr std::string_view kForbiddenInPrefix = "/\\:*?\"<>|";

// The whole text must be a decimal number above zero that fits an unsigned: "250" gives 250, while
// "250ms" (the reading stops at "m"), "-5", "0", an empty text and a number too large are refused.
// The error names the option the value was given to.
unsigned ParseMilliseconds(std::string_view option, std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) {
        throw UsageError(FormatText(TextId::WatchInvalidValue, {text, option}));
    }
    return value;
}

// Reads the words once from left to right into options_, then lets Finish check what depends on
// several options together. An object serves one Parse, since the flags and options_ are not
// reset.
class Parser {
public:
    explicit Parser(std::span<const char* const> args) : args_(args) {}

    WatchOptions Parse() {
        bool optionsEnded = false;
        for (index_ = 0; index_ < args_.size(); ++index_) {
            const std::string_view arg(args_[index_]);
            // Tested before the plain "--" below, so in "a.GM1 -- game" a single "--" starts the
            // game, and in "-- -a.GM1 -- game" the first ends the options and the second starts
            // the game. After --find no game can follow.
            if (arg == "--" && !options_.saveFile.empty() && !findGiven_) {
                // SAVE_FILE is known: the rest is the game and its arguments.
                options_.game.assign(args_.begin() + static_cast<std::ptrdiff_t>(index_) + 1, args_.end());
                // Tells "a.GM1 --" with nothing behind it, which Finish refuses, from a line
                // without "--", which only watches.
                gameGiven_ = true;
                break;
            }
            // Once the options have ended, every word left is an operand, even one with a leading
            // dash. A lone "-" and an empty word are operands at any time.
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
            // An empty saveFile means that none was given yet, so an empty word cannot be stored
            // as one.
            if (arg.empty()) {
                throw UsageError(Text(TextId::WatchSaveFileEmpty));
            }
            options_.saveFile = arg;
        } else {
            throw UsageError(FormatText(TextId::WatchUnexpectedArgument, {arg}));
        }
    }

    // Moves index_ on, so that Parse does not read the value again as a word of its own. The next
    // word is taken whatever it looks like: "--prefix -x" gives the prefix "-x".
    std::string_view NextValue(std::string_view option) {
        if (index_ + 1 >= args_.size()) {
            throw UsageError(FormatText(TextId::WatchRequiresArgument, {option}));
        }
        return args_[++index_];
    }

    void TakeLong(std::string_view arg) {
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const bool hasValue = equals != std::string_view::npos;
        // Called only in the branches that want a value, because NextValue uses up a word. The
        // first "=" splits the word, so "--prefix=a=b" gives "a=b", and "--prefix=" gives an empty
        // value rather than the next word.
        const auto value = [&]() { return hasValue ? arg.substr(equals + 1) : NextValue(name); };
        const auto noValue = [&]() {
            if (hasValue) {
                throw UsageError(FormatText(TextId::WatchNoArgumentAllowed, {name}));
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
            // An empty logPath stands for the default log, so "--log=" would pass for no --log at
            // all.
            if (path.empty()) {
                throw UsageError(Text(TextId::WatchLogFileEmpty));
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
        } else if (name == "--no-inotify") {
            noValue();
            options_.noInotify = true;
        } else {
            throw UsageError(FormatText(TextId::WatchUnrecognizedOption, {arg}));
        }
    }

    void TakeShort(std::string_view arg) {
        for (std::size_t i = 1; i < arg.size(); ++i) {
            switch (arg[i]) {
            case 'p':
                // The rest of the word is the value, and so the loop ends here: "-uvpab" sets
                // unpack and verbose and the prefix "ab", while "-uvp" takes the next word.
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
                throw UsageError(FormatText(TextId::WatchInvalidOption, {arg.substr(i, 1)}));
            }
        }
    }

    // Checks before it stores; of several bad characters the first is named, ":" for "a:b?". An
    // empty prefix is accepted, and prefixGiven is what tells it from none. The last prefix given
    // wins.
    void SetPrefix(std::string_view prefix) {
        const auto bad = prefix.find_first_of(kForbiddenInPrefix);
        if (bad != std::string_view::npos) {
            throw UsageError(FormatText(TextId::WatchPrefixCannotHold, {std::string(1, prefix[bad])}));
        }
        options_.prefix = prefix;
        options_.prefixGiven = true;
    }

    WatchOptions Finish() {
        // Help and version come before the checks below, so they need no SAVE_FILE. A word refused
        // during the reading has thrown before this point, even beside --help.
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
                // Put in front to keep the order of the command line: "a --find b c" searches a,
                // b, c.
                options_.folders.insert(options_.folders.begin(), options_.saveFile);
                options_.saveFile.clear();
            }
            if (options_.prefixGiven || options_.unpack || gameGiven_ || !options_.logPath.empty()) {
                throw UsageError(Text(TextId::WatchFindTakesFolders));
            }
            return options_;
        }
        if (options_.saveFile.empty()) {
            throw UsageError(Text(TextId::WatchMissingSaveFile));
        }
        if (gameGiven_ && options_.game.empty()) {
            throw UsageError(Text(TextId::WatchMissingGameCommand));
        }
        // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole text is
        // the name. "saves/" leaves an empty name and is refused below.
        const std::string name = options_.saveFile.substr(options_.saveFile.find_last_of('/') + 1);
        if (name.empty() || name == "." || name == "..") {
            throw UsageError(FormatText(TextId::WatchSaveFileNamesFolder, {options_.saveFile}));
        }
        if (IsWorkFileName(name)) {
            throw UsageError(FormatText(TextId::WatchSaveFileIsWorkFile, {name}));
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

// Never throws over a bad word: unknown options are passed over and further operands accepted, so
// "a b -- game" still yields the game although the parser refuses the second operand.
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
                // Only the bare option gets here; "--prefix=x" carries its value and is passed
                // over as one word.
                ++i;
            } else if (!arg.starts_with("--") && arg.find('p') == arg.size() - 1) {
                // A first "p" at the end of the word has no value attached, as in "-up"; in "-pup"
                // it stands earlier and "up" is its value. A word without "p" gives npos, which
                // never equals the last index.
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
    // Only the last extension goes: "a.b.GM1" gives "a.b". A name whose only dot comes first, like
    // ".GM1", is kept whole, since cutting it would leave nothing.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string UsageText() { return Text(TextId::WatchUsage); }

std::string VersionText() { return FormatText(TextId::WatchVersion, {MORVASKET_VERSION}); }

std::string HelpText() { return Text(TextId::WatchHelp); }

}  // namespace morvasket::watch

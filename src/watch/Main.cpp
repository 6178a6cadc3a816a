// morvasket-watch: the Linux front end of Morvasket's capture. Reads the
// command line, checks the folders it names, and runs the watch loop or the
// save search.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/StandardStreams.h"
#include "texts/Texts.h"
#include "watch/SaveFinder.h"
#include "watch/WatchLog.h"
#include "watch/WatchOptions.h"
#include "watch/Watcher.h"

namespace morvasket::watch {
namespace {

constexpr int kUsageStatus = 2;

// A refused command line is kept in the log as well: started by Steam, the
// wrapper has no console to show it. The log is the one --log named, if the
// command line got that far.
int UsageFailure(const std::string& message, const std::string& logPath) {
    std::fprintf(stderr, "%s\n%s", FormatText(TextId::WatchMessageLine, {message}).c_str(), UsageText().c_str());
    WatchLog(ChosenLogPath(logPath), logPath.empty(), stderr)
        .Write(FormatText(TextId::WatchCommandLineRefused, {message}));
    return kUsageStatus;
}

// SAVE_FILE made absolute, so that its folder stays the same whatever the
// game does with the working folder; its folder must exist now, the file
// itself only once the game writes it.
std::string CheckedSaveFile(const std::string& saveFile) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(saveFile, error);
    if (error) {
        throw UsageError(FormatText(TextId::WatchCannotUseSaveFile, {saveFile, error.message()}));
    }
    const fs::path folder = absolute.parent_path();
    if (!fs::is_directory(folder, error)) {
        throw UsageError(FormatText(TextId::WatchSaveFolderMissing, {folder.string()}));
    }
    if (fs::is_directory(absolute, error)) {
        throw UsageError(FormatText(TextId::WatchSaveFileIsFolder, {saveFile}));
    }
    return absolute.lexically_normal().string();
}

// A launch wrapper never keeps the player from the game: a command line it
// cannot use is told, and the game it names is started without capture.
int UsageFailureStartingTheGame(const std::string& message, const std::string& logPath,
                                const std::vector<const char*>& args) {
    const int status = UsageFailure(message, logPath);
    WatchOptions gameOnly;
    gameOnly.game = GameCommandOf(args);
    if (gameOnly.game.empty()) {
        return status;
    }
    std::fprintf(stderr, "%s\n", FormatText(TextId::WatchMessageLine, {Text(TextId::WatchWithoutCapture)}).c_str());
    return RunGameWithoutCapture(gameOnly, stdout, stderr);
}

int Run(int argc, char** argv) {
    WatchOptions options;
    const std::vector<const char*> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        options = ParseWatchOptions(args);
        switch (options.mode) {
        case WatchOptions::Mode::Help:
            std::fputs(HelpText().c_str(), stdout);
            return 0;
        case WatchOptions::Mode::Version:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case WatchOptions::Mode::Find:
            return RunFind(options, stdout, stderr);
        case WatchOptions::Mode::Watch:
            options.saveFile = CheckedSaveFile(options.saveFile);
            break;
        }
    } catch (const UsageError& error) {
        return UsageFailureStartingTheGame(error.what(), options.logPath, args);
    }
    return RunWatch(options, stdout, stderr);
}

}  // namespace
}  // namespace morvasket::watch

int main(int argc, char** argv) {
    morvasket::posix::KeepStandardStreamsOpen();
    // The terminal takes UTF-8, the tables' own encoding: no conversion.
    morvasket::UseLanguage(morvasket::LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                       std::getenv("LANG")));
    try {
        return morvasket::watch::Run(argc, argv);
    } catch (const std::exception& error) {
        const std::string line = morvasket::FormatText(morvasket::TextId::WatchMessageLine, {error.what()});
        std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
}

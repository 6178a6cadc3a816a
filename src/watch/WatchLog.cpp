// One write per line on a descriptor opened for appending, so that lines of
// watchers of other save folders sharing the log do not mix. Before each line
// the log's name is checked against the open file: when another watcher has
// moved it to "<log>.1", this one follows to the new file. A log that failed
// is opened afresh for the next line.
#include "watch/WatchLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/PosixErrors.h"
#include "platform/posix/UserHome.h"
#include "texts/Texts.h"
#include "watch/ConsoleFrontEnd.h"

namespace morvasket::watch {

std::string DefaultLogPath(const char* xdgStateHome, const std::string& home) {
    std::string stateHome;
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        stateHome = xdgStateHome;
    } else if (!home.empty()) {
        stateHome = home + "/.local/state";
    } else {
        return {};
    }
    return stateHome + "/morvasket/watch.log";
}

std::string ChosenLogPath(const std::string& given) {
    return given.empty() ? DefaultLogPath(std::getenv("XDG_STATE_HOME"), posix::UserHome()) : given;
}

WatchLog::WatchLog(std::string path, bool createFolder, std::FILE* err, std::uint64_t sizeLimit)
    : path_(std::move(path)), createFolder_(createFolder), err_(err), sizeLimit_(sizeLimit) {
    if (path_.empty()) {
        failed_ = true;
        std::fprintf(err_, "%s\n", FormatText(TextId::WatchMessageLine, {Text(TextId::WatchNoLog)}).c_str());
        std::fflush(err_);
        return;
    }
    Open();
}

bool WatchLog::Open() {
    if (createFolder_) {
        const std::string folder = posix::ContainingFolder(path_);
        // The folders are made one by one, each private to the user as the
        // XDG rules want of the state folder.
        std::string made;
        std::size_t at = 0;
        while (at != std::string::npos) {
            at = folder.find('/', at + 1);
            made = folder.substr(0, at);
            if (!made.empty() && ::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
                SayFailure(FormatText(TextId::WatchLogFolderFailed, {made}), errno);
                return false;
            }
        }
    }
    fd_.reset(::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fd_) {
        SayFailure(FormatText(TextId::WatchLogOpenFailed, {path_}), errno);
        return false;
    }
    return true;
}

bool WatchLog::Rotate() {
    const std::string older = path_ + ".1";
    if (::rename(path_.c_str(), older.c_str()) != 0 && errno != ENOENT) {
        SayFailure(FormatText(TextId::WatchLogMoveFailed, {path_, older}), errno);
        return false;
    }
    return Open();
}

void WatchLog::Write(const std::string& line) {
    if (path_.empty()) {
        return;
    }
    // A folder made again, a disk with room again: the log goes on.
    if (!fd_ && !Open()) {
        return;
    }
    const std::string text = LocalTimeText() + " [" + std::to_string(::getpid()) + "] " + line + "\n";
    struct stat open {};
    struct stat named {};
    const bool moved = ::fstat(fd_.get(), &open) != 0 || ::stat(path_.c_str(), &named) != 0 ||
                       open.st_dev != named.st_dev || open.st_ino != named.st_ino;
    if (moved) {
        if (!Open()) {
            return;
        }
    } else if (static_cast<std::uint64_t>(open.st_size) + text.size() > sizeLimit_ && open.st_size > 0) {
        if (!Rotate()) {
            return;
        }
    }
    const ssize_t written = ::write(fd_.get(), text.data(), text.size());
    if (written != static_cast<ssize_t>(text.size())) {
        // A short write is a full disk that said no error this time.
        SayFailure(FormatText(TextId::WatchLogWriteFailed, {path_}), written < 0 ? errno : ENOSPC);
        return;
    }
    failed_ = false;
}

// Said once while the log keeps failing; the descriptor goes, and the next
// line opens the log afresh.
void WatchLog::SayFailure(const std::string& what, int error) {
    fd_.reset();
    if (failed_) {
        return;
    }
    failed_ = true;
    const std::string line = FormatText(TextId::WatchLogGoesWithout, {what, posix::SystemErrorText(error)});
    std::fprintf(err_, "%s\n", FormatText(TextId::WatchMessageLine, {line}).c_str());
    std::fflush(err_);
}

}  // namespace morvasket::watch

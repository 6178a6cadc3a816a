// Helpers of the watcher's tests, which run the real morvasket-watch as a
// child process: temporary folders, the real saves, files as bytes, and the
// watcher's process with its output in files that the test reads as it goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gzip/Gunzip.h"
#include "support/DamagedSave.h"

extern char** environ;

namespace morvasket::watchtest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The capture period the tests run the watcher with (it is 5 s for users).
inline constexpr const char* kTestPeriod = "--period-ms=200";

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "morvasket-watch.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline fs::path RealSave(const std::string& name) { return fs::path(MORVASKET_FIXTURES_DIR) / "real-saves" / name; }

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Writes under a scratch name in another folder and renames it in, so the
// file appears whole at once, as the game's own writes look to the watcher.
inline void PutWhole(const fs::path& target, const std::string& data, const fs::path& scratchFolder) {
    const fs::path scratch = scratchFolder / (target.filename().string() + ".part");
    WriteFile(scratch, data);
    fs::rename(scratch, target);
}

// A real save that no wait mends (support/DamagedSave.h): the capture takes
// it, and its unpack fails.
inline std::string DamagedSave(const std::string& name) { return testing::Damaged(ReadFile(RealSave(name))); }

inline std::string Unpacked(const std::string& packed) {
    const auto bytes = gzip::GunzipBuffer({reinterpret_cast<const unsigned char*>(packed.data()), packed.size()});
    return std::string(bytes.begin(), bytes.end());
}

// Name and content of every file in a folder.
inline std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return contents;
}

inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& [name, content] : Contents(folder)) {
        names.push_back(name);
    }
    return names;
}

// Writes like a program: opens with truncation, leaves the file empty for
// `emptyFor`, then writes `data` in `pieces` with `pause` between them, and
// closes. Pauses longer than the capture period leave the file unchanged for
// a whole period while it is still open.
inline void WriteLikeTheGame(const fs::path& path, const std::string& data, int pieces,
                             std::chrono::milliseconds pause, std::chrono::milliseconds emptyFor = 0ms) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path.string());
    }
    std::this_thread::sleep_for(emptyFor);
    const std::size_t piece = data.size() / static_cast<std::size_t>(pieces) + 1;
    for (std::size_t at = 0; at < data.size(); at += piece) {
        if (at > 0) {
            std::this_thread::sleep_for(pause);
        }
        const std::string part = data.substr(at, piece);
        if (::write(fd, part.data(), part.size()) != static_cast<ssize_t>(part.size())) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    if (::close(fd) != 0) {
        throw std::runtime_error("cannot close " + path.string());
    }
}

inline std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// morvasket-watch started with the given arguments, its standard output and
// error going to files of `logFolder`, its environment the test's with
// `environment` laid over it, through `launcher` (nohup, say) when one is
// given. Its log goes into `logFolder` too, and it sees no desktop session,
// unless `environment` says otherwise. Killed on destruction if it still runs.
class WatchProcess {
public:
    WatchProcess(const std::vector<std::string>& args, const fs::path& logFolder,
                 const std::map<std::string, std::string>& environment = {},
                 const std::vector<std::string>& launcher = {}) {
        static int count = 0;
        const std::string stem = "watch-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
        outPath_ = logFolder / (stem + ".out");
        errPath_ = logFolder / (stem + ".err");

        std::vector<std::string> words = launcher;
        words.push_back(MORVASKET_WATCH_PROGRAM);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);

        std::map<std::string, std::string> merged;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            const auto equals = text.find('=');
            merged[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
        }
        merged["XDG_STATE_HOME"] = (logFolder / "state").string();
        merged["DISPLAY"] = "";
        merged["WAYLAND_DISPLAY"] = "";
        for (const auto& [name, value] : environment) {
            merged[name] = value;
        }
        std::vector<std::string> envWords;
        for (const auto& [name, value] : merged) {
            envWords.push_back(name + "=" + value);
        }
        std::vector<char*> envp;
        for (auto& word : envWords) {
            envp.push_back(word.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int error = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            throw std::runtime_error("cannot start " + words.front());
        }
    }

    ~WatchProcess() {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            int ignored = 0;
            ::waitpid(pid_, &ignored, 0);
        }
    }
    WatchProcess(const WatchProcess&) = delete;
    WatchProcess& operator=(const WatchProcess&) = delete;

    std::string Out() const { return ReadFile(outPath_); }
    std::string Err() const { return ReadFile(errPath_); }

    bool WaitForOut(const std::string& text, std::chrono::milliseconds timeout = 20s) const {
        return WaitUntil([&] { return Out().find(text) != std::string::npos; }, timeout);
    }
    bool WaitForErr(const std::string& text, std::chrono::milliseconds timeout = 20s) const {
        return WaitUntil([&] { return Err().find(text) != std::string::npos; }, timeout);
    }

    void Signal(int signal) const { ::kill(pid_, signal); }
    pid_t Id() const { return pid_; }

    pid_t Pid() const { return pid_; }

    // The exit status (128 + N for signal N), or nothing while it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 20s) {
        WaitUntil([&] { return Poll(); }, timeout);
        return status_;
    }

    // Kills it at once and reaps it.
    void Kill() {
        Signal(SIGKILL);
        WaitForExit();
    }

private:
    bool Poll() {
        if (status_) {
            return true;
        }
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        return status_.has_value();
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
    fs::path outPath_;
    fs::path errPath_;
};

}  // namespace morvasket::watchtest

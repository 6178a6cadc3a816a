// Figures of the Linux watcher, printed, never judged:
//  1. processor time (user + system) of one capture of the largest real save
//     by the watcher's own code (the detection and the processing tick, with
//     the checks that the game has finished the save, the in-process unpack,
//     the scan and the flushed store), against the
//     system's `gzip -dc` of the same save into a file plus one plain pass
//     over the unpacked data, alternating in the same run;
//  2. processor time of the morvasket-watch program itself (the static
//     program that ships) from its start until it has stored the same save,
//     with the tests' short period, against the same baseline;
//  3. how soon the morvasket-watch program takes a save, with its own 5 s
//     period: the time from the game's close of the save it wrote in place
//     to "temp.gz" (the save moved aside, the first step of a capture), and
//     to the stored save's line on standard output;
//  4. processor time of the morvasket-watch program watching for a while
//     with no save written;
//  5. the size of the morvasket-watch program as built.
// Usage: watch_capture_bench [repetitions=20] [idle seconds=60]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/CaptureCycle.h"
#include "engine/CaptureLimits.h"
#include "engine/SilentFrontEnd.h"
#include "watch/InProcessUnpacker.h"
#include "platform/posix/PosixFileOpener.h"
#include "platform/posix/PosixPathText.h"
#include "platform/posix/PosixSystemOps.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace morvasket;

constexpr const char* kLargestSave = "podolinskye_NEWGAME1.GM2";

// Where the plain pass leaves its sum, so the compiler keeps the pass.
volatile unsigned long long g_sink = 0;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double CpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The watcher's settings for the cycle, with nothing shown.
class BenchFrontEnd final : public CaptureFrontEnd {
public:
    BenchFrontEnd(std::string source, bool unpack) : source_(std::move(source)), unpack_(unpack) {}
    void SetStatusText(const std::string&) override {}
    void EnableStart(bool) override {}
    void SetStartCaption(const std::string&) override {}
    void SwitchCaptureTimer(bool on) override { timerOn_ = on; }
    void ScheduleCaptureTick(unsigned) override {}
    void ShowNote(const std::string&) override {}
    bool CaptureTimerOn() const override { return timerOn_; }
    std::string SourcePath() const override { return source_; }
    std::string PrefixText() const override { return "Game"; }
    bool UnpackSavesChecked() const override { return unpack_; }
    void SetLastSave(const std::string& name) override { lastSave_ = name; }
    std::string LastSave() const override { return lastSave_; }
    void ProcessPendingEvents() override {}
    void WaitForEvents(unsigned) override {}
    std::string ExecutablePath() const override { return {}; }

private:
    std::string source_;
    bool unpack_;
    bool timerOn_ = false;
    std::string lastSave_;
};

double WatcherCapture(const fs::path& save, const fs::path& folder, bool unpack, std::string& stored) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path source = folder / "AUTOSAVE.GM2";
    fs::copy_file(save, source);

    BenchFrontEnd frontEnd(source.string(), unpack);
    posix::PosixSystemOps system;
    posix::PosixFileOpener files;
    posix::PosixPathText pathText;
    watch::InProcessUnpacker unpacker;
    CaptureCycle cycle(frontEnd, system, files, unpacker, pathText);
    cycle.StartClick();
    const double start = CpuSeconds(RUSAGE_SELF);
    cycle.OnTimerSave();  // detection
    // The quiet time a seen save must stand still, asleep: it costs no processor time.
    std::this_thread::sleep_for(std::chrono::milliseconds(CaptureLimits::kQuietMs));
    cycle.OnTimerSave();  // the checks that the game has finished, and the processing
    const double used = CpuSeconds(RUSAGE_SELF) - start;
    stored = frontEnd.LastSave();
    return used;
}

pid_t Spawn(const std::vector<std::string>& words, const char* out) {
    std::vector<char*> argv;
    for (const auto& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// gzip -dc into a file (its status is not looked at: every real save has a
// wrong CRC-32, which gzip reports after writing all the data), then one
// read of that file that touches every byte.
double GzipAndPass(const fs::path& save, const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path unpacked = folder / "gzip.out";
    const double childStart = CpuSeconds(RUSAGE_CHILDREN);
    const pid_t pid = Spawn({"gzip", "-dc", save.string()}, unpacked.c_str());
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double child = CpuSeconds(RUSAGE_CHILDREN) - childStart;

    const double passStart = CpuSeconds(RUSAGE_SELF);
    const int fd = ::open(unpacked.c_str(), O_RDONLY);
    std::vector<unsigned char> buffer(64 * 1024);
    unsigned long long sum = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        for (ssize_t i = 0; i < got; ++i) {
            sum += buffer[static_cast<std::size_t>(i)];
        }
    }
    ::close(fd);
    const double pass = CpuSeconds(RUSAGE_SELF) - passStart;
    g_sink = sum;
    return child + pass;
}

// The program started on an empty folder, the save put in whole, and the
// program stopped with SIGTERM once its line for the stored save is out.
double ProgramCapture(const fs::path& save, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder / "scratch");
    const fs::path source = folder / "AUTOSAVE.GM2";
    const fs::path out = folder / "scratch" / "out";
    const pid_t pid = Spawn({MORVASKET_WATCH_PROGRAM, "--period-ms=200", "--prefix", "Game", source.string()},
                            out.c_str());
    fs::copy_file(save, folder / "scratch" / "save");
    fs::rename(folder / "scratch" / "save", source);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::error_code error; std::chrono::steady_clock::now() < end;) {
        if (fs::file_size(out, error) > 0 && !error) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

void ProgramFigure(const fs::path& save, const fs::path& work, int repetitions) {
    double program = 0;
    double baseline = 0;
    for (int i = 0; i < repetitions; ++i) {
        program += ProgramCapture(save, work / "program");
        baseline += GzipAndPass(save, work / "gzip");
    }
    const double p = program / repetitions * 1000.0;
    const double b = baseline / repetitions * 1000.0;
    std::printf("morvasket-watch program, start to stored save (period 200 ms), packed:\n");
    std::printf("  the program's processor time  %8.2f ms\n", p);
    std::printf("  gzip -dc + one plain pass     %8.2f ms\n", b);
    std::printf("  ratio program / baseline      %8.2f\n", p / b);
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Waits up to `timeoutMs` for an inotify event of the file `name`; false when none came.
bool WaitForEventOf(int inotify, std::string_view name, int timeoutMs) {
    alignas(inotify_event) char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{inotify, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t got = ::read(inotify, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len > 0 && name == std::string_view(event->name, ::strnlen(event->name, event->len))) {
                return true;
            }
        }
    }
}

std::size_t LinesIn(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size == 0) {
        return 0;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::size_t lines = 0;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        lines += c == '\n' ? 1 : 0;
    }
    std::fclose(file);
    return lines;
}

// The program watches with its own period; the save is written in place as
// the game writes it (truncated, 8 pieces 30 ms apart, closed) a second after
// the last capture, and the stored copy removed again once its line is out.
void LatencyFigure(const fs::path& save, const fs::path& folder, int repetitions) {
    fs::remove_all(folder);
    fs::create_directories(folder / "scratch");
    const fs::path source = folder / "AUTOSAVE.GM2";
    const fs::path out = folder / "scratch" / "out";
    const int inotify = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(inotify, folder.c_str(), IN_MOVED_TO);
    const pid_t pid = Spawn({MORVASKET_WATCH_PROGRAM, "--prefix", "Game", source.string()}, out.c_str());
    std::this_thread::sleep_for(std::chrono::seconds(1));

    std::FILE* in = std::fopen(save.c_str(), "rb");
    std::string data(static_cast<std::size_t>(fs::file_size(save)), '\0');
    const std::size_t read = std::fread(data.data(), 1, data.size(), in);
    std::fclose(in);
    data.resize(read);

    std::vector<double> moved;
    std::vector<double> stored;
    for (int i = 0; i < repetitions; ++i) {
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const std::size_t piece = data.size() / 8 + 1;
        for (std::size_t at = 0; at < data.size(); at += piece) {
            if (at > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            const std::size_t count = std::min(piece, data.size() - at);
            if (::write(fd, data.data() + at, count) != static_cast<ssize_t>(count)) {
                std::printf("cannot write %s\n", source.c_str());
            }
        }
        ::close(fd);
        const auto closed = std::chrono::steady_clock::now();
        if (!WaitForEventOf(inotify, "temp.gz", 15000)) {
            std::printf("no capture within 15 s\n");
            break;
        }
        moved.push_back(MsSince(closed));
        while (LinesIn(out) < static_cast<std::size_t>(i + 1) && MsSince(closed) < 15000) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        stored.push_back(MsSince(closed));
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("Game ", 0) == 0) {
                fs::remove(entry.path());
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(inotify);

    const auto show = [](const char* what, std::vector<double> ms) {
        if (ms.empty()) {
            return;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  %-40s median %6.0f ms, least %6.0f ms, most %6.0f ms\n", what, ms[ms.size() / 2], ms.front(),
                    ms.back());
    };
    std::printf("\nmorvasket-watch program, its own period, %zu saves written in place:\n", moved.size());
    show("the game's close to \"temp.gz\"", moved);
    show("the game's close to the stored line", stored);
}

// The time a process has spent on a processor, in ns, as the scheduler
// counts it (the first field of its schedstat); nothing where it cannot be read.
std::optional<unsigned long long> ScheduledNs(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    if (file == nullptr) {
        return std::nullopt;
    }
    unsigned long long ns = 0;
    const bool read = std::fscanf(file, "%llu", &ns) == 1;
    std::fclose(file);
    return read ? std::optional<unsigned long long>(ns) : std::nullopt;
}

// The watching alone is counted from a second after the start, when the
// program's start-up (its checks, the watch on the folder) is over; the
// whole life, start-up included, comes from the process's own usage.
void IdleFigure(unsigned seconds, const fs::path& folder) {
    fs::create_directories(folder);
    const pid_t pid = Spawn({MORVASKET_WATCH_PROGRAM, (folder / "AUTOSAVE.GM1").string()}, "/dev/null");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto watchingFrom = ScheduledNs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto watchingTo = ScheduledNs(pid);
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double used = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    std::printf("\nmorvasket-watch watching %u s with no save written (exit status %d):\n", seconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (watchingFrom && watchingTo) {
        const double watching = static_cast<double>(*watchingTo - *watchingFrom) / 1e9;
        std::printf("  processor time while it watches %.1f ms, %.4f %% of one processor\n", watching * 1000.0,
                    watching * 100.0 / static_cast<double>(seconds));
    }
    std::printf("  processor time of its whole run, its start included, %.1f ms\n", used * 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 20;
    const unsigned idleSeconds = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 60;
    const fs::path save = fs::path(MORVASKET_FIXTURES_DIR) / "real-saves" / kLargestSave;
    const fs::path work = fs::temp_directory_path() / ("watch-capture-bench." + std::to_string(::getpid()));

    std::printf("save: %s (%ju bytes)\n", kLargestSave, static_cast<std::uintmax_t>(fs::file_size(save)));
    std::printf("repetitions: %d of each, alternating; processor time = user + system\n\n", repetitions);
    for (const bool unpack : {false, true}) {
        double watcher = 0;
        double baseline = 0;
        std::string stored;
        for (int i = 0; i < repetitions; ++i) {
            watcher += WatcherCapture(save, work / "capture", unpack, stored);
            baseline += GzipAndPass(save, work / "gzip");
        }
        const double w = watcher / repetitions * 1000.0;
        const double b = baseline / repetitions * 1000.0;
        std::printf("%s (stored as \"%s\"):\n", unpack ? "capture stored unpacked" : "capture stored packed",
                    stored.c_str());
        std::printf("  watcher's capture             %8.2f ms\n", w);
        std::printf("  gzip -dc + one plain pass     %8.2f ms\n", b);
        std::printf("  ratio watcher / baseline      %8.2f\n\n", w / b);
    }
    ProgramFigure(save, work, std::min(repetitions, 10));
    LatencyFigure(save, work / "latency", repetitions);
    if (idleSeconds > 0) {
        IdleFigure(idleSeconds, work / "idle");
    }
    std::printf("\nmorvasket-watch program: %ju bytes as built (%s)\n",
                static_cast<std::uintmax_t>(fs::file_size(MORVASKET_WATCH_PROGRAM)), MORVASKET_WATCH_PROGRAM);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}

// Saves written fast, end to end, as the game writes its autosave when the
// player ends turns without acting: a stand-in for the game writes twelve
// saves of distinct names to the source file, 1.5 to 4 s apart and, the
// harder case, 1 s apart, through the calls a game makes. Every one is stored,
// byte for byte as written, and none of the game's opens or writes is refused.
// The saves are one real save as the game wrote it and the same game on the
// eleven days after, its date changed and packed again by zlib.
//
// Figures, printed, never checked: from the game's close to "temp.gz", from
// there to the stored save (the whole cycle with the unpack script), and from
// the close to the stored save; how long the window took at most to answer a
// message meanwhile, and in which tray its icon was; and the processor time
// of the program while it watches with no save.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramDriver.h"
#include "TestEnvironment.h"
#include "TrayIcon.h"
#include "support/DatedSave.h"
#include "support/PerformanceClock.h"
#include "win32/WinePaths.h"

namespace morvasket::e2e {
namespace {

using Bytes = std::vector<unsigned char>;

// The base save: month 2, week 1, day 6 ("216").
constexpr char kBaseSave[] = "justguest_AUTOSAVE.GM1";
constexpr char kPrefix[] = "Burst";

using testing::PerformanceCounterMs;

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// A save of the game as it wrote it, and the saves of the days after it.
struct Saves {
    std::vector<std::string> names;  // the names they are stored under
    std::vector<Bytes> bytes;        // what the game writes
};

// The base save first, as the game packed it (its CRC wrong, as in every
// save of the game); then the game on the days after: the date changed in
// the unpacked data and packed again by zlib.
Saves TwelveDays() {
    const Bytes packed = ReadBytes(RealSave(kBaseSave));
    const testing::DatedSave base(packed);
    testing::GameDay day{2, 1, 6};
    if (base.Day() != day) {
        throw std::runtime_error(std::string(kBaseSave) + " holds no date marker of day 216 where expected");
    }
    Saves saves;
    for (int i = 0; i < 12; ++i, day = testing::NextDay(day)) {
        saves.names.push_back(std::string(kPrefix) + " " + testing::DigitsOf(day) + ".GM1");
        saves.bytes.push_back(i == 0 ? packed : base.On(day));
    }
    return saves;
}

BOOL CALLBACK FindDockedIcon(HWND window, LPARAM found) {
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "__winex11_tray_icon") {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// Where Wine shows the tray icons: docked in an XEMBED tray manager of the
// X display (an icon window inside a window of another X client), or, with
// none there, in a tray window of its own. Wine's own window classes tell.
enum class TrayKind { Xembed, WinesOwnWindow, NoneFound };

TrayKind TrayInUse() {
    const HWND own = ::FindWindowA("__winex11_standalone_tray", nullptr);
    if (own != nullptr && ::IsWindowVisible(own)) {
        return TrayKind::WinesOwnWindow;
    }
    for (HWND foreign = ::FindWindowExA(nullptr, nullptr, "__wine_x11_foreign_window", nullptr); foreign != nullptr;
         foreign = ::FindWindowExA(nullptr, foreign, "__wine_x11_foreign_window", nullptr)) {
        bool docked = false;
        ::EnumChildWindows(foreign, FindDockedIcon, reinterpret_cast<LPARAM>(&docked));
        if (docked) {
            return TrayKind::Xembed;
        }
    }
    return TrayKind::NoneFound;
}

const char* NameOf(TrayKind kind) {
    switch (kind) {
    case TrayKind::Xembed:
        return "an XEMBED tray manager";
    case TrayKind::WinesOwnWindow:
        return "Wine's own tray window";
    case TrayKind::NoneFound:
        break;
    }
    return "no tray found";
}

// The run under tests/e2e/with-xembed-tray.sh has a tray manager on the display.
bool XembedTrayExpected() {
    const char* tray = std::getenv("MORVASKET_E2E_TRAY");
    return tray != nullptr && std::string(tray) == "xembed";
}

// How long the program takes to answer, asked every few milliseconds from
// threads of the test, in two ways. A message sent (WM_NULL) is answered
// also while the program itself waits in a call that sends to another
// program, as the shell's tray calls do; a message posted, as a click or a
// key is, waits until the program's message loop or one of its event pumps
// comes back. The posted one is a selection in the read-only `filename`
// field, alternately of one and two characters, which nobody sees; its
// answer is when the field shows it.
class AnswerTimes {
public:
    explicit AnswerTimes(const Program& program)
        : sentThread_([this, form = program.Form()] {
              while (!stop_) {
                  const double sent = PerformanceCounterMs();
                  DWORD_PTR ignored = 0;
                  ::SendMessageTimeoutA(form, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
                  Note(sent_, sent, PerformanceCounterMs() - sent);
                  ::Sleep(5);
              }
          }),
          postedThread_([this, field = program.Control(ControlId::filename)] {
              for (WPARAM end = 1; !stop_; end = 3 - end) {
                  const double posted = PerformanceCounterMs();
                  ::PostMessageA(field, EM_SETSEL, 0, static_cast<LPARAM>(end));
                  for (DWORD_PTR selection = 0; !stop_ && HIWORD(selection) != end;) {
                      ::Sleep(1);
                      ::SendMessageTimeoutA(field, EM_GETSEL, 0, 0, SMTO_NORMAL, 30000, &selection);
                  }
                  Note(posted_, posted, PerformanceCounterMs() - posted);
                  ::Sleep(5);
              }
          }) {}
    ~AnswerTimes() {
        stop_ = true;
        sentThread_.join();
        postedThread_.join();
    }
    AnswerTimes(const AnswerTimes&) = delete;
    AnswerTimes& operator=(const AnswerTimes&) = delete;

    // The answers to messages sent, or posted, from `from` to `to`, in
    // milliseconds, sorted.
    std::vector<double> Sent(double from, double to) const { return Between(sent_, from, to); }
    std::vector<double> Posted(double from, double to) const { return Between(posted_, from, to); }

private:
    using Answers = std::vector<std::pair<double, double>>;

    void Note(Answers& answers, double asked, double took) {
        const std::lock_guard<std::mutex> lock(mutex_);
        answers.push_back({asked, took});
    }
    std::vector<double> Between(const Answers& answers, double from, double to) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::vector<double> taken;
        for (const auto& [asked, took] : answers) {
            if (asked >= from && asked <= to) {
                taken.push_back(took);
            }
        }
        std::sort(taken.begin(), taken.end());
        return taken;
    }

    mutable std::mutex mutex_;
    Answers sent_;
    Answers posted_;
    std::atomic<bool> stop_{false};
    std::thread sentThread_;
    std::thread postedThread_;
};

// When files came into being in the save folder: each time "temp.gz"
// appeared, and when each stored save was first there. Looked at every
// millisecond or so.
class FolderTimes {
public:
    FolderTimes(const std::string& folder, const std::vector<std::string>& stored)
        : storedAt_(stored.size(), 0.0), thread_([this, folder, stored] {
              bool packedThere = false;
              while (!stop_) {
                  const double now = PerformanceCounterMs();
                  const bool packed = FileExists(folder + "temp.gz");
                  const std::lock_guard<std::mutex> lock(mutex_);
                  if (packed && !packedThere) {
                      packedAt_.push_back(now);
                  }
                  packedThere = packed;
                  for (std::size_t i = 0; i < stored.size(); ++i) {
                      if (storedAt_[i] == 0.0 && FileExists(folder + stored[i])) {
                          storedAt_[i] = now;
                      }
                  }
                  ::Sleep(1);
              }
          }) {}
    ~FolderTimes() { Stop(); }
    FolderTimes(const FolderTimes&) = delete;
    FolderTimes& operator=(const FolderTimes&) = delete;

    void Stop() {
        if (!stop_.exchange(true)) {
            thread_.join();
        }
    }
    // The first appearance of "temp.gz" at or after `time`; 0 for none.
    double PackedAfter(double time) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (double at : packedAt_) {
            if (at >= time) {
                return at;
            }
        }
        return 0.0;
    }
    double StoredAt(std::size_t i) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return storedAt_[i];
    }

private:
    mutable std::mutex mutex_;
    std::vector<double> packedAt_;
    std::vector<double> storedAt_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What the game's stand-in reported: the time of each close, and every
// open or write the system refused it.
struct GameReport {
    std::vector<double> closedAt;
    std::vector<std::string> refused;
    std::string text;
};

GameReport ReadReport(const std::string& path) {
    GameReport report;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        report.text += line + "\n";
        std::istringstream words(line);
        std::string what;
        std::size_t number = 0;
        words >> what >> number;
        if (what == "closed") {
            double at = 0;
            words >> at;
            report.closedAt.push_back(at);
        } else {
            report.refused.push_back(line);
        }
    }
    return report;
}

std::string Median(const std::vector<double>& sorted) {
    return sorted.empty() ? "-" : std::to_string(static_cast<long>(sorted[sorted.size() / 2] + 0.5));
}

std::string Longest(const std::vector<double>& sorted) {
    return sorted.empty() ? "-" : std::to_string(static_cast<long>(sorted.back() + 0.5));
}

void StartCapture(const Program& program) {
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kPrefix));
    program.Click(ControlId::Start);
    ASSERT_EQ(program.Text(ControlId::Start), "Stop");
    ASSERT_TRUE(WaitUntil([&] { return ShellHasIcon(program.Form()); }, 10s)) << "no tray icon";
}

class QuickSaves : public ::testing::Test {
protected:
    // The game writes the first saves of the twelve days to `source`, one
    // after each pause given (in ms, from the close of the one before, or
    // from now for the first), while the program captures; then the program
    // has a while to store the last. Every one must be stored beside it.
    void WriteBurst(const Program& program, const std::string& source, const std::vector<DWORD>& pauses,
                    const char* rhythm) {
        ASSERT_LE(pauses.size(), saves.names.size());
        const std::vector<std::string> names(saves.names.begin(), saves.names.begin() + pauses.size());
        const std::string saveFolder = source.substr(0, source.rfind('\\') + 1);
        std::wstring commandLine = L"\"" + standIn + L"\" \"" + Wide(source) + L"\" \"" + Wide(reportPath) + L"\"";
        for (std::size_t i = 0; i < pauses.size(); ++i) {
            const std::string data = prepared.Path() + "save" + std::to_string(i + 1) + ".gz";
            WriteBytes(data, saves.bytes[i]);
            commandLine += L" " + std::to_wstring(pauses[i]) + L" \"" + Wide(data) + L"\"";
        }

        AnswerTimes answers(program);
        FolderTimes times(saveFolder, names);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION game{};
        ASSERT_TRUE(::CreateProcessW(standIn.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &game))
            << "cannot start the game's stand-in, error " << ::GetLastError();
        const bool ended = ::WaitForSingleObject(game.hProcess, 180000) == WAIT_OBJECT_0;
        DWORD gameStatus = STILL_ACTIVE;
        ::GetExitCodeProcess(game.hProcess, &gameStatus);
        if (!ended) {
            ::TerminateProcess(game.hProcess, 9);
        }
        ::CloseHandle(game.hThread);
        ::CloseHandle(game.hProcess);
        ASSERT_TRUE(ended) << "the game's stand-in did not end";

        const auto allStored = [&] {
            return std::all_of(names.begin(), names.end(),
                               [&](const std::string& name) { return FileExists(saveFolder + name); });
        };
        WaitUntil([&] { return allStored() || !program.DialogBoxes().empty(); }, 30s);
        times.Stop();

        const GameReport report = ReadReport(reportPath);
        EXPECT_EQ(gameStatus, 0u) << report.text;
        EXPECT_TRUE(report.refused.empty()) << "the system refused the game:\n" << report.text;
        ASSERT_EQ(report.closedAt.size(), names.size()) << report.text;
        ASSERT_TRUE(program.DialogBoxes().empty()) << MessageOf(program.DialogBoxes().front());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string stored = saveFolder + names[i];
            if (FileExists(stored)) {
                ++kept;
                EXPECT_EQ(ReadBytes(stored), saves.bytes[i]) << names[i];
            }
        }
        EXPECT_EQ(kept, names.size()) << "saves lost; " << FolderListing(saveFolder);
        EXPECT_EQ(program.Text(ControlId::LastSave), names.back());
        EXPECT_EQ(program.Title(), "morvasket 2.04 [eng]:    " + names.back());
        EXPECT_TRUE(ShellHasIcon(program.Form())) << "the icon went";
        EXPECT_FALSE(FileExists(source)) << "the last save was not taken";

        const TrayKind tray = TrayInUse();
        if (XembedTrayExpected()) {
            EXPECT_EQ(tray, TrayKind::Xembed) << "the icon is not docked in the display's tray manager";
        }
        std::vector<double> toPacked;
        std::vector<double> toStored;
        std::vector<double> packedToStored;
        for (std::size_t i = 0; i < report.closedAt.size(); ++i) {
            // Moved aside after the next save's close, it was that save.
            const double next = i + 1 < report.closedAt.size() ? report.closedAt[i + 1] : 1e300;
            const double packed = times.PackedAfter(report.closedAt[i]);
            const double stored = times.StoredAt(i);
            if (packed > 0 && packed < next) {
                toPacked.push_back(packed - report.closedAt[i]);
                if (stored > packed) {
                    packedToStored.push_back(stored - packed);
                }
            }
            if (stored > 0) {
                toStored.push_back(stored - report.closedAt[i]);
            }
        }
        std::sort(toPacked.begin(), toPacked.end());
        std::sort(toStored.begin(), toStored.end());
        std::sort(packedToStored.begin(), packedToStored.end());
        const double last = *std::max_element(report.closedAt.begin(), report.closedAt.end()) +
                            (toStored.empty() ? 0.0 : toStored.back());
        const auto sent = answers.Sent(report.closedAt.front() - 2000, last);
        const auto posted = answers.Posted(report.closedAt.front() - 2000, last);
        std::printf("[ figure ] %zu saves %s, tray: %s; %zu stored\n", names.size(), rhythm, NameOf(tray), kept);
        std::printf("[ figure ]   game's close to \"temp.gz\": median %s ms, longest %s ms\n", Median(toPacked).c_str(),
                    Longest(toPacked).c_str());
        std::printf("[ figure ]   \"temp.gz\" to the stored save (unpack script, scan, store): median %s ms, longest %s ms\n",
                    Median(packedToStored).c_str(), Longest(packedToStored).c_str());
        std::printf("[ figure ]   game's close to the stored save: median %s ms, longest %s ms\n",
                    Median(toStored).c_str(), Longest(toStored).c_str());
        std::printf("[ figure ]   answer to a message sent (WM_NULL) during the burst: median %s ms, longest %s ms, of %zu\n",
                    Median(sent).c_str(), Longest(sent).c_str(), sent.size());
        std::printf("[ figure ]   answer to a message posted, as input is, during the burst: median %s ms, longest %s ms, "
                    "of %zu\n",
                    Median(posted).c_str(), Longest(posted).c_str(), posted.size());
    }

    TempFolder folder;
    TempFolder prepared;
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    const std::string reportPath = prepared.Path() + "report.txt";
    const std::wstring standIn = Wide(testing::WindowsPath(MORVASKET_BIN_DIR)) + L"\\morvasket-game-standin.exe";
    const Saves saves = TwelveDays();
};

TEST_F(QuickSaves, EverySaveOfABurstOneAndAHalfToFourSecondsApartIsStored) {
    RememberedFiles remembered{source, ""};
    Program program;
    StartCapture(program);
    WriteBurst(program, source, {1000, 1500, 2600, 1800, 4000, 1500, 3100, 2200, 1500, 3600, 1700, 2900},
               "1.5-4 s apart");
}

TEST_F(QuickSaves, EverySaveOfABurstOneSecondApartIsStored) {
    RememberedFiles remembered{source, ""};
    Program program;
    StartCapture(program);
    WriteBurst(program, source, std::vector<DWORD>(12, 1000), "1 s apart");
}

// The edition box shows the other edition's file, in a folder that is not
// there yet: nothing can be watched then, and the period looks instead. Once
// the folder is made, a tick of the period watches it, and a burst of saves
// there is taken whole.
TEST_F(QuickSaves, AFolderMadeAfterItWasChosenIsWatchedOnceItIsThere) {
    const std::string sodFolder = folder.Path() + "SoD\\";
    const std::string wogFolder = folder.Path() + "WoG\\";
    ASSERT_TRUE(::CreateDirectoryA(sodFolder.c_str(), nullptr));
    RememberedFiles remembered{sodFolder + "AUTOSAVE.GM1", wogFolder + "AUTOSAVE.GM1"};
    Program program;
    StartCapture(program);
    const HWND field = ::FindWindowExA(program.Control(ControlId::H3_Version), nullptr, "Edit", nullptr);
    ASSERT_NE(field, nullptr);
    program.Send(program.Control(ControlId::H3_Version), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    program.Type(field, "H");
    ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::filename) == wogFolder + "AUTOSAVE.GM1"; }, 10s));

    ASSERT_TRUE(::CreateDirectoryA(wogFolder.c_str(), nullptr));
    ::Sleep(6000);  // one period: its tick watches the folder now there
    WriteBurst(program, wogFolder + "AUTOSAVE.GM1", {0, 1500, 1500, 1500, 1500}, "1.5 s apart, in a folder made late");
}

// Watching, with no save: the program sleeps until the system tells of a
// change, and still takes the save that comes after the quiet.
TEST(QuickSavesIdle, WatchingWithNoSaveCostsLittleProcessorTime) {
    TempFolder folder;
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program;
    program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Idle"));
    program.Click(ControlId::Start);
    ::Sleep(2000);
    const auto before = program.ProcessorTime();
    ::Sleep(30000);
    const auto spent = program.ProcessorTime() - before;
    std::printf("[ figure ] watching 30 s with no save: %lld ms of processor time (user and kernel)\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()));
    EXPECT_EQ(program.Text(ControlId::Start), "Stop");
    EXPECT_EQ(program.Text(ControlId::Now), "");

    const double written = PerformanceCounterMs();
    CopyTo(RealSave(kBaseSave), source);
    ASSERT_TRUE(WaitUntil([&] { return FileExists(folder.Path() + "Idle 216.GM1"); }, 30s, 2ms))
        << FolderListing(folder.Path());
    std::printf("[ figure ] after the quiet, from a save's copy to its stored save: %.0f ms\n", PerformanceCounterMs() - written);
}

}  // namespace
}  // namespace morvasket::e2e

// Killed at any moment: a stand-in for the game writes real saves one after
// another, each once the one before has been taken; the real program is ended
// from outside (TerminateProcess) at random moments, most of them inside a
// processing tick, and started again. In the end every save written is in the
// folder exactly once: stored under its own name, or set aside as an unstored
// save under a label that tells its form. The seed is printed, and
// MORVASKET_KILL_SEED replays a run.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "ProgramDriver.h"
#include "TestEnvironment.h"
#include "gzip/Gunzip.h"
#include "platform/win32/UniqueHandle.h"
#include "support/FolderFiles.h"

namespace morvasket::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSeen[] = "save seen, a short wait...  ";
constexpr char kPrefix[] = "Kill";
// A save seen is taken once its record has stood still this long: the
// processing tick starts then.
constexpr auto kQuiet = 300ms;

// Real saves whose stored names differ (saves of one name replace each
// other by design), with the name core the scan gives each. The first is
// captured without a kill and times a processing tick; the last closes the
// run without one, so whatever the kills left is set aside by then.
struct GameSave {
    const char* fixture;
    const char* nameCore;
};
constexpr GameSave kSaves[] = {
    {"justguest_save_1.CGM", "231"},    {"podolinskye_rt.GM1", "213 [3]"}, {"codingdawn_AUTOSAVE.GM1", "116"},
    {"mhoffmann1_244.GM2", "244"},      {"podolinskye_782.GM1", "325 [1]"},
    {"bbrown_After_the_Amulet_237.CGM", "237"},
};

struct Written {
    std::vector<unsigned char> packed;
    std::vector<unsigned char> unpacked;
    std::string storedName;
    std::set<bool> unpackChoices;  // of the runs that processed it
};

unsigned Seed() {
    if (const char* given = std::getenv("MORVASKET_KILL_SEED"); given != nullptr && *given != '\0') {
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    }
    return std::random_device{}();
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Ends what the killed programs left running, when it goes: the scripts they
// started, and what those started. A script runs to its end on its own; but
// under Wine a program killed in the middle of starting one leaves that
// cmd.exe waiting for its parent for good, holding the test's output open, so
// that its runner would wait for it too. Windows starts a process whole or
// not at all.
class Orphans {
public:
    ~Orphans() {
        const std::size_t ended = EndAll();
        if (ended > 0) {
            std::printf("ended %zu process(es) left by the killed programs\n", ended);
        }
    }
    void AddParent(DWORD processId) { parents_.insert(processId); }

private:
    std::size_t EndAll() {
        std::size_t ended = 0;
        for (bool found = true; found;) {
            found = false;
            const win32::UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
            if (!snapshot) {
                return ended;
            }
            PROCESSENTRY32 entry{};
            entry.dwSize = sizeof entry;
            for (BOOL more = ::Process32First(snapshot.get(), &entry); more;
                 more = ::Process32Next(snapshot.get(), &entry)) {
                // A script's processes only: a process number may have been
                // given anew since its program was killed.
                const std::string name = entry.szExeFile;
                const bool script = _stricmp(name.c_str(), "cmd.exe") == 0 ||
                                    _stricmp(name.c_str(), "gzip.exe") == 0 ||
                                    _stricmp(name.c_str(), "conhost.exe") == 0;
                if (!script || parents_.count(entry.th32ParentProcessID) == 0 ||
                    parents_.count(entry.th32ProcessID) != 0) {
                    continue;
                }
                // Its own children are orphans too.
                parents_.insert(entry.th32ProcessID);
                found = true;
                const win32::UniqueKernelHandle process(
                    ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
                if (process) {
                    ::TerminateProcess(process.get(), 9);
                    ::WaitForSingleObject(process.get(), 5000);
                    ++ended;
                }
            }
        }
        return ended;
    }

    std::set<DWORD> parents_;
};

// What is wrong with the folder at the end; empty when nothing is.
std::string Faults(const std::string& folder, const std::vector<Written>& written) {
    std::string faults;
    std::map<std::size_t, int> copies;
    for (const std::string& name : testing::FileNamesIn(folder)) {
        if (name == "gzip.exe") {
            continue;
        }
        const auto bytes = ReadBytes(folder + name);
        std::size_t save = written.size();
        bool unpacked = false;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (bytes == written[i].packed || bytes == written[i].unpacked) {
                save = i;
                unpacked = bytes == written[i].unpacked;
            }
        }
        if (save == written.size()) {
            faults += " \"" + name + "\" holds no save written;";
            continue;
        }
        ++copies[save];
        const std::string form = unpacked ? "unpacked" : "packed";
        if (StartsWith(name, "Morvasket unstored save ")) {
            if (unpacked != (name.find(" (unpacked)") != std::string::npos)) {
                faults += " \"" + name + "\" is labelled for the wrong form;";
            }
        } else if (name != written[save].storedName) {
            faults += " \"" + name + "\" holds save " + std::to_string(save + 1) + ";";
        } else if (written[save].unpackChoices.count(unpacked) == 0) {
            faults += " \"" + name + "\" is stored " + form + ", which no run chose;";
        }
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (copies[i] != 1) {
            faults += " save " + std::to_string(i + 1) + " is there " + std::to_string(copies[i]) + " times;";
        }
    }
    return faults;
}

TEST(KilledAtAnyMoment, EverySaveWrittenIsThereOnceUnderAFittingName) {
    const unsigned seed = Seed();
    std::printf("[ SEED     ] %u (MORVASKET_KILL_SEED=%u replays this run)\n", seed, seed);
    std::fflush(stdout);
    std::mt19937 random(seed);
    const auto uniform = [&](long low, long high) { return std::uniform_int_distribution<long>(low, high)(random); };

    TempFolder folder;
    Orphans orphans;  // ended before the folder goes
    const std::string source = folder.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    std::vector<Written> written;
    const auto writeNext = [&] {
        const GameSave& save = kSaves[written.size()];
        Written w;
        w.packed = ReadBytes(RealSave(save.fixture));
        w.unpacked = gzip::GunzipBuffer(w.packed);
        w.storedName = std::string(kPrefix) + " " + save.nameCore + ".GM1";
        written.push_back(std::move(w));
        CopyTo(RealSave(save.fixture), source);
    };

    std::string journal;
    auto tick = 1000ms;  // a processing tick, as the first capture measures it
    bool measured = false;
    bool retrying = false;
    int kills = 0;
    writeNext();
    for (int run = 1; run <= 30; ++run) {
        const bool last = written.size() == std::size(kSaves);
        const bool kill = measured && !last && !retrying;
        const bool unpack = uniform(0, 1) == 1;
        written.back().unpackChoices.insert(unpack);
        journal += "run " + std::to_string(run) + ": save " + std::to_string(written.size()) +
                   (unpack ? " unpacked" : " packed");

        Program program;
        program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kPrefix));
        if (unpack) {
            program.Click(ControlId::UnpackSaves);
        }
        program.Click(ControlId::Start);
        ASSERT_TRUE(WaitUntil([&] { return program.Text(ControlId::Now) == kSeen; }, 20s, 2ms))
            << "the save was not seen; " << journal;
        const auto seen = Clock::now();

        if (kill) {
            // Most kills fall inside the processing tick, which starts the
            // quiet time after the save was seen; the others anywhere from then on.
            const auto tickMs = static_cast<long>(tick.count());
            const long after = uniform(0, 3) > 0 ? kQuiet.count() + uniform(-50, tickMs + tickMs / 3)
                                                 : uniform(0, kQuiet.count() + tickMs);
            // Nothing is asked of the program first: it would answer only
            // where it lets events run, and the kill would wait for that.
            std::this_thread::sleep_until(seen + std::chrono::milliseconds(after));
            orphans.AddParent(program.ProcessId());
            program.Kill();
            ++kills;
            const bool taken = !FileExists(source);
            journal += ", killed " + std::to_string(after) + " ms after it was seen (" +
                       std::to_string(after - kQuiet.count()) + " ms into the processing tick), " +
                       (taken ? "taken" : "not taken") + "\n";
            retrying = !taken;
            if (taken) {
                writeNext();
            }
            continue;
        }

        const std::string stored = written.back().storedName;
        // Asked seldom: each question is one more message for the tick's event pumps.
        const bool done = WaitUntil(
            [&] { return program.Text(ControlId::LastSave) == stored || !program.DialogBoxes().empty(); }, 60s, 50ms);
        const auto boxes = program.DialogBoxes();
        ASSERT_TRUE(boxes.empty()) << "error report: " << MessageOf(boxes.front()) << "; " << journal;
        ASSERT_TRUE(done) << "not stored as " << stored << "; " << journal << FolderListing(folder.Path());
        if (!measured) {
            tick = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - seen - kQuiet);
            measured = true;
            journal += ", a processing tick took about " + std::to_string(tick.count()) + " ms";
        }
        journal += ", stored\n";
        retrying = false;
        if (last) {
            break;
        }
        writeNext();
    }

    std::printf("%s", journal.c_str());
    EXPECT_EQ(written.size(), std::size(kSaves)) << journal;
    EXPECT_EQ(kills, static_cast<int>(std::size(kSaves)) - 2);
    EXPECT_EQ(Faults(folder.Path(), written), "") << "seed " << seed << "; " << FolderListing(folder.Path());
    for (const char* work : {"temp.gz", "temp.gzp", "temp.gm", "unpack.bat"}) {
        EXPECT_FALSE(FileExists(folder.Path() + work)) << work << "; seed " << seed;
    }
}

}  // namespace
}  // namespace morvasket::e2e

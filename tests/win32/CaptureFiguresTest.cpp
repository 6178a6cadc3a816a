// A figure, not a check: the processor time this process spends during one
// processing tick, as a share of the tick's wall time, for the largest real
// save and for the one whose scan runs to the end of its data (its date comes
// from the hero table). The unpack itself runs in the script's own processes
// and is not counted; what is counted is the cycle's waiting, the scan and the
// store. The longest stretch of the scan without an event pump shows how soon
// a click or a close made during it is handled.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "CaptureWineSupport.h"
#include "HeadlessWindow.h"
#include "engine/CaptureCycle.h"
#include "engine/CompanionUnpacker.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32FileOpener.h"
#include "platform/win32/Win32SystemOps.h"

namespace morvasket::testing {
namespace {

std::uint64_t ProcessCpuHundredNs() {
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto value = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return value(kernel) + value(user);
}

double SecondsNow() {
    LARGE_INTEGER frequency, counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct FigureCase {
    const char* save;
    bool unpacked;
};

void PrintTo(const FigureCase& c, std::ostream* out) { *out << c.save << (c.unpacked ? ", unpacked" : ", packed"); }

class CaptureFiguresTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(CaptureFiguresTest, ProcessorShareOfOneProcessingTick) {
    const FigureCase figure = GetParam();
    const std::string extension = std::string(figure.save).substr(std::string(figure.save).rfind('.'));
    TempSaveFolder folder;
    HeadlessWindow window;
    win32::Win32SystemOps system;
    win32::Win32FileOpener files;
    win32::Win32CodePage codePage;
    CompanionUnpacker unpacker(window, system, codePage);
    CaptureCycle cycle(window, system, files, unpacker, codePage);
    window.executablePath = BinFolder() + "morvasket.exe";
    window.prefix = "Game";
    window.unpackSaves = figure.unpacked;
    const Bytes packed = ReadBytes(RealSavePath(figure.save));
    WriteBytes(folder / ("AUTOSAVE" + extension), packed);
    window.sourcePath = folder / ("AUTOSAVE" + extension);
    cycle.StartClick();
    window.Tick(cycle);
    ASSERT_TRUE(cycle.SavePending());

    // Marks at the status texts that open each phase: the unpack (the work
    // files, the script and the wait for it), the scan, and the store.
    struct Mark {
        double wall;
        double cpu;
        int pumps;
        int waits;
    };
    const auto mark = [&] {
        return Mark{SecondsNow(), static_cast<double>(ProcessCpuHundredNs()) / 1e7, window.pumps, window.waits};
    };
    std::vector<std::pair<std::string, Mark>> marks;
    // The longest time the scan went without letting events run: from its
    // start or a pump to the next pump or its end.
    bool scanning = false;
    double lastEventsRun = 0;
    double longestWithoutEvents = 0;
    window.onStatus = [&](const std::string& text) {
        if (text == "searching for player...  " || text == "result saving...  ") {
            marks.emplace_back(text, mark());
            const double now = marks.back().second.wall;
            if (scanning) {
                longestWithoutEvents = std::max(longestWithoutEvents, now - lastEventsRun);
            }
            scanning = text == "searching for player...  ";
            lastEventsRun = now;
        }
    };
    window.onPump = [&](int) {
        const double now = SecondsNow();
        if (scanning) {
            longestWithoutEvents = std::max(longestWithoutEvents, now - lastEventsRun);
        }
        lastEventsRun = now;
    };
    window.WaitForAskedTick();
    const Mark before = mark();
    cycle.OnTimerSave();
    const Mark after = mark();

    ASSERT_EQ(cycle.State(), CaptureState::Watching);
    ASSERT_EQ(marks.size(), 2u);
    const char* store = figure.unpacked ? "stored unpacked" : "stored packed";
    const auto print = [&](const char* phase, const Mark& from, const Mark& to) {
        const double wall = to.wall - from.wall;
        const double cpu = to.cpu - from.cpu;
        std::printf("[ figure ] %s, %s, %-22s wall %7.3f s, process CPU %6.3f s, share %5.1f %%, "
                    "%6d event pumps, %4d waits\n",
                    figure.save, store, phase, wall, cpu, wall > 0 ? 100.0 * cpu / wall : 0.0, to.pumps - from.pumps,
                    to.waits - from.waits);
    };
    print("whole processing tick:", before, after);
    print("work files and unpack:", before, marks[0].second);
    print("scan:", marks[0].second, marks[1].second);
    print("store:", marks[1].second, after);
    std::printf("[ figure ] %s, %s, longest stretch of the scan without an event pump: %.1f ms\n", figure.save, store,
                longestWithoutEvents * 1000);
    RecordProperty("wall_ms", static_cast<int>((after.wall - before.wall) * 1000));
    RecordProperty("cpu_ms", static_cast<int>((after.cpu - before.cpu) * 1000));
}

// For comparison, the same unpack waited for by a poll with no pause between
// its passes, each pass testing for the script and letting events run: the
// processor share that the sleep of each pass saves.
TEST(CaptureFiguresWithoutPause, ProcessorShareOfAScriptWaitThatSpins) {
    TempSaveFolder folder;
    HeadlessWindow window;
    win32::Win32SystemOps system;
    WriteBytes(folder / "temp.gz", ReadBytes(RealSavePath("podolinskye_NEWGAME1.GM2")));
    ASSERT_TRUE(system.CopyReplacing(BinFolder() + "asc2exe.tmp", folder / "gzip.exe").Succeeded());
    ASSERT_TRUE(system.CopyReplacing(BinFolder() + "asc2bat.tmp", folder / "unpack.bat").Succeeded());

    const auto cpuBefore = ProcessCpuHundredNs();
    const double wallBefore = SecondsNow();
    ASSERT_TRUE(system.RunScript(folder / "unpack.bat", folder.Path()).Succeeded());
    long passes = 0;
    while (system.FileExists(folder / "unpack.bat") && SecondsNow() - wallBefore < 60) {
        window.ProcessPendingEvents();
        ++passes;
    }
    const double wall = SecondsNow() - wallBefore;
    const double cpu = static_cast<double>(ProcessCpuHundredNs() - cpuBefore) / 1e7;

    EXPECT_TRUE(system.FileExists(folder / "temp.gm"));
    std::printf("[ figure ] podolinskye_NEWGAME1.GM2, script wait without pause:  wall %7.3f s, process CPU %6.3f s, "
                "share %5.1f %%, %6ld passes\n",
                wall, cpu, wall > 0 ? 100.0 * cpu / wall : 0.0, passes);
}

// The largest save, both ways of storing it; and the save scanned to its end.
INSTANTIATE_TEST_SUITE_P(Saves, CaptureFiguresTest,
                         ::testing::Values(FigureCase{"podolinskye_NEWGAME1.GM2", false},
                                           FigureCase{"podolinskye_NEWGAME1.GM2", true},
                                           FigureCase{"mhoffmann1_244.GM2", false}),
                         [](const auto& info) {
                             std::string name = info.param.save;
                             name = name.substr(0, name.find('.'));
                             return name + (info.param.unpacked ? "_Unpacked" : "_Packed");
                         });

}  // namespace
}  // namespace morvasket::testing

// A figure, not a check: the processor time this process spends during one
// processing tick of the largest real save, as a share of the tick's wall
// time. The unpack itself runs in the script's own processes and is not
// counted; what is counted is the cycle's waiting, the scan and the store.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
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

class CaptureFiguresTest : public ::testing::TestWithParam<bool> {};

TEST_P(CaptureFiguresTest, ProcessorShareOfOneProcessingTick) {
    TempSaveFolder folder;
    HeadlessWindow window;
    win32::Win32SystemOps system;
    win32::Win32FileOpener files;
    win32::Win32CodePage codePage;
    CompanionUnpacker unpacker(window, system, codePage);
    CaptureCycle cycle(window, system, files, unpacker, codePage);
    window.executablePath = BinFolder() + "morvasket.exe";
    window.prefix = "Game";
    window.unpackSaves = GetParam();
    const Bytes packed = ReadBytes(RealSavePath("podolinskye_NEWGAME1.GM2"));
    WriteBytes(folder / "NEWGAME1.GM2", packed);
    window.sourcePath = folder / "NEWGAME1.GM2";
    cycle.StartClick();
    cycle.OnTimerSave();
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
    window.onStatus = [&](const std::string& text) {
        if (text == "searching for player...  " || text == "result saving...  ") {
            marks.emplace_back(text, mark());
        }
    };
    const Mark before = mark();
    cycle.OnTimerSave();
    const Mark after = mark();

    ASSERT_EQ(cycle.State(), CaptureState::Watching);
    ASSERT_EQ(marks.size(), 2u);
    const char* store = GetParam() ? "stored unpacked" : "stored packed";
    const auto print = [&](const char* phase, const Mark& from, const Mark& to) {
        const double wall = to.wall - from.wall;
        const double cpu = to.cpu - from.cpu;
        std::printf("[ figure ] podolinskye_NEWGAME1.GM2, %s, %-22s wall %7.3f s, process CPU %6.3f s, share %5.1f %%, "
                    "%6d event pumps, %4d waits\n",
                    store, phase, wall, cpu, wall > 0 ? 100.0 * cpu / wall : 0.0, to.pumps - from.pumps,
                    to.waits - from.waits);
    };
    print("whole processing tick:", before, after);
    print("work files and unpack:", before, marks[0].second);
    print("scan:", marks[0].second, marks[1].second);
    print("store:", marks[1].second, after);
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

INSTANTIATE_TEST_SUITE_P(Store, CaptureFiguresTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Unpacked" : "Packed"); });

}  // namespace
}  // namespace morvasket::testing

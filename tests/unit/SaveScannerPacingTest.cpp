// How often the scan lets events run: right after each status text, and
// otherwise before a window only once 10 ms have passed since events last ran,
// counted from the end of that pump. The fake window's clock moves as the test
// says, so the pacing is seen without waiting for real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SaveScannerTestSupport.h"
#include "engine/SaveScanner.h"
#include "fakes/RecordingWindow.h"
#include "platform/ReadOnlyFile.h"

namespace morvasket {
namespace {

using testing::RecordingWindow;
using testing::SaveLayout;
using testing::SparseOpener;

const std::string kPlayerStatus = "status: searching for player...  ";
const std::string kDateStatus = "status: searching for game date...  ";

std::string Scan(RecordingWindow& window, std::uint64_t size, const SaveLayout& layout) {
    SparseOpener files(size, layout);
    return ScanUnpackedSave("temp.gm", ".sav", files, window);
}

struct FrozenCase {
    const char* name;
    std::uint64_t size;
    SaveLayout layout;
    std::vector<std::string> log;
};

void PrintTo(const FrozenCase& c, std::ostream* out) { *out << c.name; }

class ScanWithAFrozenClock : public ::testing::TestWithParam<FrozenCase> {};

// While no time passes, events run only right after each status text, however
// many windows the scan reads.
TEST_P(ScanWithAFrozenClock, LetsEventsRunOnlyAfterEachStatusText) {
    const auto& c = GetParam();
    RecordingWindow window;
    window.clockStepMs = 0;
    Scan(window, c.size, c.layout);
    EXPECT_EQ(window.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanWithAFrozenClock,
    ::testing::Values(
        FrozenCase{"NoData", 0, SaveLayout(), {kPlayerStatus, "pump"}},
        FrozenCase{"ManyWindowsWithoutAMarker", 1 << 20, SaveLayout(), {kPlayerStatus, "pump"}},
        FrozenCase{"TwoPlayersThenTheDate", 200000,
                   SaveLayout().PlayerMarker(100, 2).PlayerMarker(600, 4).DateMarker(150000, 1, 2, 3),
                   {kPlayerStatus, "pump", kDateStatus, "pump", kDateStatus, "pump"}}),
    [](const auto& info) { return std::string(info.param.name); });

class ScanWithAMovingClock : public ::testing::TestWithParam<std::uint64_t> {};

// With the clock moving by a step at each reading, events run again at the
// first reading at which 10 ms have passed since the last pump ended: never
// sooner, and never more than one step of the clock later, to the scan's end.
TEST_P(ScanWithAMovingClock, LetsEventsRunOnceTenMillisecondsHavePassed) {
    const std::uint64_t step = GetParam();
    RecordingWindow window;
    window.clockStepMs = step;
    EXPECT_EQ(Scan(window, 200000, SaveLayout()), ".sav");

    ASSERT_GE(window.pumpClock.size(), 3u);
    for (std::size_t i = 1; i < window.pumpClock.size(); ++i) {
        const std::uint64_t gap = window.pumpClock[i] - window.pumpClock[i - 1];
        EXPECT_GE(gap, 10u) << "pump " << i + 1;
        // The pump's own end reading, then at most one reading after the interval.
        EXPECT_LE(gap, 10 + 2 * step) << "pump " << i + 1;
    }
    EXPECT_LE(window.clockMs - window.pumpClock.back(), 10 + 2 * step) << "the stretch after the last pump";
    EXPECT_EQ(window.LogOf("status"), std::vector<std::string>{kPlayerStatus});
}

INSTANTIATE_TEST_SUITE_P(Steps, ScanWithAMovingClock, ::testing::Values(1u, 3u, 7u, 10u, 40u));

TEST(ScanPacing, TheIntervalCountsFromTheEndOfAPump) {
    // The first pump takes half a second (a dialog the user opened in it); the
    // clock then stands still, so no interval has passed since that pump ended.
    RecordingWindow window;
    window.clockStepMs = 0;
    window.onPump = [&](int pump) {
        if (pump == 1) {
            window.clockMs += 500;
        }
    };
    Scan(window, 100000, SaveLayout());
    EXPECT_EQ(window.pumps, 1);
}

TEST(ScanPacing, AStatusTextAlwaysGetsItsPumpEvenWithinTheInterval) {
    // Players in the windows at 0 and 255: the second status text comes one
    // window after the first pump, long before 10 ms have passed.
    RecordingWindow window;
    window.clockStepMs = 1;
    EXPECT_EQ(Scan(window, 1000, SaveLayout().PlayerMarker(100, 2).PlayerMarker(300, 4)), " [5] [3].sav");
    const std::vector<std::string> expected{kPlayerStatus, "pump", kDateStatus, "pump", kDateStatus, "pump"};
    EXPECT_EQ(window.log, expected);
}

// Zeros, whose reads at or after `slowFrom` take `readMs` on the window's clock.
class SlowFile final : public ReadOnlyFile {
public:
    SlowFile(std::uint64_t size, std::uint64_t slowFrom, std::uint64_t readMs, RecordingWindow& window)
        : size_(size), slowFrom_(slowFrom), readMs_(readMs), window_(window) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (offset >= slowFrom_) {
            window_.clockMs += readMs_;
        }
        const auto n = static_cast<std::size_t>(offset < size_ ? std::min<std::uint64_t>(count, size_ - offset) : 0);
        std::memset(buffer, 0, n);
        return n;
    }

private:
    std::uint64_t size_, slowFrom_, readMs_;
    RecordingWindow& window_;
};

class SlowOpener final : public FileOpener {
public:
    SlowOpener(std::uint64_t size, std::uint64_t slowFrom, std::uint64_t readMs, RecordingWindow& window)
        : size_(size), slowFrom_(slowFrom), readMs_(readMs), window_(window) {}
    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string&) override {
        return std::make_unique<SlowFile>(size_, slowFrom_, readMs_, window_);
    }
    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string&) override {
        throw std::logic_error("the scan opens its file for itself alone");
    }

private:
    std::uint64_t size_, slowFrom_, readMs_;
    RecordingWindow& window_;
};

TEST(ScanPacing, AClockThatStandsIsReadOnlyEverySoManyWindows) {
    // 1 MiB of zeros: about 21,000 windows, in which no time passes.
    RecordingWindow window;
    window.clockStepMs = 0;
    Scan(window, 1 << 20, SaveLayout());
    EXPECT_GT(window.clockReadings, 0);
    EXPECT_LT(window.clockReadings, (1 << 20) / 50 / 32);
    EXPECT_EQ(window.pumps, 1);
}

TEST(ScanPacing, TimeThatPassesWhileTheClockIsReadSeldomStillBringsAPump) {
    // The clock stands, so its readings have grown far apart, when each read
    // of the file from 256 KiB on takes 50 ms: events run again after each
    // such read, and only after them.
    RecordingWindow window;
    window.clockStepMs = 0;
    SlowOpener files(1 << 20, 256 << 10, 50, window);
    ScanUnpackedSave("temp.gm", ".sav", files, window);
    // The marker scan reads the last 768 KiB in 12 pieces of 64 KiB; the date
    // pass reads them again, but lets no events run in so short data.
    ASSERT_GE(window.pumpClock.size(), 2u);
    EXPECT_EQ(window.pumpClock.size(), 1u + 12u);
    for (std::size_t i = 1; i < window.pumpClock.size(); ++i) {
        EXPECT_EQ(window.pumpClock[i] - window.pumpClock[i - 1], 50u) << "pump " << i + 1;
    }
}

}  // namespace
}  // namespace morvasket

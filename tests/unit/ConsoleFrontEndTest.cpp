// The console front end's capture timer: a change of the save file makes it
// tick at once while it is on, and as soon as it is on again when the change
// came while it was off; otherwise a period after it was switched on or ticked.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/StillEvents.h"
#include "watch/ConsoleFrontEnd.h"

namespace morvasket::watch {
namespace {

using testing::StillEvents;

struct TimerCase {
    const char* name;
    // Each step runs at its time, in order.
    std::vector<std::pair<std::uint64_t, std::function<void(ConsoleFrontEnd&)>>> steps;
    std::optional<std::uint64_t> nextTick;
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

const auto On = [](ConsoleFrontEnd& f) { f.SwitchCaptureTimer(true); };
const auto Off = [](ConsoleFrontEnd& f) { f.SwitchCaptureTimer(false); };
const auto Changed = [](ConsoleFrontEnd& f) { f.FolderChanged(); };
const auto Ticked = [](ConsoleFrontEnd& f) { f.TickTaken(); };
const auto In300 = [](ConsoleFrontEnd& f) { f.ScheduleCaptureTick(300); };

class ConsoleTimer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(ConsoleTimer, TicksWhenDue) {
    StillEvents events;
    ConsoleSettings settings;
    settings.periodMs = 5000;
    std::FILE* null = std::fopen("/dev/null", "w");
    ASSERT_NE(null, nullptr);
    {
        ConsoleFrontEnd frontEnd(settings, events, null, null);
        for (const auto& [at, step] : GetParam().steps) {
            events.now = at;
            step(frontEnd);
        }
        EXPECT_EQ(frontEnd.NextTickMs(), GetParam().nextTick);
    }
    std::fclose(null);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ConsoleTimer,
    ::testing::Values(
        TimerCase{"OnTicksAPeriodLater", {{1000, On}}, 6000},
        TimerCase{"AChangeTicksAtOnce", {{1000, On}, {2500, Changed}}, 2500},
        TimerCase{"AChangeBeforeAnAskedTickTicksAtOnce", {{0, On}, {1000, In300}, {1100, Changed}}, 1100},
        TimerCase{"AChangeAfterADueTickKeepsItDue", {{0, On}, {1000, In300}, {1400, Changed}}, 1300},
        TimerCase{"TheTickAfterAChangeBringsThePeriodBack", {{0, On}, {700, Changed}, {700, Ticked}}, 5700},
        TimerCase{"AChangeWhileOffTicksOnceItIsOn", {{0, On}, {100, Off}, {900, Changed}, {3000, On}}, 3000},
        TimerCase{
            "AChangeWhileOffTicksOnlyOnce", {{0, Off}, {900, Changed}, {3000, On}, {3000, Off}, {4000, On}}, 9000},
        TimerCase{"AChangeWhileOffLeavesTheTimerOff", {{0, On}, {100, Off}, {900, Changed}}, std::nullopt}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvasket::watch

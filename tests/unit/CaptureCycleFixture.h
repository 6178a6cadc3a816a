// The capture cycle over the recording window and the in-memory system: a save
// folder with the game's source file, the companions beside the program, and
// save data that the scanner names "321 [3]". The window's waits advance the
// fake clock, and window and system write one shared log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/CaptureCycle.h"
#include "engine/CompanionUnpacker.h"
#include "fakes/FakeSystem.h"
#include "fakes/RecordingWindow.h"
#include "support/ErrorMessageOf.h"

namespace morvasket::testing {

// A recording window whose waits let the fake time pass, and whose capture
// timer keeps the time of its next tick: a period after it was switched on or
// ticked, or what the cycle asked for.
class ClockedWindow : public RecordingWindow {
public:
    static constexpr unsigned kPeriodMs = 5000;

    FakeSystem* clock = nullptr;
    std::uint64_t nextTickAt = 0;

    void WaitForEvents(unsigned milliseconds) override {
        RecordingWindow::WaitForEvents(milliseconds);
        if (clock != nullptr) {
            clock->Advance(milliseconds);
        }
    }
    void SwitchCaptureTimer(bool on) override {
        RecordingWindow::SwitchCaptureTimer(on);
        nextTickAt = Now() + kPeriodMs;
    }
    void ScheduleCaptureTick(unsigned milliseconds) override {
        RecordingWindow::ScheduleCaptureTick(milliseconds);
        nextTickAt = Now() + milliseconds;
    }

    // The timer's next tick: the clock moves on to its time, and `cycle` ticks.
    void Tick(CaptureCycle& cycle) {
        if (clock != nullptr && nextTickAt > clock->now) {
            clock->now = nextTickAt;
        }
        nextTickAt = Now() + kPeriodMs;
        cycle.OnTimerSave();
    }
    // A tick that comes now, before the timer's time: the folder changed.
    void TickEarly(CaptureCycle& cycle) {
        nextTickAt = Now() + kPeriodMs;
        cycle.OnTimerSave();
    }

private:
    std::uint64_t Now() const { return clock != nullptr ? clock->now : 0; }
};

// Save data with one player marker (player byte 2, so " [3]") in the first
// window and the date marker in the second, with date bytes 1, 2 and 3, which
// the scan puts together as "321". Another player byte gives another name.
inline std::string SaveData(const std::string& filler = "H3SVG", char playerByte = 2) {
    std::string data(600, '\0');
    data.replace(0, filler.size(), filler);
    data.replace(10, 3, "CK@");
    data[10 + 54] = playerByte;
    const std::size_t date = 300;
    data[date] = '@';
    for (std::size_t i = 1; i <= 156; ++i) {
        data[date + i] = static_cast<char>(0xFF);
    }
    data[date + 168] = 1;
    data[date + 170] = 2;
    data[date + 172] = 3;
    return data;
}

class CaptureCycleFixture : public ::testing::Test {
protected:
    static constexpr const char* kFolder = "C:\\Games\\Heroes3\\games\\";
    static constexpr const char* kSource = "C:\\Games\\Heroes3\\games\\AUTOSAVE.GM1";
    static constexpr const char* kProgramFolder = "C:\\Program Files\\Morvasket\\";
    static constexpr const char* kArchiveName = "Game 321 [3].GM1";

    ClockedWindow window;
    FakeSystem system{&window.log};
    int titleRefreshes = 0;
    CompanionUnpacker unpacker{window, system, DefaultCodePage()};
    CaptureCycle cycle{window, system, system, unpacker, DefaultCodePage(), [this] {
                           ++titleRefreshes;
                           window.log.push_back("refresh titles");
                       }};
    const std::string save = SaveData();
    // When the tick that processes the seen save is due (StartAndSee).
    std::uint64_t processingDueMs = 0;
    // Time gone since then.
    std::uint64_t SinceProcessingDue() const { return system.now - processingDueMs; }

    CaptureCycleFixture() {
        window.clock = &system;
        window.executablePath = std::string(kProgramFolder) + "morvasket.exe";
        window.sourcePath = kSource;
        window.prefix = "Game";
        system.PutFile(std::string(kProgramFolder) + "asc2exe.tmp", "gzip program");
        system.PutFile(std::string(kProgramFolder) + "asc2bat.tmp", "unpack script");
        system.PutFile(kSource, save);
    }

    static std::string InFolder(const std::string& name) { return kFolder + name; }

    // The capture timer ticks when its time has come.
    void Tick() { window.Tick(cycle); }

    // Ticks until `done` holds, at most `most` ticks; the number of ticks.
    int TickUntil(const std::function<bool()>& done, int most = 200) {
        int ticks = 0;
        while (!done() && ticks < most) {
            Tick();
            ++ticks;
        }
        return ticks;
    }

    // Ticks until a tick halts capture, at most `most` ticks; the halt's
    // message, empty when none came.
    std::string TickUntilHalted(int most = 100) {
        for (int tick = 0; tick < most; ++tick) {
            try {
                Tick();
            } catch (const CaptureError& error) {
                return error.what();
            }
        }
        return {};
    }

    // Capture switched on, the source file seen and the quiet time gone by:
    // the next tick, due now, processes it. `whileOn` runs between the two, as what the player or the disk
    // changes after Start has checked.
    void StartAndSee(const std::function<void()>& whileOn = {}) {
        cycle.StartClick();
        if (whileOn) {
            whileOn();
        }
        Tick();
        ASSERT_TRUE(cycle.SavePending());
        // The quiet time passes: the next tick is due now.
        system.now = std::max(system.now, window.nextTickAt);
        processingDueMs = system.now;
        window.log.clear();
        window.pumps = 0;
        window.waits = 0;
    }

    // The message of the error that the processing tick raises; fails the test without one.
    template <typename Error>
    std::string ProcessingError() {
        return ErrorMessageOf<Error>([&] { Tick(); });
    }

    // The entries of the log from the first that equals `from`, exclusive, to
    // the first after it that starts with `until`, exclusive.
    std::vector<std::string> LogBetween(const std::string& from, const std::string& until) const {
        const auto& log = window.log;
        auto begin = std::find(log.begin(), log.end(), from);
        EXPECT_NE(begin, log.end()) << from;
        if (begin != log.end()) {
            ++begin;
        }
        const auto end =
            std::find_if(begin, log.end(), [&](const std::string& line) { return line.rfind(until, 0) == 0; });
        return {begin, end};
    }

    // The log without the existence tests.
    std::vector<std::string> LogWithoutTests() const {
        std::vector<std::string> out;
        for (const auto& line : window.log) {
            if (line.rfind("exists: ", 0) != 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    // The Halted row: timer off, nothing pending, `Start` disabled reading
    // "Stop", the status text as it was, `LastSave` untouched, no titles refreshed.
    void ExpectHalted(const std::string& status) {
        EXPECT_EQ(cycle.State(), CaptureState::Halted);
        EXPECT_FALSE(window.captureTimerOn);
        EXPECT_FALSE(cycle.SavePending());
        EXPECT_FALSE(window.startEnabled);
        EXPECT_EQ(window.startCaption, "Stop");
        EXPECT_EQ(window.status, status);
        EXPECT_EQ(window.lastSave, "No info");
        EXPECT_EQ(titleRefreshes, 0);
    }
};

}  // namespace morvasket::testing

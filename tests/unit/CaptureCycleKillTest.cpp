// The program ended from outside at any moment of a processing tick, and
// started again: no save is lost, and none is there twice or under a label
// that does not fit it. Each run is killed before one of the system
// operations of its tick, at every one of them in turn; a second run may be
// killed too, and a third runs to its end. Meanwhile the game writes its next
// save whenever the one before has been taken.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "CaptureCycleFixture.h"

namespace morvasket::testing {
namespace {

constexpr const char* kFolder = "C:\\Games\\Heroes3\\games\\";
constexpr const char* kSource = "C:\\Games\\Heroes3\\games\\AUTOSAVE.GM1";
constexpr const char* kProgramFolder = "C:\\Program Files\\Morvasket\\";

// One start of the program: a window and a cycle of its own over the files
// that outlive it.
struct ProgramRun {
    ClockedWindow window;
    CompanionUnpacker unpacker;
    CaptureCycle cycle;

    ProgramRun(FakeSystem& system, bool unpackSaves)
        : unpacker(window, system, DefaultCodePage()), cycle(window, system, system, unpacker, DefaultCodePage()) {
        window.clock = &system;
        window.executablePath = std::string(kProgramFolder) + "morvasket.exe";
        window.sourcePath = kSource;
        window.prefix = "Game";
        window.unpackSaves = unpackSaves;
    }

    void Tick() { window.Tick(cycle); }
};

enum class RunEnd { Killed, Stored, Failed };

class CaptureCycleKillTest : public ::testing::TestWithParam<bool> {
protected:
    bool UnpackSaves() const { return GetParam(); }

    // The game's saves, each named differently: " [1]", " [2]", ...
    static std::string GameSave(int number) { return SaveData("H3SVG", static_cast<char>(number - 1)); }
    static std::string StoredName(int number) { return "Game 321 [" + std::to_string(number) + "].GM1"; }

    // Starts the program, switches capture on, lets it see the source and
    // processes it, killed before operation `killAt` of the processing tick
    // (-1: not killed). Before the start, the game writes its next save if the
    // one before has been taken, and a script of a killed run goes on to its end.
    RunEnd Run(FakeSystem& system, int killAt, std::vector<std::string>& written, std::string& error) {
        system.FinishOrphanScript();
        if (!system.HasFile(kSource)) {
            written.push_back(GameSave(static_cast<int>(written.size()) + 1));
            system.PutFile(kSource, written.back());
        }
        ProgramRun run(system, UnpackSaves());
        run.cycle.StartClick();
        run.Tick();
        if (!run.cycle.SavePending()) {
            error = "the source was not seen";
            return RunEnd::Failed;
        }
        system.operationsBeforeKill = killAt;
        processingStart_ = system.operations;
        try {
            run.Tick();
        } catch (const FakeSystem::ProcessKilled&) {
            return RunEnd::Killed;
        } catch (const std::exception& e) {
            system.operationsBeforeKill = -1;
            error = e.what();
            return RunEnd::Failed;
        }
        system.operationsBeforeKill = -1;
        return RunEnd::Stored;
    }

    // The system operations of one whole processing tick of a fresh folder.
    int OperationsOfATick() {
        auto system = NewSystem();
        std::vector<std::string> written;
        std::string error;
        EXPECT_EQ(Run(*system, -1, written, error), RunEnd::Stored) << error;
        return system->operations - processingStart_;
    }

    static std::unique_ptr<FakeSystem> NewSystem() {
        auto system = std::make_unique<FakeSystem>();
        system->PutFile(std::string(kProgramFolder) + "asc2exe.tmp", "gzip program");
        system->PutFile(std::string(kProgramFolder) + "asc2bat.tmp", "unpack script");
        return system;
    }

    // What is wrong with the save folder once every save written has been
    // processed; empty when nothing is. Each save must be there exactly once:
    // under its own name in the form chosen, or set aside under a label that
    // tells its form. Work files must be gone.
    std::string Faults(const FakeSystem& system, const std::vector<std::string>& written) const {
        std::ostringstream faults;
        std::map<std::string, int> found;
        for (const std::string& name : system.FileNamesIn(kFolder)) {
            if (name == "gzip.exe") {
                continue;
            }
            const std::string content = system.ContentOf(kFolder + name);
            int save = 0;
            for (std::size_t i = 0; i < written.size(); ++i) {
                const std::string& packed = written[i];
                if (content == packed || content == "unpacked:" + packed) {
                    save = static_cast<int>(i) + 1;
                }
            }
            if (save == 0) {
                faults << " \"" << name << "\" holds no save written;";
                continue;
            }
            ++found[written[save - 1]];
            const bool unpacked = content.rfind("unpacked:", 0) == 0;
            const bool unstored = name.rfind("Morvasket unstored save ", 0) == 0;
            if (unstored) {
                if (unpacked != (name.find(" (unpacked)") != std::string::npos)) {
                    faults << " \"" << name << "\" is labelled for the wrong form;";
                }
            } else if (name != StoredName(save) || unpacked != UnpackSaves()) {
                faults << " \"" << name << "\" holds save " << save << (unpacked ? " unpacked" : " packed") << ";";
            }
        }
        for (std::size_t i = 0; i < written.size(); ++i) {
            const int count = found[written[i]];
            if (count != 1) {
                faults << " save " << i + 1 << " is there " << count << " times;";
            }
        }
        return faults.str();
    }

    static std::string Listing(const FakeSystem& system) {
        std::string listing;
        for (const auto& name : system.FileNamesIn(kFolder)) {
            listing += " \"" + name + "\"";
        }
        return listing;
    }

private:
    int processingStart_ = 0;
};

TEST_P(CaptureCycleKillTest, OneKillAtEveryOperationLosesAndMislabelsNothing) {
    int killPoints = 0;
    for (int killAt = 0;; ++killAt) {
        auto system = NewSystem();
        std::vector<std::string> written;
        std::string error;
        const RunEnd first = Run(*system, killAt, written, error);
        ASSERT_NE(first, RunEnd::Failed) << "kill at " << killAt << ": " << error;
        if (first == RunEnd::Stored) {
            break;  // the tick has fewer operations than that
        }
        ++killPoints;
        ASSERT_EQ(Run(*system, -1, written, error), RunEnd::Stored) << "kill at " << killAt << ": " << error;
        if (system->HasFile(kSource)) {  // the killed run had not taken it
            ASSERT_EQ(Run(*system, -1, written, error), RunEnd::Stored) << error;
        }
        EXPECT_EQ(Faults(*system, written), "") << "kill at " << killAt << ";" << Listing(*system);
    }
    // Every operation of the tick was a kill point.
    EXPECT_EQ(killPoints, OperationsOfATick());
}

// A second kill finds what the first left: both work files, one of them, a
// set-aside half done.
TEST_P(CaptureCycleKillTest, TwoKillsInARowLoseAndMislabelNothing) {
    int scenarios = 0;
    for (int firstKill = 0;; ++firstKill) {
        bool firstWasKilled = false;
        for (int secondKill = 0;; ++secondKill) {
            auto system = NewSystem();
            std::vector<std::string> written;
            std::string error;
            const RunEnd first = Run(*system, firstKill, written, error);
            ASSERT_NE(first, RunEnd::Failed) << firstKill << ": " << error;
            if (first == RunEnd::Stored) {
                break;
            }
            firstWasKilled = true;
            const RunEnd second = Run(*system, secondKill, written, error);
            ASSERT_NE(second, RunEnd::Failed) << firstKill << ", " << secondKill << ": " << error;
            if (second == RunEnd::Stored) {
                break;
            }
            ++scenarios;
            ASSERT_EQ(Run(*system, -1, written, error), RunEnd::Stored)
                << firstKill << ", " << secondKill << ": " << error;
            if (system->HasFile(kSource)) {
                ASSERT_EQ(Run(*system, -1, written, error), RunEnd::Stored) << error;
            }
            EXPECT_EQ(Faults(*system, written), "")
                << "kills at " << firstKill << " and " << secondKill << ";" << Listing(*system);
        }
        if (!firstWasKilled) {
            break;
        }
    }
    const int operations = OperationsOfATick();
    EXPECT_GT(scenarios, operations * operations);
}

INSTANTIATE_TEST_SUITE_P(Storage, CaptureCycleKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Unpacked" : "Packed"); });

}  // namespace
}  // namespace morvasket::testing

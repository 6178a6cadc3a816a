// Saves written fast, one after another, as the game writes its autosave while
// the computer players move: each is taken as soon as the game has closed it,
// so none of a burst is lost, also in a folder that another has just replaced
// at its path. Where the system tells no changes of the folder, the capture
// period still finds each save.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "WatchProcess.h"
#include "support/DatedSave.h"

namespace morvasket::watchtest {
namespace {

// One real save under many in-game dates. The save (codingdawn_AUTOSAVE.GM1)
// has no player marker, and the date its date marker gives is the date its
// hero table gives, at the same bytes.
class DatedSaves {
public:
    DatedSaves() : base_(AsBytes(ReadFile(RealSave("codingdawn_AUTOSAVE.GM1")))) {
        if (base_.Day() != testing::GameDay{1, 1, 6}) {
            throw std::runtime_error("the save's date is not the one this test expects");
        }
    }

    // The `number`th save (from 0): day 1 to 7, then the next week, from day
    // 1 of week 1 of month 1; its stored name with the prefix "Game".
    std::string Save(int number) const {
        const std::vector<unsigned char> packed = base_.On(DayOf(number));
        return std::string(packed.begin(), packed.end());
    }
    // The save on `day`, which may be no possible date; its gzip header's
    // time set to `time`, which makes it another file of the same data.
    std::string SaveOn(const testing::GameDay& day, unsigned char time = 0) const {
        std::vector<unsigned char> packed = base_.On(day);
        packed.at(4) = time;
        return std::string(packed.begin(), packed.end());
    }
    static std::string Name(int number, std::string_view extension = ".GM1") {
        return "Game " + testing::DigitsOf(DayOf(number)) + std::string(extension);
    }

private:
    static testing::GameDay DayOf(int number) {
        const auto n = static_cast<unsigned>(number);
        return {1 + n / 28, 1 + n / 7 % 4, 1 + n % 7};
    }

    static std::vector<unsigned char> AsBytes(const std::string& text) {
        return std::vector<unsigned char>(text.begin(), text.end());
    }

    testing::DatedSave base_;
};

// The game's writes: each save in place (truncated, written in 8 pieces 30 ms
// apart, closed), the next one begun the given time after the one before.
// Returns what was written, by stored name.
std::map<std::string, std::string> WriteBurst(const fs::path& source, const DatedSaves& dated,
                                              const std::vector<int>& gapsMs) {
    std::map<std::string, std::string> written;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i <= gapsMs.size(); ++i) {
        std::this_thread::sleep_until(start);
        const int number = static_cast<int>(i);
        const std::string save = dated.Save(number);
        WriteLikeTheGame(source, save, 8, 30ms);
        written[DatedSaves::Name(number)] = save;
        if (i < gapsMs.size()) {
            start += std::chrono::milliseconds(gapsMs[i]);
        }
    }
    return written;
}

class WatchBurst : public ::testing::Test {
protected:
    TempFolder saves;
    TempFolder logs;
    const DatedSaves dated;
    fs::path Source() const { return saves / "AUTOSAVE.GM1"; }

    static void Stop(WatchProcess& watcher) {
        watcher.Signal(SIGTERM);
        EXPECT_EQ(watcher.WaitForExit(), 0) << watcher.Err();
    }

    // Every save written is in the folder byte for byte, and nothing else;
    // each was told once.
    void ExpectEachStoredOnce(const WatchProcess& watcher, const std::map<std::string, std::string>& written) {
        const auto contents = Contents(saves.Path());
        for (const auto& [name, data] : written) {
            const auto stored = contents.find(name);
            if (stored == contents.end()) {
                ADD_FAILURE() << name << " was not stored";
            } else {
                EXPECT_TRUE(stored->second == data) << name << " is not the save written";
            }
            EXPECT_EQ(Occurrences(watcher.Out(), "  " + name + "\n"), 1u) << name;
        }
        std::vector<std::string> names = Names(saves.Path());
        std::vector<std::string> expected;
        for (const auto& [name, data] : written) {
            expected.push_back(name);
        }
        EXPECT_EQ(names, expected) << "the stored saves alone: no work file, none set aside";
        EXPECT_EQ(Occurrences(watcher.Out(), "\n"), written.size()) << watcher.Out();
        EXPECT_EQ(watcher.Err().find("Cannot"), std::string::npos) << watcher.Err();
    }
};

struct BurstCase {
    const char* name;
    std::vector<int> gapsMs;  // from the start of one save to the start of the next
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class WatchBurstGaps : public WatchBurst, public ::testing::WithParamInterface<BurstCase> {};

// 20 saves in place, with the watcher's own capture period of 5 s: a save is
// seen because the game closed it, not because a period came round.
TEST_P(WatchBurstGaps, EverySaveOfABurstIsStoredOnce) {
    WatchProcess watcher({"--verbose", "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("watching \"")) << watcher.Err();

    const auto written = WriteBurst(Source(), dated, GetParam().gapsMs);
    ASSERT_EQ(written.size(), 20u);
    ASSERT_TRUE(watcher.WaitForOut("  " + DatedSaves::Name(19) + "\n", 30s)) << watcher.Err();
    Stop(watcher);
    ExpectEachStoredOnce(watcher, written);
}

INSTANTIATE_TEST_SUITE_P(
    AutosavesOfComputerTurns, WatchBurstGaps,
    ::testing::Values(BurstCase{"OneAndAHalfToFourSecondsApart",
                                {1500, 4000, 2200, 1500, 3100, 1800, 2600, 1500, 3700, 2000, 1600, 2900, 1500, 3400,
                                 1700, 2400, 1500, 3900, 1900}},
                      BurstCase{"OneSecondApart", std::vector<int>(19, 1000)}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

struct Replacement {
    const char* name;
    std::function<void(const fs::path& folder)> replace;
};

void PrintTo(const Replacement& r, std::ostream* os) { *os << r.name; }

class WatchBurstInAReplacedFolder : public WatchBurst, public ::testing::WithParamInterface<Replacement> {};

// A sync tool or a restore puts another folder at the save's path: the
// watcher follows it, so that none of a burst written into it right after is
// lost, with its own capture period of 5 s, and says so on standard error and
// in its log, not only with --verbose.
TEST_P(WatchBurstInAReplacedFolder, EverySaveOfABurstIsStoredOnce) {
    WatchProcess watcher({"--verbose", "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("watching \"")) << watcher.Err();

    GetParam().replace(saves.Path());
    const auto written = WriteBurst(Source(), dated, std::vector<int>(5, 1000));
    ASSERT_TRUE(watcher.WaitForOut("  " + DatedSaves::Name(5) + "\n", 30s)) << watcher.Err();
    Stop(watcher);
    ExpectEachStoredOnce(watcher, written);

    // Followed at once, or told untold and then told again.
    const std::string folder = "the folder \"" + saves.Path().string() + "\"";
    const std::string replaced = folder + " was replaced by another at its path: the new one is watched and locked\n";
    const std::string untold = "changes in " + folder +
                               " go untold (the folder was moved away or removed, or its file system unmounted): the "
                               "save file is looked at every 5 seconds instead\n";
    const std::string toldAgain =
        "changes in " + folder + " are told again: the save file is looked at as soon as it changes\n";
    const std::string log = ReadFile(logs / "state/morvasket/watch.log");
    for (const std::string& said : {watcher.Err(), log}) {
        EXPECT_TRUE(said.find(replaced) != std::string::npos ||
                    (said.find(untold) != std::string::npos && said.find(toldAgain) > said.find(untold) &&
                     said.find(toldAgain) != std::string::npos))
            << said;
    }
    fs::remove_all(saves.Path().string() + ".old");
}

INSTANTIATE_TEST_SUITE_P(
    SyncedOrRestored, WatchBurstInAReplacedFolder,
    ::testing::Values(Replacement{"MovedAwayAndMadeAnew",
                                  [](const fs::path& folder) {
                                      fs::rename(folder, folder.string() + ".old");
                                      fs::create_directory(folder);
                                  }},
                      Replacement{"RemovedAndMadeAnewASecondLater",
                                  [](const fs::path& folder) {
                                      fs::remove_all(folder);
                                      std::this_thread::sleep_for(1s);
                                      fs::create_directory(folder);
                                  }},
                      Replacement{"ReplacedByAFolderRenamedOverIt",
                                  [](const fs::path& folder) {
                                      const fs::path restored = folder.string() + ".restored";
                                      fs::create_directory(restored);
                                      fs::remove_all(folder);
                                      fs::rename(restored, folder);
                                  }}),
    [](const ::testing::TestParamInfo<Replacement>& info) { return std::string(info.param.name); });

// The autosave chosen, the game writes the autosaves of every game type side
// by side, 1 s apart, with the watcher's own capture period of 5 s: one watch
// of the folder wakes capture for each, and each is stored under its own
// extension, byte for byte, once. The Steam HD Edition's lower-case names
// are autosaves too.
TEST_F(WatchBurst, AMixedBurstOfEveryGameTypeIsStoredWhole) {
    WatchProcess watcher({"--verbose", "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("watching \"")) << watcher.Err();

    const char* const files[] = {"AUTOSAVE.CGM", "AUTOSAVE.GM1", "AUTOSAVE.GM2", "AUTOSAVE.TGM", "autosave.gm4",
                                 "AUTOSAVE.CGM", "AUTOSAVE.GM8", "AUTOSAVE.GM1", "AUTOSAVE.GM2", "AUTOSAVE.CGM"};
    std::map<std::string, std::string> written;
    auto next = std::chrono::steady_clock::now();
    int number = 0;
    for (const char* file : files) {
        std::this_thread::sleep_until(next);
        const std::string extension = fs::path(file).extension().string();
        const std::string save = dated.Save(number);
        WriteLikeTheGame(saves / file, save, 8, 30ms);
        written[DatedSaves::Name(number, extension)] = save;
        ++number;
        next += 1s;
    }
    ASSERT_TRUE(watcher.WaitForOut("  " + DatedSaves::Name(number - 1, ".CGM") + "\n", 30s)) << watcher.Err();
    Stop(watcher);

    // Each autosave was moved aside to be stored: the stored saves alone
    // are left, no work file.
    ExpectEachStoredOnce(watcher, written);
}

// The autosave of a Russian build chosen: its autosave of another game type
// is kept too, the English build's autosave beside it is no source.
TEST_F(WatchBurst, TheRussianAutosaveKeepsItsNamesakesOfEveryGameType) {
    const std::string russian = "\u0410\u0412\u0422\u041e\u0421\u041e\u0425\u0420\u0410\u041d\u0415\u041d\u0418\u0415";
    WatchProcess watcher({"--verbose", "--prefix", "Game", (saves / (russian + ".CGM")).string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("watching \"")) << watcher.Err();
    WriteLikeTheGame(saves / "AUTOSAVE.GM2", dated.Save(1), 2, 10ms);
    WriteLikeTheGame(saves / (russian + ".GM1"), dated.Save(0), 8, 30ms);
    ASSERT_TRUE(watcher.WaitForOut("  " + DatedSaves::Name(0) + "\n", 30s)) << watcher.Err();
    Stop(watcher);
    EXPECT_TRUE(Contents(saves.Path()) == (std::map<std::string, std::string>{{DatedSaves::Name(0), dated.Save(0)},
                                                                             {"AUTOSAVE.GM2", dated.Save(1)}}))
        << watcher.Out();
}

// A named save chosen, it alone is captured (moved aside and stored): the
// autosaves beside it, and the files that are no saves, are left as they are.
TEST_F(WatchBurst, ANamedSaveIsTheOneSource) {
    const fs::path named = saves / "MYGAME.GM1";
    WatchProcess watcher({"--verbose", "--prefix", "Game", named.string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("watching \"")) << watcher.Err();
    const std::map<std::string, std::string> others = {
        {"AUTOSAVE.CGM", dated.Save(1)}, {"AUTOSAVE.GM1", dated.Save(2)}, {"AUTOSAVE.txt", "notes"}};
    for (const auto& [name, data] : others) {
        WriteLikeTheGame(saves / name, data, 2, 10ms);
    }
    WriteLikeTheGame(named, dated.Save(3), 8, 30ms);
    ASSERT_TRUE(watcher.WaitForOut("  " + DatedSaves::Name(3) + "\n", 30s)) << watcher.Err();
    Stop(watcher);

    auto expected = others;
    expected[DatedSaves::Name(3)] = dated.Save(3);
    EXPECT_TRUE(Contents(saves.Path()) == expected) << watcher.Out();
}

// Two different saves whose date bytes hold no possible date (day, week and
// month 0) count as saves without a date: the second never replaces the
// first, and takes the first free numbered name of the same digits.
TEST_F(WatchBurst, TwoSavesWithNoPossibleDateAreBothKept) {
    WatchProcess watcher({"--verbose", "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("watching \"")) << watcher.Err();
    const std::string first = dated.SaveOn({0, 0, 0}, 1);
    const std::string second = dated.SaveOn({0, 0, 0}, 2);
    ASSERT_NE(first, second);
    WriteLikeTheGame(Source(), first, 4, 30ms);
    ASSERT_TRUE(watcher.WaitForOut("  Game 000.GM1\n", 30s)) << watcher.Err();
    std::this_thread::sleep_for(2s);
    WriteLikeTheGame(Source(), second, 4, 30ms);
    ASSERT_TRUE(watcher.WaitForOut("  Game 000 (2).GM1\n", 30s)) << watcher.Err();
    Stop(watcher);
    EXPECT_TRUE(Contents(saves.Path()) ==
                (std::map<std::string, std::string>{{"Game 000.GM1", first}, {"Game 000 (2).GM1", second}}))
        << watcher.Out();
}

// Without inotify the verbose start says so, and the 5 s period alone finds
// each save, written as the game writes it, once the one before was stored.
TEST_F(WatchBurst, WithoutInotifyThePeriodStillFindsEachSave) {
    WatchProcess watcher({"--no-inotify", "--verbose", "--prefix", "Game", Source().string()}, logs.Path());
    ASSERT_TRUE(watcher.WaitForErr("watching \"")) << watcher.Err();
    EXPECT_NE(watcher.Err().find("morvasket-watch: changes in the folder \"" + saves.Path().string() +
                                 "\" go untold (--no-inotify): the save file is looked at every 5 seconds instead\n"),
              std::string::npos)
        << watcher.Err();

    std::map<std::string, std::string> written;
    for (const int number : {0, 1, 2}) {
        const std::string save = dated.Save(number);
        WriteLikeTheGame(Source(), save, 8, 30ms);
        written[DatedSaves::Name(number)] = save;
        ASSERT_TRUE(watcher.WaitForOut("  " + DatedSaves::Name(number) + "\n", 30s)) << watcher.Err();
    }
    Stop(watcher);
    ExpectEachStoredOnce(watcher, written);
}

}  // namespace
}  // namespace morvasket::watchtest

// The sources of a capture: the chosen file, or, when it is the game's
// autosave, the autosave of every game type in its folder, each taken once the
// game has finished writing it and stored under its own extension; a named
// save is the one source, and files that are not saves are never touched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaptureCycleFixture.h"
#include "engine/SaveSources.h"

namespace morvasket::testing {
namespace {

using ::testing::ElementsAre;

class Utf8Names final : public CodePage {
public:
    bool IsLeadByte(unsigned char) const override { return false; }
    std::string_view FolderSeparators() const override { return "/"; }
    NameEncoding Encoding() const override { return NameEncoding::Utf8; }
};

struct SourceNameCase {
    const char* chosen;
    const char* file;
    bool source;
};

// Names as Windows gives them in code page 1251, and as Linux gives them in UTF-8.
const SourceNameCase kAnsiCases[] = {
    {"AUTOSAVE.GM1", "AUTOSAVE.GM1", true},
    {"AUTOSAVE.GM1", "AUTOSAVE.CGM", true},
    {"AUTOSAVE.GM1", "autosave.gm3", true},
    {"AUTOSAVE.GM1", "AutoSave.TGM", true},
    {"autosave.cgm", "AUTOSAVE.GM8", true},
    {"\xC0\xC2\xD2\xCE\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5.CGM", "\xE0\xE2\xF2\xEE\xF1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5.GM1", true},
    // Not of the same name.
    {"\xC0\xC2\xD2\xCE\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5.CGM", "AUTOSAVE.GM1", false},
    {"AUTOSAVE.GM1", "\xC0\xC2\xD2\xCE\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5.GM1", false},
    // Not saves.
    {"AUTOSAVE.GM1", "AUTOSAVE.txt", false},
    {"AUTOSAVE.GM1", "AUTOSAVE.GM1.bak", false},
    {"AUTOSAVE.GM1", "AUTOSAVE.GM9", false},
    {"AUTOSAVE.GM1", "AUTOSAVE", false},
    {"AUTOSAVE.GM1", "BATTLE.GM1", false},
    {"AUTOSAVE.GM1", "temp.gz", false},
    // A named save is the one source: the autosave beside it is not.
    {"MYGAME.GM1", "MYGAME.GM1", true},
    {"MYGAME.GM1", "AUTOSAVE.GM1", false},
    {"MYGAME.GM1", "MYGAME.CGM", false},
    {"MYGAME.GM1", "mygame.gm1", false},
};

const SourceNameCase kUtf8Cases[] = {
    {"AUTOSAVE.GM1", "autosave.tgm", true},
    {"АВТОСОХРАНЕНИЕ.CGM", "АВТОСОХРАНЕНИЕ.GM1", true},
    {"АВТОСОХРАНЕНИЕ.CGM", "автосохранение.gm2", true},
    {"АВТОСОХРАНЕНИЕ.CGM", "AUTOSAVE.GM1", false},
    {"AUTOSAVE.GM1", "АВТОСОХРАНЕНИЕ.GM1", false},
    {"AUTOSAVE.GM1", "AUTOSAVE.GM1.bak", false},
};

TEST(SaveSourceNames, TellWhichFilesOfTheFolderAreSources) {
    for (const auto& c : kAnsiCases) {
        EXPECT_EQ(IsSourceName(c.chosen, c.file, DefaultCodePage()), c.source) << c.chosen << " / " << c.file;
    }
    const Utf8Names utf8;
    for (const auto& c : kUtf8Cases) {
        EXPECT_EQ(IsSourceName(c.chosen, c.file, utf8), c.source) << c.chosen << " / " << c.file;
    }
}

// The folders whose changes are watched: the chosen file's, and for a
// process Windows virtualizes, its twin in the virtual store, where the game
// writes and whose changes a watch on the folder itself is never told of.
TEST(SaveSourceFolders, AreTheFolderAndItsTwinForAVirtualizedProcess) {
    FakeSystem system;
    system.virtualStoreFolder = "C:\\Users\\player\\AppData\\Local\\VirtualStore\\";
    system.protectedFolder = "C:\\Program Files (x86)\\";
    const std::string chosen = "C:\\Program Files (x86)\\Heroes3\\Games\\AUTOSAVE.GM1";

    EXPECT_THAT(FoldersWhereSourcesChange(chosen, system, DefaultCodePage()),
                ElementsAre("C:\\Program Files (x86)\\Heroes3\\Games\\"));
    system.virtualized = true;
    EXPECT_THAT(FoldersWhereSourcesChange(chosen, system, DefaultCodePage()),
                ElementsAre("C:\\Program Files (x86)\\Heroes3\\Games\\",
                            "C:\\Users\\player\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Heroes3\\Games\\"));
    // Windows virtualizes no network folder.
    EXPECT_THAT(FoldersWhereSourcesChange("\\\\server\\games\\AUTOSAVE.GM1", system, DefaultCodePage()),
                ElementsAre("\\\\server\\games\\"));
}

class CaptureCycleSourcesTest : public CaptureCycleFixture {
protected:
    CaptureCycleSourcesTest() {
        system.EraseFile(kSource);
        system.PutFolder("C:\\Games\\Heroes3\\games");
    }

    // Save data named "321 [<player byte + 1>]".
    static std::string SaveOf(char playerByte) { return SaveData("H3SVG", playerByte); }

    // The game writes `name` whole; the change ticks the timer at once, and
    // the save is then captured.
    void GameWrites(const std::string& name, const std::string& data) {
        system.PutFile(InFolder(name), data);
        window.TickEarly(cycle);
        TickUntil([&] { return cycle.State() == CaptureState::Watching; }, 20);
    }

    std::vector<std::string> FolderWithoutGzip() const {
        std::vector<std::string> names = system.FileNamesIn(kFolder);
        std::erase(names, "gzip.exe");
        return names;
    }
};

TEST_F(CaptureCycleSourcesTest, EveryAutosaveOfTheFolderIsTakenUnderItsOwnExtension) {
    cycle.StartClick();
    Tick();

    GameWrites("AUTOSAVE.GM1", SaveOf(0));
    GameWrites("AUTOSAVE.CGM", SaveOf(1));
    GameWrites("AUTOSAVE.GM3", SaveOf(2));
    GameWrites("autosave.tgm", SaveOf(3));

    EXPECT_THAT(FolderWithoutGzip(),
                ElementsAre("Game 321 [1].GM1", "Game 321 [2].CGM", "Game 321 [3].GM3", "Game 321 [4].tgm"));
    EXPECT_EQ(system.ContentOf(InFolder("Game 321 [2].CGM")), SaveOf(1));
    EXPECT_EQ(system.ContentOf(InFolder("Game 321 [4].tgm")), SaveOf(3));
    EXPECT_EQ(window.lastSave, "Game 321 [4].tgm") << "the save actually taken";
    EXPECT_EQ(window.sourcePath, kSource) << "the chosen file stays chosen";
}

// Autosaves already in the folder at Start are taken as the chosen one is,
// the one the game wrote first first.
TEST_F(CaptureCycleSourcesTest, AutosavesThereAtStartAreTakenOneAfterAnother) {
    system.PutFile(InFolder("AUTOSAVE.GM2"), SaveOf(1));
    system.PutFile(InFolder("AUTOSAVE.CGM"), SaveOf(0));
    cycle.StartClick();

    TickUntil([&] { return window.LogOf("lastsave: ").size() == 2 && cycle.State() == CaptureState::Watching; },
              40);

    EXPECT_THAT(FolderWithoutGzip(), ElementsAre("Game 321 [1].CGM", "Game 321 [2].GM2"));
    EXPECT_THAT(window.LogOf("lastsave: "), ElementsAre("lastsave: Game 321 [2].GM2", "lastsave: Game 321 [1].CGM"));
}

TEST_F(CaptureCycleSourcesTest, ANamedSaveLeavesTheAutosaveBesideItAlone) {
    window.sourcePath = InFolder("MYGAME.GM1");
    system.PutFile(InFolder("AUTOSAVE.GM1"), SaveOf(5));
    cycle.StartClick();
    Tick();

    GameWrites("MYGAME.GM1", SaveOf(0));
    GameWrites("AUTOSAVE.CGM", SaveOf(1));

    EXPECT_THAT(FolderWithoutGzip(), ElementsAre("AUTOSAVE.CGM", "AUTOSAVE.GM1", "Game 321 [1].GM1"));
    EXPECT_EQ(system.ContentOf(InFolder("AUTOSAVE.GM1")), SaveOf(5));
    EXPECT_THAT(window.LogOf("list: "), ElementsAre()) << "a named save needs no listing";
}

TEST_F(CaptureCycleSourcesTest, FilesThatAreNoSavesAreNeverTouched) {
    for (const char* name : {"AUTOSAVE.txt", "AUTOSAVE.GM1.bak", "AUTOSAVE.GM9", "BATTLE.GM1", "Game 111.GM1"}) {
        system.PutFile(InFolder(name), SaveOf(7));
    }
    cycle.StartClick();
    Tick();
    GameWrites("AUTOSAVE.GM2", SaveOf(0));

    EXPECT_THAT(FolderWithoutGzip(), ElementsAre("AUTOSAVE.GM1.bak", "AUTOSAVE.GM9", "AUTOSAVE.txt", "BATTLE.GM1",
                                                 "Game 111.GM1", "Game 321 [1].GM2"));
    EXPECT_THAT(window.LogOf("rename: "),
                ElementsAre("rename: " + InFolder("AUTOSAVE.GM2") + " -> " + InFolder("temp.gz")));
}

// Saves of several game types, written one second apart: a save of one type
// written while another is processed is taken right after it.
TEST_F(CaptureCycleSourcesTest, AMixedBurstOneSecondApartIsKeptWhole) {
    const char* names[] = {"AUTOSAVE.GM1", "AUTOSAVE.CGM", "AUTOSAVE.GM2", "AUTOSAVE.TGM", "AUTOSAVE.GM1",
                           "AUTOSAVE.CGM", "AUTOSAVE.GM3", "AUTOSAVE.GM1", "AUTOSAVE.GM2", "AUTOSAVE.CGM"};
    cycle.StartClick();
    Tick();
    const std::uint64_t start = system.now;
    std::size_t written = 0;
    const auto writeDue = [&] {
        bool wrote = false;
        while (written < std::size(names) && system.now >= start + 1000 * written) {
            system.PutFile(InFolder(names[written]), SaveOf(static_cast<char>(written)));
            ++written;
            wrote = true;
        }
        return wrote;
    };
    window.onPump = [&](int) { writeDue(); };
    while (written < std::size(names) || cycle.State() != CaptureState::Watching) {
        ASSERT_LT(system.now, start + 60000) << "the burst never ended";
        const std::uint64_t nextWrite = written < std::size(names) ? start + 1000 * written : UINT64_MAX;
        if (nextWrite <= window.nextTickAt) {
            system.now = std::max(system.now, nextWrite);
            writeDue();
            window.TickEarly(cycle);
        } else if (Tick(), writeDue()) {
            window.TickEarly(cycle);
        }
    }

    std::vector<std::string> expected;
    for (std::size_t save = 0; save < std::size(names); ++save) {
        const std::string name = std::string(names[save]);
        const std::string stored = "Game 321 [" + std::to_string(save + 1) + "]" + name.substr(name.find('.'));
        EXPECT_EQ(system.ContentOf(InFolder(stored)), SaveOf(static_cast<char>(save))) << stored;
        expected.push_back(stored);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderWithoutGzip(), expected) << "every save once, nothing else";
}

// Saves without a date of two game types: each keeps its own numbered names,
// and none replaces another.
TEST_F(CaptureCycleSourcesTest, SavesWithoutADateOfTwoTypesReplaceNothing) {
    std::string dateless(600, '\0');
    dateless.replace(100, 3, "CK@");
    cycle.StartClick();
    Tick();
    GameWrites("AUTOSAVE.GM1", "first " + dateless);
    GameWrites("AUTOSAVE.GM2", "second " + dateless);
    GameWrites("AUTOSAVE.GM1", "third " + dateless);
    GameWrites("AUTOSAVE.GM2", "fourth " + dateless);

    EXPECT_THAT(FolderWithoutGzip(),
                ElementsAre("Game  [1] (2).GM1", "Game  [1] (2).GM2", "Game  [1].GM1", "Game  [1].GM2"));
    EXPECT_EQ(system.ContentOf(InFolder("Game  [1].GM2")), "second " + dateless);
    EXPECT_EQ(system.ContentOf(InFolder("Game  [1] (2).GM1")), "third " + dateless);
}

// The game holds one autosave open while another is written whole: when the
// one held was taken in hand first, the other waits; once the held one is
// let go, both are kept.
TEST_F(CaptureCycleSourcesTest, ASourceHeldForAMomentDelaysTheOtherAndLosesNothing) {
    cycle.StartClick();
    Tick();
    system.HoldOpen(InFolder("AUTOSAVE.GM1"), 6);
    system.PutFile(InFolder("AUTOSAVE.GM1"), SaveOf(0));
    system.PutFile(InFolder("AUTOSAVE.CGM"), SaveOf(1));

    TickUntil([&] { return window.LogOf("lastsave: ").size() == 2 && cycle.State() == CaptureState::Watching; },
              60);

    EXPECT_THAT(FolderWithoutGzip(), ElementsAre("Game 321 [1].GM1", "Game 321 [2].CGM"));
}

}  // namespace
}  // namespace morvasket::testing

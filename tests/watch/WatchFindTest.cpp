// --find on a temporary home that holds a Wine prefix and two Steam
// libraries, Flatpak Steam, and folders whose names hold control characters,
// and on folders given by name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "WatchProcess.h"

namespace morvasket::watchtest {
namespace {

// A save file `minutesOld` minutes old, in a folder made as needed.
void PutSave(const fs::path& path, int minutesOld) {
    fs::create_directories(path.parent_path());
    WriteFile(path, "save");
    const auto when = fs::file_time_type::clock::now() - std::chrono::minutes(minutesOld);
    fs::last_write_time(path, when);
}

// The note under a launch line: the one line serves every autosave of the folder.
const std::string kEveryGameType =
    std::string(14, ' ') + "this one line keeps the autosaves of every game type in this folder\n";

// The launch options line that --find prints under the newest autosave of a
// folder (its paths here hold no single quote), and the note after it.
std::string LaunchLine(const fs::path& save) {
    return std::string(14, ' ') + "'" + fs::canonical(MORVASKET_WATCH_PROGRAM).string() + "' --prefix Game '" +
           save.string() + "' -- %command%\n" + kEveryGameType;
}

class WatchFind : public ::testing::Test {
protected:
    TempFolder home;
    TempFolder logs;

    // The environment of a player whose home is the temporary one.
    std::map<std::string, std::string> Environment() const {
        return {{"HOME", home.Path().string()},
                {"XDG_DATA_HOME", (home / ".local/share").string()},
                {"XDG_CONFIG_HOME", (home / ".config").string()},
                {"WINEPREFIX", ""}};
    }
};

TEST_F(WatchFind, ListsTheSavesOfTheUsualPlacesNewestFirst) {
    TempFolder secondLibrary;
    // ~/.wine, with a "games" folder in small letters; its other files are no saves.
    const fs::path wine = home / ".wine/drive_c/Program Files (x86)/3DO/Heroes 3";
    PutSave(wine / "games/AUTOSAVE.GM1", 2);
    PutSave(home / ".wine/drive_c/users/me/Documents/drawing.cgm", 1);
    PutSave(home / ".wine/drive_c/windows/Games/system.GM1", 1);
    PutSave(wine / "games/AUTOSAVE.GM9", 1);
    fs::create_directories(home / ".wine/dosdevices");
    fs::create_directory_symlink("/", home / ".wine/dosdevices/z:");
    // Steam in its usual place, with a second library that libraryfolders.vdf names.
    const fs::path steam = home / ".local/share/Steam";
    fs::create_directories(steam / "steamapps");
    WriteFile(steam / "steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                  "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + secondLibrary.Path().string() + "\"\n\t}\n}\n");
    PutSave(secondLibrary / "steamapps/compatdata/2130/pfx/drive_c/GOG Games/HoMM 3 Complete/GAMES/hotseat.GM2", 180);
    PutSave(steam / "steamapps/common/Heroes of Might & Magic III - HD Edition/Games/campaign.CGM", 3 * 24 * 60);
    fs::create_directories(home / ".steam");
    fs::create_directory_symlink(steam, home / ".steam/steam");

    WatchProcess finder({"--find"}, logs.Path(), Environment());
    ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
    EXPECT_EQ(finder.Out(),
              "   2 min ago  " + (wine / "games/AUTOSAVE.GM1").string() + "\n" +
              LaunchLine(wine / "games/AUTOSAVE.GM1") +
              "     3 h ago  " +
                  (secondLibrary / "steamapps/compatdata/2130/pfx/drive_c/GOG Games/HoMM 3 Complete/GAMES/hotseat.GM2")
                      .string() + "\n" +
              "  3 days ago  " + (steam / "steamapps/common/Heroes of Might & Magic III - HD Edition/Games/campaign.CGM")
                                     .string() + "\n");
    EXPECT_EQ(finder.Err(), "");
}

TEST_F(WatchFind, ListsTheLutrisAndHeroicPrefixesTheirConfigurationsName) {
    TempFolder prefixes;
    fs::create_directories(home / ".config/lutris/games");
    WriteFile(home / ".config/lutris/games/heroes3.yml", "game:\n  prefix: " + (prefixes / "lutris").string() + "\n");
    fs::create_directories(home / ".config/heroic/GamesConfig");
    WriteFile(home / ".config/heroic/GamesConfig/h3.json",
              "{\"h3\": {\"winePrefix\": \"" + (prefixes / "heroic").string() + "\"}}");
    PutSave(prefixes / "lutris/drive_c/GOG Games/HoMM 3/Games/AUTOSAVE.GM1", 10);
    PutSave(prefixes / "heroic/drive_c/GOG Games/HoMM 3/Games/AUTOSAVE.GM1", 20);
    PutSave(home / "Games/Heroic/Heroes 3/Games/save.GM3", 30);

    WatchProcess finder({"--find"}, logs.Path(), Environment());
    ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
    const fs::path lutris = prefixes / "lutris/drive_c/GOG Games/HoMM 3/Games/AUTOSAVE.GM1";
    const fs::path heroic = prefixes / "heroic/drive_c/GOG Games/HoMM 3/Games/AUTOSAVE.GM1";
    EXPECT_EQ(finder.Out(), "  10 min ago  " + lutris.string() + "\n" + LaunchLine(lutris) +
                                "  20 min ago  " + heroic.string() + "\n" + LaunchLine(heroic) +
                                "  30 min ago  " + (home / "Games/Heroic/Heroes 3/Games/save.GM3").string() + "\n");
}

// The game keeps one autosave for each game type side by side, in Russian
// builds under a Russian name, in the HD Edition with small letters: every
// save is listed, and the one launch line of a folder comes under its newest
// autosave, as it keeps them all.
TEST_F(WatchFind, TheLaunchLineComesOnceForEachFolderUnderItsNewestAutosave) {
    const fs::path games = home / ".wine/drive_c/Games/Heroes 3/Games";
    const fs::path russian = home / ".wine/drive_c/Games/Герои 3/Games";
    PutSave(games / "AUTOSAVE.GM1", 4);
    PutSave(games / "AUTOSAVE.CGM", 2);
    PutSave(games / "AUTOSAVE.TGM", 9);
    PutSave(games / "hotseat.GM2", 3);
    PutSave(russian / "АВТОСОХРАНЕНИЕ.GM2", 5);
    PutSave(russian / "автосохранение.gm1", 7);

    WatchProcess finder({"--find"}, logs.Path(), Environment());
    ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
    EXPECT_EQ(finder.Out(), "   2 min ago  " + (games / "AUTOSAVE.CGM").string() + "\n" +
                                LaunchLine(games / "AUTOSAVE.CGM") +
                                "   3 min ago  " + (games / "hotseat.GM2").string() + "\n" +
                                "   4 min ago  " + (games / "AUTOSAVE.GM1").string() + "\n" +
                                "   5 min ago  " + (russian / "АВТОСОХРАНЕНИЕ.GM2").string() + "\n" +
                                LaunchLine(russian / "АВТОСОХРАНЕНИЕ.GM2") +
                                "   7 min ago  " + (russian / "автосохранение.gm1").string() + "\n" +
                                "   9 min ago  " + (games / "AUTOSAVE.TGM").string() + "\n");
}

// Heroic writes JSON's escapes into the paths it keeps ("\u00e9" for "é"):
// the prefix is the folder of that name. A launcher's file that is no YAML or
// JSON is passed over, named with --verbose, and the search goes on.
TEST_F(WatchFind, ReadsTheLaunchersFilesWithTheirEscapesAndPassesOverOnesThatCannotBeRead) {
    TempFolder prefixes;
    fs::create_directories(home / ".config/heroic/GamesConfig");
    WriteFile(home / ".config/heroic/GamesConfig/h3.json",
              "{\"h3\": {\"winePrefix\": \"" + prefixes.Path().string() + "/H\\u00e9ros 3\"}}");
    WriteFile(home / ".config/heroic/GamesConfig/broken.json", "{\"h3\": {\"winePrefix\": ");
    fs::create_directories(home / ".config/lutris/games");
    WriteFile(home / ".config/lutris/games/broken.yml", "game:\n  - a\n  prefix: /x\n");
    const fs::path save = prefixes / "H\u00e9ros 3/drive_c/GOG Games/HoMM 3/Games/AUTOSAVE.GM1";
    PutSave(save, 10);

    WatchProcess quiet({"--find"}, logs.Path(), Environment());
    ASSERT_EQ(quiet.WaitForExit(), 0) << quiet.Err();
    EXPECT_EQ(quiet.Out(), "  10 min ago  " + save.string() + "\n" + LaunchLine(save));
    EXPECT_EQ(quiet.Err(), "");

    WatchProcess verbose({"--find", "--verbose"}, logs.Path(), Environment());
    ASSERT_EQ(verbose.WaitForExit(), 0) << verbose.Err();
    EXPECT_EQ(verbose.Out(), quiet.Out());
    const std::string err = verbose.Err();
    EXPECT_NE(err.find("morvasket-watch: skipped the file " + (home / ".config/lutris/games/broken.yml").string() +
                       ": not valid YAML (line 3, column 3)\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("morvasket-watch: skipped the file " +
                       (home / ".config/heroic/GamesConfig/broken.json").string() +
                       ": not valid JSON (line 1, column 23)\n"),
              std::string::npos)
        << err;
}

TEST_F(WatchFind, InGivenFoldersEverySaveCountsWhereverItLies) {
    TempFolder other;
    PutSave(home / "backup/old/AUTOSAVE.GM1", 90);
    PutSave(home / "backup/Game 321 [3].GM1", 5);
    PutSave(other / "x.cgm", 1);
    PutSave(other / "notes.txt", 0);

    WatchProcess finder({"--find", (home / "backup").string(), other.Path().string()}, logs.Path(), Environment());
    ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
    EXPECT_EQ(finder.Out(), "   1 min ago  " + (other / "x.cgm").string() + "\n" +
                                "   5 min ago  " + (home / "backup/Game 321 [3].GM1").string() + "\n" +
                                "     1 h ago  " + (home / "backup/old/AUTOSAVE.GM1").string() + "\n" +
                                LaunchLine(home / "backup/old/AUTOSAVE.GM1"));
}

TEST_F(WatchFind, FindsTheOtherPlacesOfSteamLutrisAndHeroic) {
    TempFolder oldLibrary;
    // Steam with the flat libraryfolders.vdf of before 2021, naming a second
    // library that holds the HD Edition's Proton prefix.
    const fs::path steam = home / ".steam/steam";
    fs::create_directories(steam / "steamapps");
    WriteFile(steam / "steamapps/libraryfolders.vdf",
              "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1561832478\"\n\t\"1\"\t\t\"" +
                  oldLibrary.Path().string() + "\"\n}\n");
    // Where in its prefix the HD Edition saves is not known: outside a
    // "Games" folder too. Another app's prefix still counts only in "Games".
    const fs::path hd = oldLibrary / "steamapps/compatdata/297000/pfx/drive_c/users/steamuser/Documents/HD/AUTOSAVE.GM1";
    PutSave(hd, 1);
    PutSave(oldLibrary / "steamapps/compatdata/2130/pfx/drive_c/users/steamuser/Documents/stray.GM1", 1);
    // Lutris with its prefix written with "~"; Heroic's default prefixes folder.
    fs::create_directories(home / ".config/lutris/games");
    WriteFile(home / ".config/lutris/games/h3.yml", "game:\n  prefix: ~/lutris prefixes/h3\n");
    const fs::path lutris = home / "lutris prefixes/h3/drive_c/GOG Games/HoMM 3/Games/AUTOSAVE.GM1";
    PutSave(lutris, 2);
    const fs::path heroic = home / "Games/Heroic/Prefixes/default/Heroes 3/drive_c/GOG Games/HoMM 3/Games/AUTOSAVE.GM1";
    PutSave(heroic, 3);
    // Heroic's config.json naming another default prefixes folder.
    TempFolder heroicPrefixes;
    fs::create_directories(home / ".config/heroic");
    WriteFile(home / ".config/heroic/config.json",
              "{\"defaultSettings\": {\"defaultWinePrefix\": \"" + heroicPrefixes.Path().string() + "\"}}");
    const fs::path chosen = heroicPrefixes / "Heroes 3/drive_c/GOG/Games/AUTOSAVE.GM1";
    PutSave(chosen, 4);

    WatchProcess finder({"--find"}, logs.Path(), Environment());
    ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
    EXPECT_EQ(finder.Out(), "   1 min ago  " + hd.string() + "\n" + LaunchLine(hd) +
                                "   2 min ago  " + lutris.string() + "\n" + LaunchLine(lutris) +
                                "   3 min ago  " + heroic.string() + "\n" + LaunchLine(heroic) +
                                "   4 min ago  " + chosen.string() + "\n" + LaunchLine(chosen));
}

// Runs `line`, a launch line --find printed, as Steam runs launch options
// (through /bin/sh, %command% replaced by the game's command) with a
// stand-in for the game that writes a real save over `save`, waits until it
// is stored and ends with status 7; true when the wrapper stored it.
void ExpectTheLineWrapsTheGameOn(std::string line, const fs::path& save, const fs::path& logFolder,
                                 std::map<std::string, std::string> environment) {
    ASSERT_TRUE(line.ends_with(" -- %command%")) << line;
    // Its paths come from the environment, so that only the printed line is
    // shell text of odd names.
    line.replace(line.find("%command%"), 9,
                 "/bin/sh -c 'cp \"$STANDIN_SAVE\" \"$STANDIN_TARGET\"; i=0; "
                 "while [ ! -e \"$STANDIN_STORED\" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done; exit 7'");
    // The test's short period instead of five seconds.
    line.replace(line.find(" --prefix "), 10, " " + std::string(kTestPeriod) + " --prefix ");
    const fs::path stored = save.parent_path() / "Game 325 [1].GM1";
    environment["STANDIN_SAVE"] = RealSave("podolinskye_782.GM1").string();
    environment["STANDIN_TARGET"] = save.string();
    environment["STANDIN_STORED"] = stored.string();
    // The program's own path, which the launcher puts after it, is only the shell's $0 here.
    WatchProcess shell({}, logFolder, environment, {"/bin/sh", "-c", line});
    EXPECT_EQ(shell.WaitForExit(), 7) << shell.Err();
    EXPECT_EQ(ReadFile(stored), ReadFile(RealSave("podolinskye_782.GM1")));
    EXPECT_NE(shell.Out().find("  Game 325 [1].GM1\n"), std::string::npos) << shell.Out();
}

// True when a terminal shows `text` as it is: no control character but the
// line ends, no byte of a C1 control (U+0080 to U+009F).
bool HoldsNoControlCharacter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F ||
            (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
            return false;
        }
    }
    return true;
}

// The line --find prints, pasted into a launcher that runs it through
// /bin/sh with %command% replaced by the game's command, starts the wrapper
// on that very file, whatever the folder names hold: characters the shell
// reads, and control characters, which are shown escaped and which the line
// spells with printf, so that the line holds only printable ones.
TEST_F(WatchFind, ThePrintedLaunchLineRunThroughTheShellWrapsTheGameOnThatFile) {
    const struct {
        std::string folder;
        std::string shown;
    } cases[] = {
        {"it's \"A&B\" $HOME `x` ;|*", "it's \"A&B\" $HOME `x` ;|*"},
        {"tab\there \x1B[31mred\x1B[0m del\x7F csi\xC2\x9B" "2J",
         "tab\\there \\033[31mred\\033[0m del\\177 csi\\302\\2332J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const fs::path save = home / ".wine/drive_c/Games" / c.folder / "Games/AUTOSAVE.GM1";
        PutSave(save, 5);
        WatchProcess finder({"--find"}, logs.Path(), Environment());
        ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
        const std::string out = finder.Out();
        EXPECT_TRUE(HoldsNoControlCharacter(out)) << out;
        const std::string shownPath = (home / ".wine/drive_c/Games").string() + "/" + c.shown + "/Games/AUTOSAVE.GM1";
        EXPECT_EQ(out.rfind("   5 min ago  " + shownPath + "\n", 0), 0u) << out;
        const auto start = out.find('\n') + 1;
        ASSERT_EQ(out.substr(start, 14), std::string(14, ' ')) << out;
        const std::string line = out.substr(start + 14, out.find('\n', start) - start - 14);
        fs::remove(save);
        ExpectTheLineWrapsTheGameOn(line, save, logs.Path(), Environment());
        fs::remove_all(home / ".wine/drive_c/Games" / c.folder);
    }
}

// A line break cannot be written in launch options: --find says so instead.
TEST_F(WatchFind, APathWithALineBreakGetsNoLaunchLineAndIsSaidWhy) {
    const fs::path save = home / ".wine/drive_c/Games/new\nline/Games/AUTOSAVE.GM1";
    PutSave(save, 5);
    WatchProcess finder({"--find"}, logs.Path(), Environment());
    ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
    EXPECT_EQ(finder.Out(), "   5 min ago  " + (home / ".wine/drive_c/Games").string() +
                                "/new\\nline/Games/AUTOSAVE.GM1\n" + std::string(14, ' ') +
                                "no launch line: the path holds a line break, which launch options cannot hold; rename "
                                "the folder\n");
}

// Flatpak Steam runs launch options in its sandbox, which sees its own folder
// (at the same path) and not the rest of the home: the line names the
// program's copy there, after the command that makes it. A library that
// Flatpak Steam's libraryfolders.vdf names is Flatpak Steam's too. Run from
// the copy, --find has nothing to copy.
TEST_F(WatchFind, ASaveOfFlatpakSteamGetsALineItsSandboxCanRun) {
    TempFolder card;
    const fs::path flatpak = home / ".var/app/com.valvesoftware.Steam";
    const fs::path steam = flatpak / ".local/share/Steam";
    fs::create_directories(steam / "steamapps");
    WriteFile(steam / "steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                  "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + card.Path().string() + "\"\n\t}\n}\n");
    const fs::path inside = steam / "steamapps/common/Heroes 3 Complete/Games/AUTOSAVE.GM1";
    const fs::path onCard = card / "steamapps/compatdata/297000/pfx/drive_c/HD/AUTOSAVE.GM1";
    PutSave(inside, 1);
    PutSave(onCard, 2);
    const std::string program = fs::canonical(MORVASKET_WATCH_PROGRAM).string();
    const std::string copy = (flatpak / ".local/bin/morvasket-watch").string();
    const std::string indent(14, ' ');
    const auto advice = [&](const fs::path& save) {
        return indent + "Flatpak Steam runs launch options in its sandbox, which sees only its own folder. Copy the "
                        "program there once (and again after each update):\n" +
               indent + "install -D '" + program + "' '" + copy + "'\n" + indent + "'" + copy +
               "' --prefix Game '" + save.string() + "' -- %command%\n" + kEveryGameType;
    };

    WatchProcess finder({"--find"}, logs.Path(), Environment());
    ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
    EXPECT_EQ(finder.Out(), "   1 min ago  " + inside.string() + "\n" + advice(inside) + "   2 min ago  " +
                                onCard.string() + "\n" + advice(onCard));

    // The player's two steps, as printed: the copy in a terminal, the line in Steam.
    const std::string out = finder.Out();
    const auto copyAt = out.find(indent + "install -D ") + indent.size();
    const std::string install = out.substr(copyAt, out.find('\n', copyAt) - copyAt);
    WatchProcess copying({}, logs.Path(), Environment(), {"/bin/sh", "-c", install});
    ASSERT_EQ(copying.WaitForExit(), 0) << copying.Err();
    ASSERT_EQ(ReadFile(copy), ReadFile(program));
    EXPECT_EQ(::access(copy.c_str(), X_OK), 0) << "the copy can be run";
    const auto lineAt = out.find(indent + "'" + copy + "'") + indent.size();
    fs::remove(inside);
    ExpectTheLineWrapsTheGameOn(out.substr(lineAt, out.find('\n', lineAt) - lineAt), inside, logs.Path(),
                                Environment());

    auto environment = Environment();
    environment["COPY"] = copy;
    WatchProcess fromTheCopy({}, logs.Path(), environment, {"/bin/sh", "-c", "exec \"$COPY\" --find"});
    ASSERT_EQ(fromTheCopy.WaitForExit(), 0) << fromTheCopy.Err();
    const std::string again = fromTheCopy.Out();
    EXPECT_NE(again.find("  " + onCard.string() + "\n" + indent + "'" + copy + "' --prefix Game '" + onCard.string() +
                         "' -- %command%\n"),
              std::string::npos)
        << again;
    EXPECT_EQ(again.find("install -D"), std::string::npos) << again;
}

TEST_F(WatchFind, AFolderThatCannotBeReadIsNamedWithVerboseAndTheSearchGoesOn) {
    const fs::path kept = home / ".wine/drive_c/b/Games/AUTOSAVE.GM1";
    PutSave(kept, 1);
    PutSave(home / ".wine/drive_c/a/Games/AUTOSAVE.GM1", 2);
    fs::permissions(home.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::recursive_directory_iterator(home.Path())) {
        fs::permissions(entry.path(), fs::perms::group_read | fs::perms::others_read |
                                          (entry.is_directory() ? fs::perms::group_exec | fs::perms::others_exec
                                                                : fs::perms::none),
                        fs::perm_options::add);
    }
    const fs::path locked = home / ".wine/drive_c/a";
    fs::permissions(locked, fs::perms::none);

    // Root reads any folder: the search then runs as the unprivileged "nobody".
    std::vector<std::string> asNobody;
    if (::geteuid() == 0) {
        asNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    WatchProcess finder({"--find", "--verbose"}, logs.Path(), Environment(), asNobody);
    const auto status = finder.WaitForExit();
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_EQ(status, 0) << finder.Err();
    EXPECT_EQ(finder.Out(), "   1 min ago  " + kept.string() + "\n" + LaunchLine(kept));
    EXPECT_NE(finder.Err().find("morvasket-watch: skipped the folder " + locked.string() + ": Permission denied\n"),
              std::string::npos)
        << finder.Err();
}

TEST_F(WatchFind, NoSavesAndAMissingFolderAreTold) {
    WatchProcess none({"--find"}, logs.Path(), Environment());
    EXPECT_EQ(none.WaitForExit(), 1);
    EXPECT_EQ(none.Out(), "");
    EXPECT_EQ(none.Err(), "morvasket-watch: no save files found in the usual places; "
                          "name the folder to search after --find\n");

    const std::string missing = (home / "missing").string();
    WatchProcess bad({"--find", missing}, logs.Path(), Environment());
    EXPECT_EQ(bad.WaitForExit(), 2);
    EXPECT_EQ(bad.Err(), "morvasket-watch: cannot search '" + missing + "': no such folder\n"
                         "Usage: morvasket-watch [OPTION]... SAVE_FILE [-- GAME_COMMAND [ARG]...]\n"
                         "       morvasket-watch --find [FOLDER]...\n"
                         "Try 'morvasket-watch --help' for more information.\n");
}

}  // namespace
}  // namespace morvasket::watchtest

// --find on a temporary home that holds a Wine prefix and two Steam
// libraries, and on folders given by name.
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

// The launch options line that --find prints under an autosave (its paths
// here hold no single quote).
std::string LaunchLine(const fs::path& save) {
    return std::string(14, ' ') + "'" + fs::canonical(MORVASKET_WATCH_PROGRAM).string() + "' --prefix Game '" +
           save.string() + "' -- %command%\n";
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

// The line --find prints, pasted into a launcher that runs it through
// /bin/sh with %command% replaced by the game's command, starts the wrapper
// on that very file, whatever the folder names hold.
TEST_F(WatchFind, ThePrintedLaunchLineRunThroughTheShellWrapsTheGameOnThatFile) {
    const std::string awkward = "it's \"A&B\" $HOME `x` ;|*";
    const fs::path save = home / ".wine/drive_c/Games" / awkward / "Games/AUTOSAVE.GM1";
    PutSave(save, 5);
    WatchProcess finder({"--find"}, logs.Path(), Environment());
    ASSERT_EQ(finder.WaitForExit(), 0) << finder.Err();
    const std::string out = finder.Out();
    const auto start = out.find('\n') + 1;
    std::string line = out.substr(start, out.find('\n', start) - start);
    ASSERT_TRUE(line.ends_with(" -- %command%")) << out;
    fs::remove(save);

    // The game's stand-in writes a real save over the autosave, waits until
    // it is stored, and ends with its own status. Its paths come from the
    // environment, so that only the printed line is shell text of odd names.
    line.replace(line.find("%command%"), 9,
                 "/bin/sh -c 'cp \"$STANDIN_SAVE\" \"$STANDIN_TARGET\"; i=0; "
                 "while [ ! -e \"$STANDIN_STORED\" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done; exit 7'");
    // The test's short period instead of five seconds.
    line.replace(line.find(" --prefix "), 10, " " + std::string(kTestPeriod) + " --prefix ");
    const fs::path stored = save.parent_path() / "Game 325 [1].GM1";
    auto environment = Environment();
    environment["STANDIN_SAVE"] = RealSave("podolinskye_782.GM1").string();
    environment["STANDIN_TARGET"] = save.string();
    environment["STANDIN_STORED"] = stored.string();
    // Run as Steam runs launch options; the program's own path, which the
    // launcher puts after it, is only the shell's $0 here.
    WatchProcess shell({}, logs.Path(), environment, {"/bin/sh", "-c", line});
    EXPECT_EQ(shell.WaitForExit(), 7) << shell.Err();
    EXPECT_EQ(ReadFile(stored), ReadFile(RealSave("podolinskye_782.GM1")));
    EXPECT_NE(shell.Out().find("  Game 325 [1].GM1\n"), std::string::npos) << shell.Out();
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

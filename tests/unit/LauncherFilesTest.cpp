// The launchers' files as their readers take them: Steam's libraryfolders.vdf
// in both its forms, Lutris's YAML and Heroic's JSON in the shapes the
// launchers write, with the escapes and quoting of each format, and files that
// are no YAML or JSON at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watch/LauncherFiles.h"

namespace morvasket::watch {
namespace {

using Strings = std::vector<std::string>;

TEST(LauncherFiles, ReadsEveryLibraryOfLibraryFoldersVdf) {
    const std::string vdf = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/deck/.local/share/Steam"
		"label"		""
		"apps"
		{
			"2130"		"1200000"
		}
	}
	"1"
	{
		"path"		"/run/media/mmcblk0p1"
		"label"		"SD card"
	}
	"2"
	{
		"PATH"		"/mnt/games \"quoted\" \\ lib"
	}
}
)";
    EXPECT_EQ(SteamLibraryFolders(vdf),
              (Strings{"/home/deck/.local/share/Steam", "/run/media/mmcblk0p1", "/mnt/games \"quoted\" \\ lib"}));
    EXPECT_TRUE(SteamLibraryFolders("").empty());
    EXPECT_TRUE(SteamLibraryFolders("\"path\" {").empty());
    EXPECT_TRUE(SteamLibraryFolders("\"path\"").empty());
}


TEST(LauncherFiles, ReadsTheOlderFlatFormOfLibraryFoldersVdf) {
    // Before 2021 each library was a numbered entry of the top block, among
    // other entries that are no libraries.
    const std::string vdf = R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1561832478"
	"ContentStatsID"		"-158337411110787451"
	"1"		"/media/games/SteamLibrary"
	"2"		"/home/me/Other Library"
}
)";
    EXPECT_EQ(SteamLibraryFolders(vdf), (Strings{"/media/games/SteamLibrary", "/home/me/Other Library"}));
}


TEST(LauncherFiles, ReadsLutrisPrefixes) {
    const std::string yaml = "game:\n"
                             "  exe: /home/me/Games/heroes3/drive_c/GOG Games/HoMM 3 Complete/HD3_Launcher.exe\n"
                             "  prefix: /home/me/Games/heroes3\n"
                             "wine:\n"
                             "  prefix: '/mnt/other prefix'\n"
                             "system:\n"
                             "  prefix_command: ''\n";
    EXPECT_EQ(LutrisPrefixes(yaml), (Strings{"/home/me/Games/heroes3", "/mnt/other prefix"}));
}


TEST(LauncherFiles, ReadsHeroicPrefixes) {
    const std::string json = R"({
  "1207658787": {
    "autoInstallDxvk": true,
    "winePrefix": "/home/me/Games/Heroic/Prefixes/default/Heroes 3",
    "wineVersion": {"bin": "/usr/bin/wine"}
  },
  "other": { "winePrefix" : "/odd \"name\"" }
})";
    EXPECT_EQ(HeroicPrefixes(json),
              (Strings{"/home/me/Games/Heroic/Prefixes/default/Heroes 3", "/odd \"name\""}));
}


TEST(LauncherFiles, ReadsHeroicsDefaultFolders) {
    const std::string json = R"({
  "defaultSettings": {
    "defaultInstallPath": "/mnt/sd/Heroic",
    "winePrefix": "/not/a/default",
    "defaultWinePrefix": "~/Heroic Prefixes",
    "language": "en"
  },
  "version": "v0"
})";
    EXPECT_EQ(HeroicDefaultFolders(json), (Strings{"/mnt/sd/Heroic", "~/Heroic Prefixes"}));
}


// A game's file as Lutris writes it: the prefix in the "game" section, other
// sections with keys of their own, an installer script whose steps name a
// "prefix" too, deeper down, which is no game's.
TEST(LauncherFiles, ReadsTheGamesPrefixOfALutrisFileAsLutrisWritesIt) {
    const std::string yaml = R"(game:
  args: ''
  exe: /home/deck/Games/heroes-of-might-and-magic-iii/drive_c/GOG Games/HoMM 3 Complete/HD3_Launcher.exe
  prefix: /home/deck/Games/heroes-of-might-and-magic-iii
game_slug: heroes-of-might-and-magic-iii-complete
name: Heroes of Might and Magic III Complete
requires: null
script:
  installer:
  - task:
      name: create_prefix
      prefix: $GAMEDIR
slug: heroes-of-might-and-magic-iii-complete-gog
system:
  env:
    DXVK_HUD: '0'
  prefix_command: ''
wine:
  Desktop: true
  version: lutris-GE-Proton8-26-x86_64
year: 1999
)";
    EXPECT_EQ(LutrisPrefixes(yaml), Strings{"/home/deck/Games/heroes-of-might-and-magic-iii"});
}

// Each way YAML lets a path be written comes out as the path itself.
TEST(LauncherFiles, ReadsEveryQuotingOfALutrisPrefix) {
    const struct {
        const char* written;
        const char* prefix;
    } cases[] = {
        {"/home/me/Games/heroes3", "/home/me/Games/heroes3"},
        {"/home/me/Games/heroes3   # the GOG one", "/home/me/Games/heroes3"},
        {"'/mnt/it''s here'", "/mnt/it's here"},
        {"\"/mnt/H\\u00e9ros \\\"3\\\"\\t\\\\x\"", "/mnt/H\u00e9ros \"3\"\t\\x"},
        {"/home/me/Игры/Герои 3", "/home/me/Игры/Герои 3"},
        {"\"~/Games/heroes 3\"", "~/Games/heroes 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LutrisPrefixes(std::string("game:\n  prefix: ") + c.written + "\n"), Strings{c.prefix}) << c.written;
    }
    // Flow style, and a prefix that is no text: none.
    EXPECT_EQ(LutrisPrefixes("{game: {prefix: /a}, wine: {prefix: '/b'}}"), (Strings{"/a", "/b"}));
    for (const char* none : {"game:\n  prefix:\n", "game:\n  prefix: ~\n", "game:\n  prefix: [/a, /b]\n",
                             "game: /x\n", "- game:\n    prefix: /a\n", "", "# nothing but a comment\n"}) {
        EXPECT_TRUE(LutrisPrefixes(none).empty()) << none;
    }
}

// A Heroic game's file: the game's settings under its app name, with
// "winePrefix" beside the Wine version's own block, and JSON's escapes.
TEST(LauncherFiles, ReadsHeroicsPrefixesWithEveryEscapeOfJson) {
    const std::string json = R"({
  "1207658787": {
    "autoInstallDxvk": true,
    "enviromentOptions": [],
    "language": "",
    "winePrefix": "/home/deck/Games/Heroic/Prefixes/default/H\u00e9roes 3 \u0436 \ud83c\udfae",
    "wineVersion": {
      "bin": "/home/deck/.config/heroic/tools/proton/GE-Proton8-25/proton",
      "name": "Proton - GE-Proton8-25",
      "type": "proton"
    }
  },
  "other": {"winePrefix": "C:\\Games\/H3 \"x\"\ttab"},
  "third": {"winePrefix": null, "list": [{"winePrefix": 12}, {"winePrefix": "/in/a/list"}]},
  "version": "v0",
  "explicit": true
})";
    EXPECT_EQ(HeroicPrefixes(json), (Strings{"/home/deck/Games/Heroic/Prefixes/default/H\u00e9roes 3 \u0436 \U0001F3AE",
                                             "C:\\Games/H3 \"x\"\ttab", "/in/a/list"}));
}

TEST(LauncherFiles, AFileThatIsNoJsonOrYamlIsRefusedSayingWhereTheReadingStopped) {
    const struct {
        const char* what;
        std::vector<std::string> (*read)(std::string_view);
        std::string text;
        std::string message;
    } cases[] = {
        {"JSON cut short", HeroicPrefixes, "{\n  \"h3\": {\n    \"winePrefix\": \"/x\"\n",
         "not valid JSON (line 4, column 1)"},
        {"JSON with a comma too many", HeroicPrefixes, "{\"h3\": {\"winePrefix\": \"/x\",}}",
         "not valid JSON (line 1, column 28)"},
        {"JSON with a bad escape", HeroicDefaultFolders, "{\"defaultWinePrefix\": \"/a\\qb\"}",
         "not valid JSON (line 1, column 27)"},
        {"an empty JSON file", HeroicDefaultFolders, "", "not valid JSON (line 1, column 1)"},
        {"YAML with an unclosed list", LutrisPrefixes, "game:\n  prefix: [/x\nwine:\n", "not valid YAML (line 3, column 5)"},
        {"YAML with a list item among keys", LutrisPrefixes, "game:\n  - a\n  prefix: /x\n",
         "not valid YAML (line 3, column 3)"},
        {"YAML indented with a tab", LutrisPrefixes, "game:\n\tprefix: /x\n", "not valid YAML (line 2, column 8)"},
    };
    for (const auto& c : cases) {
        try {
            c.read(c.text);
            ADD_FAILURE() << c.what << ": read";
        } catch (const LauncherFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
    }
}

}  // namespace
}  // namespace morvasket::watch

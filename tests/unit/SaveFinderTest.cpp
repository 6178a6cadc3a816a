// The pieces of --find that need no file system: how ages read, and what the
// Steam, Lutris and Heroic configurations name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watch/SaveFinder.h"

namespace morvasket::watch {
namespace {

using Strings = std::vector<std::string>;

TEST(SaveFinder, AgesReadInTheLargestWholeUnit) {
    using std::chrono::seconds;
    const std::pair<long long, const char*> cases[] = {
        {-5, "0 s ago"},         {0, "0 s ago"},         {59, "59 s ago"},          {60, "1 min ago"},
        {3599, "59 min ago"},    {3600, "1 h ago"},      {47 * 3600 + 3599, "47 h ago"}, {48 * 3600, "2 days ago"},
        {400 * 86400, "400 days ago"}};
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(AgeText(seconds(age)), text) << age;
    }
}

TEST(SaveFinder, ReadsEveryLibraryOfLibraryFoldersVdf) {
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

TEST(SaveFinder, ReadsTheOlderFlatFormOfLibraryFoldersVdf) {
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

TEST(SaveFinder, ReadsLutrisPrefixes) {
    const std::string yaml = "game:\n"
                             "  exe: /home/me/Games/heroes3/drive_c/GOG Games/HoMM 3 Complete/HD3_Launcher.exe\n"
                             "  prefix: /home/me/Games/heroes3\n"
                             "wine:\n"
                             "  prefix: '/mnt/other prefix'\n"
                             "system:\n"
                             "  prefix_command: ''\n";
    EXPECT_EQ(LutrisPrefixes(yaml), (Strings{"/home/me/Games/heroes3", "/mnt/other prefix"}));
}

TEST(SaveFinder, ReadsHeroicPrefixes) {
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

TEST(SaveFinder, ReadsHeroicsDefaultFolders) {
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

TEST(SaveFinder, ReadsALeadingTildeAsTheHome) {
    const std::pair<const char*, const char*> cases[] = {
        {"~/Games/heroes3", "/home/deck/Games/heroes3"},
        {"~", "/home/deck"},
        {"/abs/~/x", "/abs/~/x"},
        {"~other/x", "~other/x"},  // another user's home: left as written
        {"rel/x", "rel/x"}};
    for (const auto& [written, expanded] : cases) {
        EXPECT_EQ(ExpandHome(written, "/home/deck"), std::filesystem::path(expanded)) << written;
    }
}

TEST(SaveFinder, LaunchOptionsOnlyForTheAutosave) {
    for (const char* autosave : {"/g/Games/AUTOSAVE.GM1", "/g/games/autosave.gm4", "/x/Autosave.CGM"}) {
        EXPECT_TRUE(IsAutosave(autosave)) << autosave;
    }
    for (const char* other : {"/g/Games/hotseat.GM2", "/g/Games/AUTOSAVE 321 [3].GM1", "/g/AUTOSAVE/x.GM1"}) {
        EXPECT_FALSE(IsAutosave(other)) << other;
    }
}

}  // namespace
}  // namespace morvasket::watch

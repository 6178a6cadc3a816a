// Where the launchers keep games: a leading "~" in their files, and the
// usual places worked out from a home whose launchers' files are readable
// and not.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "watch/LauncherPlaces.h"

namespace morvasket::watch {
namespace {

TEST(LauncherPlaces, ReadsALeadingTildeAsTheHome) {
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

namespace fs = std::filesystem;

class LauncherPlacesInAHome : public ::testing::Test {
protected:
    LauncherPlacesInAHome() {
        std::string pattern = (fs::temp_directory_path() / "morvasket-places.XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            home = fs::canonical(pattern);
        }
    }
    ~LauncherPlacesInAHome() override {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    void Put(const std::string& relative, const std::string& text) const {
        fs::create_directories((home / relative).parent_path());
        std::ofstream(home / relative, std::ios::binary) << text;
    }

    SearchEnvironment Environment() const { return {home, {}, home / ".local/share", home / ".config"}; }

    fs::path home;
};

// A launcher's file that cannot be read or parsed is passed over and told,
// and the others still give their places; a file that is not there is no
// news.
TEST_F(LauncherPlacesInAHome, AFileThatCannotBeReadIsToldAndTheOthersStillCount) {
    fs::create_directories(home / "prefixes/lutris");
    fs::create_directories(home / "prefixes/H\u00e9ros");
    Put(".config/lutris/games/bad.yml", "game:\n  - a\n  prefix: /x\n");
    fs::create_directories(home / ".config/lutris/games/folder.yml");
    Put(".config/lutris/games/good.yml", "game:\n  prefix: ~/prefixes/lutris\n");
    Put(".config/heroic/config.json", "{\"defaultSettings\": {\"defaultWinePrefix\": ");
    Put(".config/heroic/GamesConfig/h3.json",
        "{\"h3\": {\"winePrefix\": \"" + (home / "prefixes").string() + "/H\\u00e9ros\"}}");

    std::vector<std::pair<fs::path, std::string>> skipped;
    const auto places = UsualSearchPlaces(Environment(), [&](const fs::path& file, const std::string& why) {
        skipped.emplace_back(file, why);
    });

    std::vector<fs::path> roots;
    for (const SearchPlace& place : places) {
        roots.push_back(place.root);
    }
    EXPECT_EQ(roots, (std::vector<fs::path>{home / "prefixes/lutris", home / "prefixes/H\u00e9ros"}));
    EXPECT_EQ(skipped, (std::vector<std::pair<fs::path, std::string>>{
                           {home / ".config/lutris/games/bad.yml", "not valid YAML (line 3, column 3)"},
                           {home / ".config/lutris/games/folder.yml", "Is a directory"},
                           {home / ".config/heroic/config.json", "not valid JSON (line 1, column 43)"}}));
}

}  // namespace
}  // namespace morvasket::watch

// The save folder's watch and lock follow the save's path: a folder moved
// away, removed (while the lock holds it open) or left behind with its parent
// is followed to the folder that comes to stand at the path, told as soon as
// a watch can tell it or else at the capture period's look; a folder replaced
// at once is followed at once. Each change of state is said once.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/StillEvents.h"
#include "platform/posix/FolderLock.h"
#include "platform/posix/PosixPathText.h"
#include "support/ErrorMessageOf.h"
#include "watch/SaveFolderWatch.h"

namespace morvasket::watch {
namespace {

namespace fs = std::filesystem;

class SaveFolderWatchTest : public ::testing::Test {
protected:
    SaveFolderWatchTest() {
        std::string pattern = (fs::temp_directory_path() / "morvasket-follow.XXXXXX").string();
        base = ::mkdtemp(pattern.data());
        folder = base + "/game/Games";
        fs::create_directories(folder);
        settings.sourcePath = folder + "/AUTOSAVE.GM1";
    }
    ~SaveFolderWatchTest() override {
        std::fclose(err);
        std::fclose(out);
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    static void Write(const std::string& path, const std::string& data) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    }

    // What was said on standard error since the last call.
    std::string Said() {
        std::fflush(err);
        std::string text;
        std::fseek(err, static_cast<long>(read), SEEK_SET);
        for (int c; (c = std::fgetc(err)) != EOF;) {
            text += static_cast<char>(c);
        }
        read += text.size();
        return text;
    }

    // Whether the lock on the folder at `path` is this process's: a second
    // one is refused, naming it.
    static bool LockedHere(const std::string& path) {
        try {
            posix::FolderLock second(path);
            return false;
        } catch (const posix::FolderLockError& error) {
            return std::string(error.what()).find("process " + std::to_string(::getpid())) != std::string::npos;
        }
    }

    std::string Untold() const {
        return "morvasket-watch: changes in the folder \"" + folder +
               "\" go untold (the folder was moved away or removed, or its file system unmounted): the save file is "
               "looked at every 5 seconds instead\n";
    }
    std::string ToldAgain() const {
        return "morvasket-watch: changes in the folder \"" + folder +
               "\" are told again: the save file is looked at as soon as it changes\n";
    }

    std::string base;
    std::string folder;
    ConsoleSettings settings;
    testing::StillEvents events;
    posix::PosixPathText pathText;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::size_t read = 0;
};

struct GoneAndBack {
    const char* name;
    std::function<void(const std::string& base, const std::string& folder)> away;
    const char* awayTo;  // where the old folder is then, if anywhere
    std::function<void(const std::string& base, const std::string& folder)> back;
    bool onlyTheLookSeesItBack;  // no watch is left that could tell it
};

TEST_F(SaveFolderWatchTest, AFolderGoneAndAnotherMadeAtItsPathIsFollowed) {
    const GoneAndBack cases[] = {
        {"moved away, another made",
         [](const std::string&, const std::string& f) { fs::rename(f, f + ".old"); }, "/game/Games.old",
         [](const std::string&, const std::string& f) { fs::create_directory(f); }, false},
        {"removed while locked, made again", [](const std::string&, const std::string& f) { fs::remove_all(f); },
         nullptr, [](const std::string&, const std::string& f) { fs::create_directory(f); }, false},
        {"moved away with its parent, made again",
         [](const std::string& b, const std::string&) { fs::rename(b + "/game", b + "/game.old"); },
         "/game.old/Games", [](const std::string&, const std::string& f) { fs::create_directories(f); }, true},
    };
    for (const GoneAndBack& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleFrontEnd frontEnd(settings, events, out, err);
        SaveFolderWatch watch(settings.sourcePath, 5000, true, frontEnd, pathText);
        watch.Lock();
        watch.WatchChanges();
        ASSERT_EQ(Said(), "");
        ASSERT_TRUE(LockedHere(folder));

        c.away(base, folder);
        EXPECT_FALSE(watch.TakeChanges());
        EXPECT_EQ(Said(), Untold());
        EXPECT_FALSE(watch.Look());
        EXPECT_EQ(Said(), "") << "said once";
        if (c.awayTo != nullptr) {
            EXPECT_FALSE(LockedHere(base + c.awayTo)) << "the lock left the folder that went away";
        }

        c.back(base, folder);
        EXPECT_EQ(watch.TakeChanges(), !c.onlyTheLookSeesItBack);
        EXPECT_EQ(watch.Look(), c.onlyTheLookSeesItBack);
        EXPECT_EQ(Said(), ToldAgain());
        EXPECT_TRUE(LockedHere(folder)) << "the lock moved to the new folder";
        Write(folder + "/AUTOSAVE.GM1", "save");
        EXPECT_TRUE(watch.TakeChanges()) << "a write in the new folder is told";
        EXPECT_FALSE(watch.Look());
        EXPECT_EQ(Said(), "");

        fs::remove_all(base + "/game");
        fs::remove_all(base + "/game.old");
        fs::create_directories(folder);
    }
}

// Another folder renamed over the save's (a restore), or the old one moved
// away and a new one made before the watcher looks: it follows at once, says
// so, and misses no write.
TEST_F(SaveFolderWatchTest, AFolderReplacedAtOnceIsFollowedAtOnce) {
    const std::function<void(const std::string&)> replacements[] = {
        [](const std::string& f) {
            fs::create_directory(f + ".new");
            fs::rename(f + ".new", f);
        },
        [](const std::string& f) {
            fs::rename(f, f + ".old");
            fs::create_directory(f);
        },
    };
    for (const auto& replace : replacements) {
        ConsoleFrontEnd frontEnd(settings, events, out, err);
        SaveFolderWatch watch(settings.sourcePath, 5000, true, frontEnd, pathText);
        watch.Lock();
        watch.WatchChanges();
        replace(folder);
        Write(folder + "/AUTOSAVE.GM1", "save");
        EXPECT_TRUE(watch.TakeChanges());
        EXPECT_EQ(Said(), "morvasket-watch: the folder \"" + folder +
                              "\" was replaced by another at its path: the new one is watched and locked\n");
        EXPECT_TRUE(LockedHere(folder));
        Write(folder + "/AUTOSAVE.GM1", "save");
        EXPECT_TRUE(watch.TakeChanges());
        EXPECT_FALSE(watch.Look());
        fs::remove_all(folder + ".old");
    }
}

// Without inotify (--no-inotify) it is said once at the start, for good, and
// the lock still follows the path.
TEST_F(SaveFolderWatchTest, WithoutInotifyItIsSaidAndTheLockStillFollows) {
    ConsoleFrontEnd frontEnd(settings, events, out, err);
    SaveFolderWatch watch(settings.sourcePath, 5000, false, frontEnd, pathText);
    watch.Lock();
    watch.WatchChanges();
    EXPECT_EQ(Said(), "morvasket-watch: changes in the folder \"" + folder +
                          "\" go untold (--no-inotify): the save file is looked at every 5 seconds instead\n");
    fs::rename(folder, folder + ".old");
    fs::create_directory(folder);
    EXPECT_FALSE(watch.TakeChanges());
    EXPECT_FALSE(watch.Look());
    EXPECT_EQ(Said(), "");
    EXPECT_TRUE(LockedHere(folder));
    EXPECT_FALSE(LockedHere(folder + ".old"));
}

}  // namespace
}  // namespace morvasket::watch

namespace morvasket::watch {
namespace {

// АВТОСОХРАНЕНИЕ, the autosave of Russian builds, in UTF-8.
const std::string kRussianAutosave =
    "\xD0\x90\xD0\x92\xD0\xA2\xD0\x9E\xD0\xA1\xD0\x9E\xD0\xA5\xD0\xA0\xD0\x90\xD0\x9D\xD0\x95\xD0\x9D\xD0\x98\xD0\x95";

// One watch serves every source: with the autosave chosen, a write of the
// autosave of its name of any game type wakes it; with a named save chosen,
// only that save does. A file that is no save never wakes it.
TEST_F(SaveFolderWatchTest, TheWritesOfEverySourceAndNoOtherFileAreTold) {
    struct Chosen {
        std::string name;
        std::vector<std::pair<std::string, bool>> writes;  // file written, whether told
    };
    const Chosen cases[] = {
        {"AUTOSAVE.GM1",
         {{"AUTOSAVE.CGM", true},
          {"autosave.gm3", true},
          {"AutoSave.TGM", true},
          {"AUTOSAVE.GM8", true},
          {kRussianAutosave + ".GM2", false},
          {"AUTOSAVE.txt", false},
          {"AUTOSAVE.GM1.bak", false},
          {"AUTOSAVE.GM9", false},
          {"Game 116 [1].GM1", false},
          {"MYGAME.GM1", false},
          {"temp.gz", false}}},
        {kRussianAutosave + ".CGM",
         {{kRussianAutosave + ".GM1", true}, {kRussianAutosave + ".tgm", true}, {"AUTOSAVE.GM1", false}}},
        {"MYGAME.GM1", {{"AUTOSAVE.GM1", false}, {"AUTOSAVE.CGM", false}, {"mygame.gm1", false}, {"MYGAME.GM1", true}}},
    };
    for (const Chosen& chosen : cases) {
        SCOPED_TRACE(chosen.name);
        ConsoleFrontEnd frontEnd(settings, events, out, err);
        SaveFolderWatch watch(folder + "/" + chosen.name, 5000, true, frontEnd, pathText);
        watch.WatchChanges();
        ASSERT_EQ(Said(), "");
        for (const auto& [name, told] : chosen.writes) {
            Write(folder + "/" + name, "save");
            EXPECT_EQ(watch.TakeChanges(), told) << name;
        }
    }
}

}  // namespace
}  // namespace morvasket::watch

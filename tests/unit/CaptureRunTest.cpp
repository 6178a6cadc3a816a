// The watcher's capture run over an in-memory system and a real save folder:
// a capture that failed is followed by a fresh one that is on, whether the
// error escaped with the capture timer still on (before processing switched
// it off) or not, and the failure is told and shown as a notice.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeSystem.h"
#include "fakes/StillEvents.h"
#include "platform/posix/PosixPathText.h"
#include "watch/CaptureRun.h"
#include "watch/InProcessUnpacker.h"

namespace morvasket::watch {
namespace {

namespace fs = std::filesystem;

using testing::StillEvents;

// Returns everything written to the stream so far, not only what is new: it flushes, goes back to
// the start and reads to the end. The position is then at the end again, so later output is
// appended and a second call gives the same text.
std::string ReadAll(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // An int, so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text += static_cast<char>(c);
    }
    return text;
}

class CaptureRunTest : public ::testing::Test {
protected:
    CaptureRunTest() : system(testing::FakeSystem::EveryFolderThere{}) {
        std::string pattern = (fs::temp_directory_path() / "morvasket-run.XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
        folder = ::mkdtemp(pattern.data());
        options.saveFile = folder + "/AUTOSAVE.GM1";
        options.prefix = "Game";
        options.noInotify = true;
        settings.sourcePath = options.saveFile;
        settings.prefix = "Game";
        frontEnd = std::make_unique<ConsoleFrontEnd>(settings, events, out, err);
        run = std::make_unique<CaptureRun>(options, *frontEnd, CaptureOps{system, system, unpacker, pathText},
                                           [this](const std::string& summary, const std::string& body) {
                                               notices.push_back(summary + ": " + body);
                                           });
    }
    ~CaptureRunTest() override {
        // The run goes first, while the front end it was given and that front end's streams are
        // still usable.
        run.reset();
        std::fclose(out);
        std::fclose(err);
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::string folder;
    WatchOptions options;
    ConsoleSettings settings;
    testing::FakeSystem system;
    InProcessUnpacker unpacker;
    posix::PosixPathText pathText;
    StillEvents events;
    // Both streams are opened by member initialisers, thus before the constructor's body hands
    // them to the front end.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::unique_ptr<ConsoleFrontEnd> frontEnd;
    std::unique_ptr<CaptureRun> run;
    std::vector<std::string> notices;
};

TEST_F(CaptureRunTest, AFreshCaptureAfterAnErrorThatLeftTheTimerOnIsOn) {
    const struct {
        const char* when;
        // With 0 the failing tick is the first one, in Watching; with 1 the first tick sees the
        // save and the second fails in Settling.
        int ticksBefore;  // ticks that go well first
        CaptureState failingIn;
    } cases[] = {
        {"the tick that first sees the save", 0, CaptureState::Watching},
        {"a tick while the save settles", 1, CaptureState::Settling},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        system.PutFile(options.saveFile, "a save the game wrote");
        notices.clear();
        // Both cases share one run: the first has to start it, the second finds it Watching as the
        // first left it.
        ASSERT_TRUE(run->State() == CaptureState::Watching || run->Start());
        for (int i = 0; i < c.ticksBefore; ++i) {
            ASSERT_TRUE(run->Tick());
        }
        ASSERT_EQ(run->State(), c.failingIn);

        system.recordOfFailures = 1;
        EXPECT_FALSE(run->Tick());
        ASSERT_TRUE(frontEnd->CaptureTimerOn()) << "the error escaped before processing switched the timer off";
        const std::string message = "the record of " + options.saveFile + " cannot be read.";
        // Only the ending is compared, because the stream still holds the message of the case
        // before.
        EXPECT_TRUE(ReadAll(err).ends_with("morvasket-watch: " + message + "\n")) << ReadAll(err);
        EXPECT_EQ(notices, std::vector<std::string>{"Morvasket did not store a save: " + message});

        // The timer is still on here, so a restart that merely toggled it would leave capture off.
        run->StartAfresh();
        EXPECT_TRUE(frontEnd->CaptureTimerOn());
        EXPECT_EQ(run->State(), CaptureState::Watching);
        // The fresh capture takes the save up again.
        EXPECT_TRUE(run->Tick());
        EXPECT_EQ(run->State(), CaptureState::Settling);
        // With the save gone, the settling capture returns to Watching without storing anything,
        // which is the state the next case begins from.
        system.EraseFile(options.saveFile);
        EXPECT_TRUE(run->Tick());
        EXPECT_EQ(run->State(), CaptureState::Watching);
    }
}

}  // namespace
}  // namespace morvasket::watch

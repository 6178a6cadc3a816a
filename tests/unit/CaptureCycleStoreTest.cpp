// The store's guarantees beyond the name: the save is written through to the
// disk before its only other copy goes and before it is reported, a failed
// write halts with the save in its work file, and a copy of a stored save
// that another process held is removed once free, never kept as unstored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CaptureCycleFixture.h"
#include "platform/Errors.h"

namespace morvasket::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct StorageForm {
    const char* name;
    bool unpackSaves;
    const char* stored;  // the work file that takes the save's name
    const char* other;   // the save's other form, deleted
};

const StorageForm kForms[] = {{"Packed", false, "temp.gz", "temp.gm"}, {"Unpacked", true, "temp.gm", "temp.gz"}};

std::string FormName(const ::testing::TestParamInfo<StorageForm>& info) { return info.param.name; }

class CaptureCycleFlushTest : public CaptureCycleFixture, public ::testing::WithParamInterface<StorageForm> {
protected:
    CaptureCycleFlushTest() { window.unpackSaves = GetParam().unpackSaves; }

    std::ptrdiff_t IndexOf(const std::string& line) const {
        const auto it = std::find(window.log.begin(), window.log.end(), line);
        EXPECT_NE(it, window.log.end()) << line;
        return it - window.log.begin();
    }
};

// With "Unpack saves" the packed form goes only once the unpacked data is on
// the disk; in both forms the save is there before it is shown as stored.
TEST_P(CaptureCycleFlushTest, TheSaveIsOnTheDiskBeforeItsOtherFormGoesAndBeforeItIsReported) {
    StartAndSee();
    Tick();

    const std::string flush = "flush: " + InFolder(GetParam().stored);
    EXPECT_THAT(window.LogOf("flush: "), ElementsAre(flush)) << "one flush, of the save stored";
    EXPECT_LT(IndexOf(flush), IndexOf("delete: " + InFolder(GetParam().other)));
    EXPECT_LT(IndexOf(flush), IndexOf("replace: " + InFolder(GetParam().stored) + " -> " + InFolder(kArchiveName)));
    EXPECT_LT(IndexOf(flush), IndexOf(std::string("lastsave: ") + kArchiveName));
}

// A disk that refuses the data (full, failing, removed): the capture halts
// before anything is deleted, and says where the save is.
TEST_P(CaptureCycleFlushTest, AFailedWriteHaltsWithTheSaveInItsWorkFile) {
    system.flushFailures[InFolder(GetParam().stored)] =
        "The request could not be performed because of an I/O device error.\r\n";
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot write the save \"" + InFolder(GetParam().stored) +
                           "\" to the disk. The request could not be performed because of an I/O device error. "
                           "The save stays in \"" +
                           InFolder("temp.gz") + "\".");
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
    EXPECT_EQ(window.status, "result saving...  ");
    EXPECT_EQ(window.lastSave, "No info");
    EXPECT_EQ(titleRefreshes, 0);
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
    EXPECT_THAT(window.LogOf("delete: "), IsEmpty());
    EXPECT_THAT(window.LogOf("replace: "), IsEmpty());
}

TEST_P(CaptureCycleFlushTest, AWorkFileHeldForAMomentIsWrittenOnceFree) {
    StartAndSee();
    window.onPump = [&](int) {
        if (window.status == "result saving...  ") {
            system.HoldOpen(InFolder(GetParam().stored), 2);
            window.onPump = nullptr;
        }
    };
    Tick();

    EXPECT_EQ(window.lastSave, kArchiveName);
    EXPECT_EQ(window.LogOf("flush: ").size(), 3u);
}

TEST_P(CaptureCycleFlushTest, AWorkFileHeldForGoodHaltsAfterTheBound) {
    StartAndSee();
    window.onPump = [&](int) {
        if (window.status == "result saving...  ") {
            system.HoldOpen(InFolder(GetParam().stored));
        }
    };
    const auto start = system.now;

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot write the save \"" + InFolder(GetParam().stored) +
                           "\" to the disk. The process cannot access the file because it is being used by another "
                           "process. The save stays in \"" +
                           InFolder("temp.gz") + "\".");
    EXPECT_GE(system.now - start, CaptureLimits::kBusyFileMs);
    EXPECT_EQ(system.ContentOf(InFolder("temp.gz")), save);
}

INSTANTIATE_TEST_SUITE_P(Forms, CaptureCycleFlushTest, ::testing::ValuesIn(kForms), FormName);

// The save's other form, held open by another program when the save is stored.
class CaptureCycleStoredCopyTest : public CaptureCycleFixture, public ::testing::WithParamInterface<StorageForm> {
protected:
    CaptureCycleStoredCopyTest() { window.unpackSaves = GetParam().unpackSaves; }

    std::string Copy() const { return InFolder(GetParam().other); }

    // Stores the fixture's save while another program holds its other form,
    // which therefore stays.
    void StoreWithTheCopyHeld() {
        StartAndSee();
        window.onPump = [&](int) {
            if (window.status == "result saving...  ") {
                system.HoldOpen(Copy());
            }
        };
        Tick();
        window.onPump = nullptr;
        ASSERT_EQ(window.lastSave, kArchiveName);
        ASSERT_TRUE(system.HasFile(Copy()));
    }

    // The game writes its next save, and capture takes it.
    void CaptureTheNextSave() {
        system.PutFile(kSource, SaveData("H3SVG", 4));
        Tick();
        Tick();
        ASSERT_EQ(window.lastSave, "Game 321 [5].GM1");
    }

    std::vector<std::string> UnstoredSaves() const {
        std::vector<std::string> unstored;
        for (const auto& name : system.FileNamesIn(kFolder)) {
            if (name.rfind("Morvasket unstored save", 0) == 0) {
                unstored.push_back(name);
            }
        }
        return unstored;
    }
};

// Let go while capture watches, the copy goes at the next tick.
TEST_P(CaptureCycleStoredCopyTest, IsRemovedAtTheFirstTickAfterItIsLetGo) {
    StoreWithTheCopyHeld();
    Tick();
    EXPECT_TRUE(system.HasFile(Copy())) << "still held";

    system.HoldOpen(Copy(), 0);
    window.log.clear();
    Tick();

    EXPECT_FALSE(system.HasFile(Copy()));
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre(kArchiveName, "gzip.exe"));
    // One try, without waiting and without events.
    EXPECT_THAT(window.LogOf("pump"), IsEmpty());
    EXPECT_THAT(window.LogOf("pause: "), IsEmpty());
}

// Still held when the next save comes, the copy goes before that capture
// clears its work files, once it is let go within the bound for busy files.
TEST_P(CaptureCycleStoredCopyTest, IsRemovedByTheNextCaptureAndNeverKeptAsUnstored) {
    StoreWithTheCopyHeld();
    system.HoldOpen(Copy(), 3);

    CaptureTheNextSave();

    EXPECT_THAT(UnstoredSaves(), IsEmpty());
    EXPECT_THAT(system.FileNamesIn(kFolder), ElementsAre(kArchiveName, "Game 321 [5].GM1", "gzip.exe"));
    EXPECT_EQ(system.ContentOf(InFolder(kArchiveName)), GetParam().unpackSaves ? "unpacked:" + save : save);
}

// Held for good, the copy stops the next capture as any work file does,
// with the game's new save still under its own name.
TEST_P(CaptureCycleStoredCopyTest, HeldForGoodHaltsTheNextCaptureWithoutLoss) {
    StoreWithTheCopyHeld();
    system.PutFile(kSource, SaveData("H3SVG", 4));
    Tick();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot delete \"" + Copy() +
                           "\". The process cannot access the file because it is being used by another process");
    EXPECT_EQ(system.ContentOf(kSource), SaveData("H3SVG", 4));
    EXPECT_THAT(UnstoredSaves(), IsEmpty());
}

// Another file put in the copy's place is not the copy: it is not removed,
// and the next capture keeps it aside as it keeps any save it does not know.
TEST_P(CaptureCycleStoredCopyTest, AnotherFileInItsPlaceIsKept) {
    StoreWithTheCopyHeld();
    system.HoldOpen(Copy(), 0);
    system.PutFile(Copy(), "another program's file");

    CaptureTheNextSave();

    EXPECT_THAT(UnstoredSaves(), ElementsAre(GetParam().unpackSaves ? "Morvasket unstored save 1.GM1"
                                                                    : "Morvasket unstored save 1 (unpacked).GM1"));
    EXPECT_EQ(system.ContentOf(InFolder(UnstoredSaves().front())), "another program's file");
}

// A new start of the program knows nothing of the copy: its first capture
// keeps it aside as an unstored save, a second copy of a save that is
// stored, never a lost one. The messages guide says so (Unstored saves).
TEST_P(CaptureCycleStoredCopyTest, AfterANewStartTheCopyIsKeptAsUnstored) {
    StoreWithTheCopyHeld();
    system.HoldOpen(Copy(), 0);
    CaptureCycle restarted(window, system, system, unpacker, DefaultCodePage());
    restarted.StartClick();
    system.PutFile(kSource, SaveData("H3SVG", 4));
    window.Tick(restarted);
    window.Tick(restarted);

    ASSERT_THAT(UnstoredSaves(), ::testing::SizeIs(1));
    EXPECT_EQ(system.ContentOf(InFolder(UnstoredSaves().front())), GetParam().unpackSaves ? save : "unpacked:" + save);
}

INSTANTIATE_TEST_SUITE_P(Forms, CaptureCycleStoredCopyTest, ::testing::ValuesIn(kForms), FormName);

}  // namespace
}  // namespace morvasket::testing

// The capture cycle on the real system with the real companions under Wine:
// real saves stored packed and unpacked, an older save replaced, the errors of
// a failed unpack, files held open by another program for a moment or for
// good, a script that ends without its sign, and the mended faults that need
// the real file system.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/DamagedSave.h"
#include "CaptureWineSupport.h"
#include "HeadlessWindow.h"
#include "Gunzip.h"
#include "engine/CaptureCycle.h"
#include "engine/CompanionUnpacker.h"
#include "engine/GameDate.h"
#include "platform/Errors.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32FileOpener.h"
#include "platform/win32/Win32SystemOps.h"
#include "support/ErrorMessageOf.h"
#include "unit/GzipTestSupport.h"

namespace morvasket::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

Bytes Inflated(const Bytes& packed) { return gzip::GunzipBuffer(packed); }

class CaptureOnWineTest : public ::testing::Test {
protected:
    TempSaveFolder folder;
    HeadlessWindow window;
    win32::Win32SystemOps system;
    win32::Win32FileOpener files;
    win32::Win32CodePage codePage;
    CompanionUnpacker unpacker{window, system, codePage};
    CaptureCycle cycle{window, system, files, unpacker, codePage};

    CaptureOnWineTest() {
        window.executablePath = BinFolder() + "morvasket.exe";
        window.prefix = "Game";
    }

    // Writes `bytes` as the game's save file `name` and shows it in `filename`.
    void PutSource(const Bytes& bytes, const std::string& name = "AUTOSAVE.GM1") {
        WriteBytes(folder / name, bytes);
        window.sourcePath = folder / name;
    }

    void StartAndSee() {
        if (!window.captureTimerOn) {
            cycle.StartClick();
        }
        window.Tick(cycle);
        ASSERT_TRUE(cycle.SavePending()) << "the source file was not seen";
    }

    void Capture() {
        StartAndSee();
        window.Tick(cycle);
        ASSERT_EQ(cycle.State(), CaptureState::Watching);
    }

    template <typename Error>
    std::string ProcessingError() {
        return ErrorMessageOf<Error>([&] { window.Tick(cycle); });
    }

    void ExpectHalted(const std::string& status) {
        EXPECT_EQ(cycle.State(), CaptureState::Halted);
        EXPECT_FALSE(window.captureTimerOn);
        EXPECT_FALSE(window.startEnabled);
        EXPECT_EQ(window.startCaption, "Stop");
        EXPECT_FALSE(cycle.SavePending());
        EXPECT_EQ(window.status, status);
        EXPECT_EQ(window.lastSave, "No info");
    }
};

struct RealCapture {
    const char* save;
    bool unpackSaves;
};

class CaptureRealSaveTest : public CaptureOnWineTest, public ::testing::WithParamInterface<RealCapture> {};

TEST_P(CaptureRealSaveTest, IsStoredByteForByte) {
    const Bytes packed = ReadBytes(RealSavePath(GetParam().save));
    const std::string fixture = GetParam().save;
    const std::string extension = fixture.substr(fixture.rfind('.'));
    PutSource(packed, "MYSAVE" + extension);
    window.unpackSaves = GetParam().unpackSaves;

    Capture();

    EXPECT_THAT(window.lastSave, StartsWith("Game "));
    EXPECT_THAT(window.lastSave, ::testing::EndsWith(extension));
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{window.lastSave, "gzip.exe"}));
    const Bytes stored = ReadBytes(folder / window.lastSave);
    if (GetParam().unpackSaves) {
        EXPECT_TRUE(stored == Inflated(packed)) << "the stored save is not the inflated data";
    } else {
        EXPECT_TRUE(stored == packed) << "the stored save is not what the game wrote";
    }
    EXPECT_EQ(ReadBytes(folder / "gzip.exe"), ReadBytes(BinFolder() + "asc2exe.tmp"));
    EXPECT_EQ(window.status, "");
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(window.captureTimerOn);
    EXPECT_THAT(window.statusTexts, ::testing::IsSupersetOf({"unpacking...  ", "result saving...  "}));
}

INSTANTIATE_TEST_SUITE_P(Saves, CaptureRealSaveTest,
                         ::testing::Values(RealCapture{"codingdawn_AUTOSAVE.GM1", false},
                                           RealCapture{"justguest_save_1.CGM", true},
                                           RealCapture{"mhoffmann1_244.GM2", true},
                                           RealCapture{"podolinskye_rt.GM1", false}),
                         [](const auto& info) {
                             std::string name = info.param.save;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name + (info.param.unpackSaves ? "_Unpacked" : "_Packed");
                         });

TEST_F(CaptureOnWineTest, OlderSaveOfTheSameNameIsReplaced) {
    const Bytes packed = ReadBytes(RealSavePath("justguest_hotseat2.GM2"));
    PutSource(packed, "AUTOSAVE.GM2");
    Capture();
    const std::string name = window.lastSave;
    WriteText(folder / name, "older save");

    PutSource(packed, "AUTOSAVE.GM2");
    Capture();

    EXPECT_EQ(window.lastSave, name);
    EXPECT_TRUE(ReadBytes(folder / name) == packed);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{name, "gzip.exe"}));
}

TEST_F(CaptureOnWineTest, TargetHeldOpenIsReplacedOnceReleased) {
    const Bytes packed = ReadBytes(RealSavePath("codingdawn_roe.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    Capture();
    const std::string name = window.lastSave;
    WriteText(folder / name, "older save");

    // Another program holds the older save open until the third pump of the store.
    win32::UniqueFile held(::CreateFileA((folder / name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    int storePumps = 0;
    window.onPump = [&](int) {
        if (window.status == "result saving...  " && ++storePumps == 3) {
            held.reset();
        }
    };
    PutSource(packed, "AUTOSAVE.CGM");
    Capture();

    EXPECT_GE(storePumps, 3);
    EXPECT_TRUE(ReadBytes(folder / name) == packed);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{name, "gzip.exe"}));
}

TEST_F(CaptureOnWineTest, StaleTempGmNeverStandsInForAFailedUnpack) {
    const Bytes other = ReadBytes(RealSavePath("codingdawn_roe.CGM"));
    WriteBytes(folder / "temp.gm", Inflated(other));
    // Damaged gzip data: the companion fails, and the script makes no "temp.gm".
    const Bytes damaged = Damaged(ReadBytes(RealSavePath("bbrown_After_the_Amulet_237.CGM")));
    PutSource(damaged, "AUTOSAVE.CGM");
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot unpack the save \"" + (folder / "temp.gz") +
                           "\": its data is damaged or cut short (gzip.exe ended with status 1). The save stays in \"" +
                           (folder / "temp.gz") + "\".");
    ExpectHalted("unpacking...  ");
    EXPECT_TRUE(ReadBytes(folder / "temp.gz") == damaged);
    EXPECT_TRUE(ReadBytes(folder / "Morvasket unstored save 1 (unpacked).CGM") == Inflated(other));
    EXPECT_EQ(folder.FileNames(),
              (std::vector<std::string>{"Morvasket unstored save 1 (unpacked).CGM", "gzip.exe", "temp.gz"}));
}

// Start found both companions; the script's went while capture was on.
TEST_F(CaptureOnWineTest, MissingScriptCompanionFailsTheScriptsStartAtOnce) {
    TempSaveFolder program;
    for (const char* companion : {"asc2exe.tmp", "asc2bat.tmp"}) {
        ASSERT_TRUE(::CopyFileA((BinFolder() + companion).c_str(), (program / companion).c_str(), FALSE));
    }
    window.executablePath = program / "morvasket.exe";
    const Bytes packed = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    cycle.StartClick();
    ASSERT_TRUE(::DeleteFileA((program / "asc2bat.tmp").c_str()));
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_EQ(message, "Cannot start the unpack script \"" + (folder / "unpack.bat") + "\". " +
                           TrimSystemText(win32::SystemErrorText(ERROR_FILE_NOT_FOUND)) + ". The save stays in \"" +
                           (folder / "temp.gz") + "\".");
    ExpectHalted("unpacking...  ");
    EXPECT_TRUE(ReadBytes(folder / "temp.gz") == packed);
    EXPECT_EQ(window.waits, 0);
}

// A script that unpacks but does not delete itself: its process tells its
// end, and the cycle goes on at once instead of after its 60 s limit.
TEST_F(CaptureOnWineTest, ScriptThatEndsWithoutDeletingItselfIsNotWaitedFor) {
    TempSaveFolder program;
    ASSERT_TRUE(::CopyFileA((BinFolder() + "asc2exe.tmp").c_str(), (program / "asc2exe.tmp").c_str(), FALSE));
    WriteText(program / "asc2bat.tmp", "@echo off\r\ngzip.exe -dc temp.gz > temp.gm\r\n");
    window.executablePath = program / "morvasket.exe";
    const Bytes packed = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    StartAndSee();
    const auto start = ::GetTickCount64();

    window.Tick(cycle);

    EXPECT_LT(::GetTickCount64() - start, 30000u);
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_EQ(window.lastSave, "Game 231.CGM");
    EXPECT_TRUE(ReadBytes(folder / "Game 231.CGM") == packed);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"Game 231.CGM", "gzip.exe"}));
}

// Held open by another program (the game still writing, an antivirus, a sync
// client) the source is taken once it is let go: the cycle says the game
// still writes it, and looks again at the ticks it asks for meanwhile.
TEST_F(CaptureOnWineTest, SourceHeldOpenIsMovedOnceReleased) {
    const Bytes packed = ReadBytes(RealSavePath("codingdawn_roe.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    StartAndSee();
    win32::UniqueFile held(
        ::CreateFileA(window.sourcePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    window.onStatus = [&](const std::string& text) {
        if (text == "the game is still writing the save...  ") {
            EXPECT_TRUE(::GetFileAttributesA(window.sourcePath.c_str()) != INVALID_FILE_ATTRIBUTES);
            held.reset();
        }
    };

    window.Tick(cycle);

    EXPECT_FALSE(held) << "taken while it was held";
    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_TRUE(ReadBytes(folder / window.lastSave) == packed);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{window.lastSave, "gzip.exe"}));
}

// Held for good: the cycle shows the game still writes it for the bound of
// busy files from the moment it stood still, then reports, and halts.
TEST_F(CaptureOnWineTest, SourceHeldOpenForGoodHaltsWithTheSaveUnderItsOwnName) {
    const Bytes packed = ReadBytes(RealSavePath("codingdawn_roe.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    StartAndSee();
    win32::UniqueFile held(
        ::CreateFileA(window.sourcePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const auto start = ::GetTickCount64();

    const std::string message = ProcessingError<CaptureError>();
    held.reset();

    EXPECT_GE(::GetTickCount64() - start, CaptureLimits::kBusyFileMs - 50);
    EXPECT_THAT(message, StartsWith("Cannot move the source file \"" + window.sourcePath + "\" to \"" +
                                    (folder / "temp.gz") + "\". "));
    EXPECT_THAT(message, ::testing::EndsWith(". The save stays in \"" + window.sourcePath + "\"."));
    EXPECT_GT(message.size(), 200u) << "no cause";
    ExpectHalted("unpacking...  ");
    EXPECT_THAT(window.statusTexts, ::testing::Contains("the game is still writing the save...  "))
        << "the wait was not shown";
    EXPECT_TRUE(ReadBytes(window.sourcePath) == packed);
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"AUTOSAVE.CGM"});
}

// Unpacks as the companions do, then holds "temp.gm" open as an antivirus
// does with every new file, until the test lets go.
class HoldingUnpacker final : public SaveUnpacker {
public:
    win32::UniqueFile held;
    void Unpack(const std::string& saveFolder) override {
        WriteBytes(saveFolder + "temp.gm", Inflated(ReadBytes(saveFolder + "temp.gz")));
        held = win32::UniqueFile(::CreateFileA((saveFolder + "temp.gm").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(held);
    }
};

TEST_F(CaptureOnWineTest, UnpackedSaveHeldOpenIsScannedOnceReleased) {
    HoldingUnpacker holding;
    CaptureCycle holdingCycle(window, system, files, holding, codePage);
    const Bytes packed = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    holdingCycle.StartClick();
    window.Tick(holdingCycle);
    std::vector<std::string> statusesWhileHeld;
    window.onPump = [&](int pump) {
        if (holding.held) {
            statusesWhileHeld.push_back(window.status);
            if (pump == 5) {
                holding.held.reset();
            }
        }
    };

    window.Tick(holdingCycle);

    EXPECT_EQ(holdingCycle.State(), CaptureState::Watching);
    EXPECT_EQ(window.lastSave, "Game 231.CGM");
    // The scan shows nothing of its own before it has the file.
    EXPECT_EQ(statusesWhileHeld, std::vector<std::string>(4, "unpacking...  "));
}

TEST_F(CaptureOnWineTest, UnpackedSaveHeldOpenForGoodGivesTheFileOpenError) {
    HoldingUnpacker holding;
    CaptureCycle holdingCycle(window, system, files, holding, codePage);
    const Bytes packed = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    holdingCycle.StartClick();
    window.Tick(holdingCycle);
    const auto start = ::GetTickCount64();

    const std::string message = ErrorMessageOf<FileOpenError>([&] { window.Tick(holdingCycle); });

    EXPECT_GE(::GetTickCount64() - start, CaptureLimits::kBusyFileMs - 50);
    EXPECT_EQ(message, "Cannot open file \"" + (folder / "temp.gm") + "\". " +
                           TrimSystemText(win32::SystemErrorText(ERROR_SHARING_VIOLATION)));
    EXPECT_EQ(holdingCycle.State(), CaptureState::Halted);
    EXPECT_EQ(window.status, "unpacking...  ");
    EXPECT_TRUE(ReadBytes(folder / "temp.gz") == packed);
}

// Characters that cmd reads in a folder name change nothing: the script is
// started in the folder, not by a command line that names it.
TEST(CaptureInOddFolderTest, StoresTheSaveInAFolderNamedWithCmdsSpecialCharacters) {
    TempSaveFolder folder("save 100% & ^ !x! (y) %PATH%");
    HeadlessWindow window;
    window.executablePath = BinFolder() + "morvasket.exe";
    window.prefix = "Game";
    win32::Win32SystemOps system;
    win32::Win32FileOpener files;
    win32::Win32CodePage codePage;
    CompanionUnpacker unpacker(window, system, codePage);
    CaptureCycle cycle(window, system, files, unpacker, codePage);
    const Bytes packed = ReadBytes(RealSavePath("codingdawn_AUTOSAVE.GM1"));
    WriteBytes(folder / "AUTOSAVE.GM1", packed);
    window.sourcePath = folder / "AUTOSAVE.GM1";

    cycle.StartClick();
    window.Tick(cycle);
    window.Tick(cycle);

    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_EQ(window.lastSave, "Game 116.GM1");
    EXPECT_TRUE(ReadBytes(folder / "Game 116.GM1") == packed);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"Game 116.GM1", "gzip.exe"}));
}

// A source gone when its period ends was never taken: the tick ends quietly
// and capture watches on.
TEST_F(CaptureOnWineTest, SourceThatVanishedBeforeProcessingEndsTheTickQuietly) {
    PutSource(ReadBytes(RealSavePath("justguest_save_1.CGM")), "AUTOSAVE.CGM");
    StartAndSee();
    ASSERT_TRUE(::DeleteFileA(window.sourcePath.c_str()));

    window.Tick(cycle);

    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_TRUE(window.captureTimerOn);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_EQ(window.status, "");
    EXPECT_EQ(window.lastSave, "No info");
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{});

    PutSource(ReadBytes(RealSavePath("justguest_save_1.CGM")), "AUTOSAVE.CGM");
    Capture();
    EXPECT_EQ(window.lastSave, "Game 231.CGM");
}

// Unpacked save data with `count` player markers 300 bytes apart, player
// bytes 0, 1, 2, ..., and the date marker (day 1, week 2, month 3) after them.
Bytes ManyPlayerMarkers(int count) {
    const std::size_t date = 100 + 300 * static_cast<std::size_t>(count) + 300;
    Bytes data(date + 400, 0);
    const char header[] = "H3SVG";
    std::copy(header, header + 5, data.begin());
    // A save of the current format, whose date follows its date marker.
    data[8] = static_cast<unsigned char>(kFirstCurrentMajorVersion);
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 100 + 300 * static_cast<std::size_t>(i);
        data[at] = 'C';
        data[at + 1] = 'K';
        data[at + 2] = '@';
        data[at + 54] = static_cast<unsigned char>(i);
    }
    data[date] = '@';
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(date) + 1, data.begin() + static_cast<std::ptrdiff_t>(date) + 157,
              0xFF);
    data[date + 168] = 1;
    data[date + 170] = 2;
    data[date + 172] = 3;
    return data;
}

// A damaged save full of player markers is named by the first eight, the
// last of them first, and stored as it was written.
TEST_F(CaptureOnWineTest, DamagedSaveWithManyPlayerMarkersGetsEightTags) {
    const Bytes damaged = ManyPlayerMarkers(200);
    PutSource(damaged);

    Capture();

    EXPECT_EQ(window.lastSave, "Game 321 [8] [7] [6] [5] [4] [3] [2] [1].GM1");
    EXPECT_TRUE(ReadBytes(folder / window.lastSave) == damaged);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{window.lastSave, "gzip.exe"}));
}

// gzip data of nothing: the companion unpacks it into an empty "temp.gm",
// which is no save. The file goes back under its own name, nothing is
// stored, and capture goes on; the save the game writes next is stored.
TEST_F(CaptureOnWineTest, UnpackThatGivesNoDataStoresNothingAndPutsTheFileBack) {
    const Bytes nothing = gzip::testing::PackWithZlib({});
    PutSource(nothing);
    window.unpackSaves = true;
    StartAndSee();

    window.Tick(cycle);

    EXPECT_EQ(cycle.State(), CaptureState::Watching);
    EXPECT_EQ(window.status, "");
    EXPECT_EQ(window.lastSave, "No info");
    EXPECT_TRUE(ReadBytes(window.sourcePath) == nothing);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"AUTOSAVE.GM1", "gzip.exe"}));
    window.Tick(cycle);
    EXPECT_EQ(cycle.State(), CaptureState::Watching) << "the same file is not taken again";

    const Bytes packed = ReadBytes(RealSavePath("codingdawn_AUTOSAVE.GM1"));
    PutSource(packed);
    Capture();
    EXPECT_EQ(window.lastSave, "Game 116.GM1");
    EXPECT_TRUE(ReadBytes(folder / "Game 116.GM1") == Inflated(packed));
}

// The stored save is written through to the disk first; a save that is
// read-only cannot be opened for that, needs it no more, and is stored.
TEST_F(CaptureOnWineTest, ReadOnlySaveIsStored) {
    const Bytes packed = ReadBytes(RealSavePath("codingdawn_roe.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    if (!MadeReadOnly(window.sourcePath)) {
        GTEST_SKIP() << "this system opens a read-only file for writing (Wine run as root)";
    }

    Capture();

    EXPECT_TRUE(ReadBytes(folder / window.lastSave) == packed);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{window.lastSave, "gzip.exe"}));
}

// Another program holds the save's other form when the save is stored: the
// save is stored all the same, and the copy goes at the first tick after it
// is let go, never to come back as an unstored save.
TEST_F(CaptureOnWineTest, HeldCopyOfAStoredSaveIsRemovedOnceLetGo) {
    const Bytes packed = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");
    StartAndSee();
    win32::UniqueFile held;
    window.onPump = [&](int) {
        if (window.status == "result saving...  " && !held) {
            held = win32::UniqueFile(::CreateFileA((folder / "temp.gm").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                   nullptr, OPEN_EXISTING, 0, nullptr));
            EXPECT_TRUE(held);
        }
    };

    window.Tick(cycle);
    window.onPump = nullptr;

    EXPECT_EQ(window.lastSave, "Game 231.CGM");
    EXPECT_TRUE(ReadBytes(folder / "Game 231.CGM") == packed);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"Game 231.CGM", "gzip.exe", "temp.gm"}));
    window.Tick(cycle);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"Game 231.CGM", "gzip.exe", "temp.gm"})) << "still held";

    held.reset();
    window.Tick(cycle);
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"Game 231.CGM", "gzip.exe"}));
}

class CaptureBadPrefixTest : public CaptureOnWineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptureBadPrefixTest, FailsTheStoreCleanly) {
    const Bytes packed = ReadBytes(RealSavePath("codingdawn_AUTOSAVE.GM1"));
    PutSource(packed);
    window.unpackSaves = true;
    cycle.StartClick();
    // Typed while capture is on; Start refuses such a prefix.
    window.prefix = GetParam();
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_THAT(message, StartsWith("Cannot store the save as \"" + (folder / GetParam()) + " "));
    EXPECT_THAT(message, HasSubstr(". The save stays in \"" + (folder / "temp.gm") + "\"."));
    EXPECT_EQ(cycle.State(), CaptureState::Halted);
    EXPECT_EQ(window.status, "result saving...  ");
    EXPECT_EQ(window.lastSave, "No info");
    EXPECT_TRUE(ReadBytes(folder / "temp.gm") == Inflated(packed));
    // The packed form went before the store, so no copy of the save is left twice.
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"gzip.exe", "temp.gm"}));
}

INSTANTIATE_TEST_SUITE_P(Prefixes, CaptureBadPrefixTest, ::testing::Values("Game?", "Game*", "Game|"),
                         [](const auto& info) {
                             const char bad = info.param[4];
                             return std::string(bad == '?' ? "QuestionMark" : bad == '*' ? "Star" : "Bar");
                         });

TEST_F(CaptureOnWineTest, StaleTempGzIsKeptAside) {
    const Bytes stranded = ReadBytes(RealSavePath("codingdawn_roe.CGM"));
    WriteBytes(folder / "temp.gz", stranded);
    WriteText(folder / "temp.gzp", "scratch");
    const Bytes packed = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    PutSource(packed, "AUTOSAVE.CGM");

    Capture();

    EXPECT_TRUE(ReadBytes(folder / "Morvasket unstored save 1.CGM") == stranded);
    EXPECT_TRUE(ReadBytes(folder / window.lastSave) == packed);
    EXPECT_EQ(folder.FileNames(),
              (std::vector<std::string>{window.lastSave, "Morvasket unstored save 1.CGM", "gzip.exe"}));
}

TEST_F(CaptureOnWineTest, SourceWithAWorkNameIsLeftUntouched) {
    const Bytes packed = ReadBytes(RealSavePath("justguest_save_1.CGM"));
    PutSource(packed, "TEMP.GZ");
    StartAndSee();

    const std::string message = ProcessingError<CaptureError>();

    EXPECT_THAT(message, HasSubstr("\"" + (folder / "TEMP.GZ") + "\""));
    ExpectHalted("unpacking...  ");
    EXPECT_TRUE(ReadBytes(folder / "temp.gz") == packed);
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"TEMP.GZ"});
}

}  // namespace
}  // namespace morvasket::testing

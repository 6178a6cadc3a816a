// The name under "Last save file" never leaves the screen during a capture:
// the screen is read again and again, as a player glances at it, from the
// moment the save is seen until it is stored, and at every reading the
// label's place shows the name it showed before or the stored name, whole.
//
// The capture runs as it does for a player: the real companions, a real save
// put in place whole (so "save seen" is the first status), nothing held
// open, so no wait lets events run between the stored name and the tray's
// renewal. The status is read from the system, not asked of the
// program, so a reading never makes the program run or paint. A picture taken
// once the screen has stood still and held against a full repaint (the paint
// test's way) cannot see a fault that lasts while the program waits for the
// shell and is mended by its next paint; nor can a "result saving...  " held
// by a busy target, whose waits let the program paint.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ProgramDriver.h"
#include "ScreenPixels.h"
#include "TestEnvironment.h"

namespace morvasket::e2e {
namespace {

constexpr char kSeen[] = "save seen, a short wait...  ";
constexpr char kSaving[] = "result saving...  ";

// The text the system keeps for a window of another process; reading it
// sends the program nothing.
std::string StoredText(HWND window) {
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

RECT PlaceInClient(HWND form, HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The pixels of `area` of a picture of the client area.
Pixels Cut(const Pixels& picture, const RECT& area) {
    Pixels cut;
    cut.width = area.right - area.left;
    cut.height = area.bottom - area.top;
    for (int y = area.top; y < area.bottom; ++y) {
        const auto row = picture.data.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        cut.data.insert(cut.data.end(), row + area.left, row + area.right);
    }
    return cut;
}

// One colour throughout: no text there.
bool Blank(const Pixels& pixels) {
    return std::all_of(pixels.data.begin(), pixels.data.end(),
                       [&](std::uint32_t p) { return p == pixels.data.front(); });
}

// The last save's row in the window: from the label's left edge to the
// middle of the group box, which no status text reaches, and as high as the label.
RECT LastSaveRow(const Program& program) {
    const RECT label = PlaceInClient(program.Form(), program.Control(ControlId::LastSave));
    const RECT box = PlaceInClient(program.Form(), program.Control(ControlId::GroupBox1));
    return {label.left, label.top, (box.left + box.right) / 2, label.bottom};
}

struct Reading {
    std::string status;  // the status line's text both just before and just after the picture
    Pixels row;
};

// The last save's row as the screen shows it, read as fast as it comes, from
// the "seen" status until the status line is empty again.
std::vector<Reading> ReadCapture(const Program& program, const RECT& row) {
    const HWND now = program.Control(ControlId::Now);
    std::vector<Reading> readings;
    if (!WaitUntil([&] { return StoredText(now) == kSeen; }, 15s, 2ms)) {
        ADD_FAILURE() << "the save was not seen";
        return readings;
    }
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        const std::string before = StoredText(now);
        const Pixels picture = ScreenPixelsOf(program.Form());
        const std::string after = StoredText(now);
        if (before.empty() && after.empty()) {
            return readings;
        }
        readings.push_back({before == after ? before : std::string("?"), Cut(picture, row)});
        std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "the capture did not end within a minute";
    return readings;
}

// Every reading shows the row as one of the two steady pictures does; the
// first that does not is saved for a look. Gives the number of readings that
// fell on "result saving...  ".
int ExpectNameAlwaysShown(const std::vector<Reading>& readings, const Pixels& before, const Pixels& stored,
                          const std::string& name) {
    EXPECT_FALSE(Blank(before)) << "no name on the screen before the capture";
    EXPECT_FALSE(Blank(stored)) << "no name on the screen after the capture";
    int wrong = 0;
    int saving = 0;
    for (const Reading& reading : readings) {
        saving += reading.status == kSaving ? 1 : 0;
        if (reading.row == before || reading.row == stored || ++wrong > 1) {
            continue;
        }
        std::filesystem::create_directories("paint-failures");
        const std::string path = "paint-failures/last-save-" + name + ".bmp";
        SaveBitmap(reading.row, path);
        ADD_FAILURE() << "at \"" << reading.status << "\" the screen shows the last save's row "
                      << (Blank(reading.row) ? "blank" : "with neither name") << "; picture in "
                      << std::filesystem::absolute(path).string();
    }
    EXPECT_EQ(wrong, 0) << "of " << readings.size() << " readings";
    std::printf("[ figure ] %s: %zu readings, %d of them at \"%s\"\n", name.c_str(), readings.size(), saving, kSaving);
    return saving;
}

// "result saving...  " lasts a few milliseconds, and a reading takes a few
// too, so a capture may pass with none of its readings on it. A moment never
// read is not judged: such a capture is run again, up to this many times.
constexpr int kTries = 8;

// A program started on an empty save folder, capturing, with "No info" under "Last save file".
struct FreshProgram {
    TempFolder saves;
    std::string source = saves.Path() + "AUTOSAVE.GM1";
    RememberedFiles remembered{source, ""};
    Program program;

    FreshProgram() {
        program.Send(program.Control(ControlId::Prefix), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Game"));
        program.Click(ControlId::Start);
    }
};

TEST(LastSaveShown, TheNameStaysOnScreenWhileASaveIsStored) {
    // "No info" gives way to the stored name, a longer text: a first capture
    // needs a program that has stored nothing yet.
    int firstSaving = 0;
    int againSaving = 0;
    for (int run = 1; run <= kTries && firstSaving == 0; ++run) {
        FreshProgram fresh;
        const RECT row = LastSaveRow(fresh.program);
        const Pixels noInfo = Cut(SteadyPixelsOf(fresh.program.Form(), 3s), row);
        PlaceWhole(RealSave("codingdawn_AUTOSAVE.GM1"), fresh.source);
        const auto first = ReadCapture(fresh.program, row);
        ASSERT_EQ(StoredText(fresh.program.Control(ControlId::LastSave)), "Game 116.GM1");
        Pixels stored = Cut(SteadyPixelsOf(fresh.program.Form(), 3s), row);
        firstSaving = ExpectNameAlwaysShown(first, noInfo, stored, "first");

        // The same name once more: the label keeps its text and its size.
        for (int again = 1; run == 1 && again <= kTries && againSaving == 0; ++again) {
            PlaceWhole(RealSave("codingdawn_AUTOSAVE.GM1"), fresh.source);
            const auto readings = ReadCapture(fresh.program, row);
            const Pixels storedAgain = Cut(SteadyPixelsOf(fresh.program.Form(), 3s), row);
            againSaving = ExpectNameAlwaysShown(readings, stored, storedAgain, "again");
            stored = storedAgain;
        }
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(firstSaving, 0) << "no reading of a first capture fell on \"" << kSaving << "\" in " << kTries << " tries";
    EXPECT_GT(againSaving, 0) << "no reading of a capture again fell on \"" << kSaving << "\" in " << kTries << " tries";
}

}  // namespace
}  // namespace morvasket::e2e

// The scan of the unpacked save for the player and date markers, the hero
// table's date as the fallback for a date that is missing or cannot be, and
// the archive name.
#include "engine/SaveScanner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/EventPacer.h"
#include "engine/GameDate.h"
#include "engine/SaveStream.h"

namespace morvasket {
namespace {

constexpr std::string_view kPlayerMarker = "CK@";
constexpr std::uint64_t kPlayerByteOffset = 54;

constexpr std::size_t kDateMarkerLength = 157;
constexpr std::uint64_t kDayOffset = 168;
constexpr std::uint64_t kWeekOffset = 170;
constexpr std::uint64_t kMonthOffset = 172;

constexpr std::uint64_t kAdvanceWithoutMarker = 50;
constexpr std::uint64_t kAdvanceAfterPlayer = 255;

std::string_view DateMarker() {
    static const std::string marker = "@" + std::string(kDateMarkerLength - 1, '\xFF');
    return marker;
}

struct MarkerFinds {
    std::string playerTags;  // the last player found first
    std::optional<GameDate> date;
};

unsigned char ReadByteAt(SaveStream& stream, std::uint64_t offset) {
    stream.Seek(offset);
    return ReadByte(stream);
}

// The scan ends once the stream stands at the end of the data or the next
// window would start beyond it; a window start at the very end still gets its
// (empty) pass.
bool ScanEnds(const SaveStream& stream, std::uint64_t windowStart) {
    return stream.Position() == stream.Size() || windowStart > stream.Size();
}

MarkerFinds ScanForMarkers(SaveStream& stream, CaptureFrontEnd& frontEnd) {
    MarkerFinds finds;
    std::uint64_t windowStart = 0;
    frontEnd.SetStatusText("searching for player...  ");
    // Events run before a window only when their interval has passed, and
    // always right after a status text: a pump for each of the many windows
    // would cost far more than the scan itself.
    EventPacer events(frontEnd);
    do {
        events.RunIfDue();
        stream.Seek(windowStart);
        const std::string text = ReadWindow(stream);
        const std::string_view view(text);
        if (const auto i = view.find(kPlayerMarker); i != std::string_view::npos) {
            const unsigned player = ReadByteAt(stream, windowStart + i + kPlayerByteOffset);
            finds.playerTags = " [" + std::to_string(player + 1) + "]" + finds.playerTags;
            windowStart += kAdvanceAfterPlayer;
            frontEnd.SetStatusText("searching for game date...  ");
            events.RunNow();
        } else if (const auto j = view.find(DateMarker()); j != std::string_view::npos) {
            const std::uint64_t marker = windowStart + j;
            GameDate date;
            date.day = ReadByteAt(stream, marker + kDayOffset);
            date.week = ReadByteAt(stream, marker + kWeekOffset);
            date.month = ReadByteAt(stream, marker + kMonthOffset);
            finds.date = date;
            break;
        } else {
            windowStart += kAdvanceWithoutMarker;
        }
    } while (!ScanEnds(stream, windowStart));
    return finds;
}

}  // namespace

std::string ScanUnpackedSave(const std::string& unpackedPath, const std::string& sourceExtension,
                             FileOpener& files, CaptureFrontEnd& frontEnd) {
    const auto file = files.OpenExclusive(unpackedPath);
    SaveStream stream(*file);
    MarkerFinds finds = ScanForMarkers(stream, frontEnd);
    if (!finds.date || !IsPossibleDate(*finds.date)) {
        if (const auto tableDate = FindHeroTableDate(stream, frontEnd)) {
            finds.date = tableDate;
        }
    }
    const std::string digits = finds.date ? DateDigits(*finds.date) : std::string();
    return digits + finds.playerTags + sourceExtension;
}

std::string ComposeArchiveName(const std::string& nameCore, const CaptureFrontEnd& frontEnd) {
    return frontEnd.PrefixText() + " " + nameCore;
}

}  // namespace morvasket

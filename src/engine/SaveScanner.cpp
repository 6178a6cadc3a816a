// The scan of the unpacked save for the player and date markers, the hero
// table's date as the fallback for a date that is missing or cannot be (and
// as the only date of the older format), and the archive name.
#include "engine/SaveScanner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/EventPacer.h"
#include "engine/GameDate.h"
#include "engine/SaveStream.h"
#include "texts/Texts.h"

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
    std::size_t playerCount = 0;
    std::optional<GameDate> date;
};

unsigned char ReadByteAt(SaveStream& stream, std::uint64_t offset) {
    stream.Seek(offset);
    return ReadByte(stream);
}

// The first occurrence of `marker` in the window, searched only where it can
// be: one that ends at or before `searchedEnd` would have been found in the
// window before.
std::size_t FindInWindow(std::string_view window, std::string_view marker, std::uint64_t windowStart,
                         std::uint64_t searchedEnd) {
    std::size_t from = 0;
    if (searchedEnd >= windowStart + marker.size()) {
        from = static_cast<std::size_t>(searchedEnd - windowStart - marker.size() + 1);
    }
    return from < window.size() ? window.find(marker, from) : std::string_view::npos;
}

// A date marker wholly inside a window starts at index 98 at the latest (157
// bytes before the end of a whole window), so the byte right after that index
// is one of its 0xFF bytes: where it is not, the window holds no date marker.
std::size_t FindDateMarker(std::string_view window, std::uint64_t windowStart, std::uint64_t searchedEnd) {
    constexpr std::size_t kInsideEveryMarker = kWindowLength - kDateMarkerLength + 1;
    if (window.size() < kDateMarkerLength || window[kInsideEveryMarker] != '\xFF') {
        return std::string_view::npos;
    }
    return FindInWindow(window, DateMarker(), windowStart, searchedEnd);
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
    frontEnd.SetStatusText(Text(TextId::StatusSearchingPlayer));
    // Events run before a window only when their interval has passed, and
    // always right after a status text: a pump for each of the many windows
    // would cost far more than the scan itself.
    EventPacer events(frontEnd);
    std::string text;
    // The end of the last window that held no marker: no marker lies wholly
    // inside that window, so in the next one, which overlaps it, only a marker
    // that ends beyond it can be the first.
    std::uint64_t searchedEnd = 0;
    do {
        events.RunIfDue();
        stream.Seek(windowStart);
        ReadWindow(stream, text);
        const std::string_view view(text);
        if (const auto i = FindInWindow(view, kPlayerMarker, windowStart, searchedEnd); i != std::string_view::npos) {
            // A marker past the eighth adds no tag, but its pass is the same
            // (its player byte read too, where the end test looks), so the
            // date is found where it always is.
            const unsigned player = ReadByteAt(stream, windowStart + i + kPlayerByteOffset);
            if (finds.playerCount < kMostPlayerTags) {
                finds.playerTags = " [" + std::to_string(player + 1) + "]" + finds.playerTags;
                ++finds.playerCount;
            }
            windowStart += kAdvanceAfterPlayer;
            frontEnd.SetStatusText(Text(TextId::StatusSearchingDate));
            events.RunNow();
        } else if (const auto j = FindDateMarker(view, windowStart, searchedEnd); j != std::string_view::npos) {
            const std::uint64_t marker = windowStart + j;
            GameDate date;
            date.day = ReadByteAt(stream, marker + kDayOffset);
            date.week = ReadByteAt(stream, marker + kWeekOffset);
            date.month = ReadByteAt(stream, marker + kMonthOffset);
            finds.date = date;
            break;
        } else {
            searchedEnd = windowStart + view.size();
            windowStart += kAdvanceWithoutMarker;
        }
    } while (!ScanEnds(stream, windowStart));
    return finds;
}

}  // namespace

std::string ScanUnpackedSave(const std::string& unpackedPath, const std::string& sourceExtension,
                             FileOpener& files, CaptureFrontEnd& frontEnd, bool* dateRead) {
    const auto file = files.OpenExclusive(unpackedPath);
    SaveStream stream(*file);
    // The header lies in the stream's first buffer, which the marker scan
    // reads next anyway.
    const HeroTableFormat format = HeroTableFormatOf(stream);
    MarkerFinds finds = ScanForMarkers(stream, frontEnd);
    if (format == HeroTableFormat::Older) {
        // The older format has no date marker: what looks like one is other
        // data, and the bytes after it are no date.
        finds.date = FindHeroTableDate(stream, frontEnd, format);
    } else if (!finds.date || !IsPossibleDate(*finds.date)) {
        if (const auto tableDate = FindHeroTableDate(stream, frontEnd, format)) {
            finds.date = tableDate;
        }
    }
    // Date bytes that hold no possible date are no date: the name keeps
    // their digits, but such a save never replaces another.
    if (dateRead != nullptr) {
        *dateRead = finds.date && IsPossibleDate(*finds.date);
    }
    const std::string digits = finds.date ? DateDigits(*finds.date) : std::string();
    return digits + finds.playerTags + sourceExtension;
}

std::string ComposeArchiveName(const std::string& prefix, const std::string& nameCore) {
    return prefix + " " + nameCore;
}

}  // namespace morvasket

// The date rules and the pass over the data that finds the hero table's date.
#include "engine/GameDate.h"

#include <cstdint>
#include <cstring>

namespace morvasket {
namespace {

// 16 table bytes, 00 08, 9 bytes, three date values of 2 bytes: the bytes one
// place must hold, counted from the 16th-last byte of the table.
constexpr std::size_t kTableTail = 16;
constexpr std::size_t kEndOffset = kTableTail;          // the 00 of 00 08
constexpr std::size_t kDateOffset = kTableTail + 11;    // day, week, month
constexpr std::size_t kPlaceLength = kDateOffset + 6;

constexpr std::uint64_t kPumpInterval = 8ull * 1024 * 1024;

unsigned Value16(const unsigned char* bytes) {
    return static_cast<unsigned>(bytes[0]) | (static_cast<unsigned>(bytes[1]) << 8);
}

bool HoldsTableEnd(const unsigned char* place) {
    if (place[kEndOffset] != 0x00 || place[kEndOffset + 1] != 0x08) {
        return false;
    }
    for (std::size_t i = 0; i < kTableTail; ++i) {
        if (place[i] < 0x80) {
            return false;
        }
    }
    return true;
}

GameDate DateAt(const unsigned char* place) {
    const unsigned char* date = place + kDateOffset;
    return GameDate{Value16(date), Value16(date + 2), Value16(date + 4)};
}

}  // namespace

bool IsPossibleDate(const GameDate& date) {
    return date.day >= 1 && date.day <= 7 && date.week >= 1 && date.week <= 4 && date.month >= 1;
}

std::string DateDigits(const GameDate& date) {
    return std::to_string(date.month) + std::to_string(date.week) + std::to_string(date.day);
}

std::optional<GameDate> FindHeroTableDate(SaveStream& stream, CaptureFrontEnd& frontEnd) {
    std::optional<GameDate> found;
    std::uint64_t start = 0;
    std::uint64_t sincePump = 0;
    while (start < stream.Size()) {
        stream.Seek(start);
        const auto chunk = stream.Fetch(SaveStream::kDefaultBufferSize);
        const bool last = start + chunk.size() >= stream.Size();
        if (chunk.empty() || (!last && chunk.size() < kPlaceLength)) {
            // Part of the data could not be read: a single date is no longer
            // known to be the only one.
            return std::nullopt;
        }
        // Every place that starts in this chunk and ends inside it; the next
        // chunk starts where the first place not wholly inside this one begins.
        if (chunk.size() >= kPlaceLength) {
            const unsigned char* data = chunk.data();
            const std::size_t firstMark = kEndOffset + 1;
            const std::size_t endMark = chunk.size() - kPlaceLength + firstMark + 1;
            const unsigned char* mark = data + firstMark;
            while (mark < data + endMark) {
                mark = static_cast<const unsigned char*>(
                    std::memchr(mark, 0x08, static_cast<std::size_t>(data + endMark - mark)));
                if (mark == nullptr) {
                    break;
                }
                const unsigned char* place = mark - firstMark;
                if (HoldsTableEnd(place)) {
                    const GameDate date = DateAt(place);
                    if (IsPossibleDate(date)) {
                        if (found) {
                            return std::nullopt;
                        }
                        found = date;
                    }
                }
                ++mark;
            }
        }
        if (last) {
            break;
        }
        const std::uint64_t advance = chunk.size() - (kPlaceLength - 1);
        start += advance;
        sincePump += advance;
        if (sincePump >= kPumpInterval) {
            frontEnd.ProcessPendingEvents();
            sincePump = 0;
        }
    }
    return found;
}

}  // namespace morvasket

// The date rules, the save format told by the header, and the pass over the
// data that finds the hero table's date.
#include "engine/GameDate.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace morvasket {
namespace {

// The bytes one place must hold, counted from its first table byte: `tail`
// table bytes, 00 08, 9 bytes, three date values of 2 bytes.
struct TableRule {
    std::size_t tail;
    bool (*isTableByte)(unsigned char);

    constexpr std::size_t EndOffset() const { return tail; }        // the 00 of 00 08
    constexpr std::size_t DateOffset() const { return tail + 11; }  // day, week, month
    constexpr std::size_t PlaceLength() const { return tail + 17; }
};

bool IsHighByte(unsigned char b) { return b >= 0x80; }

// A hero's owner: a player (0 to 7), 0x40 or none (0xFF).
bool IsOwnerByte(unsigned char b) { return b <= 7 || b == 0x40 || b == 0xFF; }

// The end of the all-0xFF array; the owner bytes of all 128 heroes of the
// older format, none of which may be left out: a shorter run of owner bytes
// would match far more places.
constexpr TableRule kCurrentTable{16, IsHighByte};
constexpr TableRule kOlderTable{128, IsOwnerByte};

constexpr std::uint64_t kPumpInterval = 8ull * 1024 * 1024;

constexpr std::string_view kHeaderMagic = "H3SV";
constexpr std::size_t kMajorVersionOffset = 8;

unsigned Value16(const unsigned char* bytes) {
    return static_cast<unsigned>(bytes[0]) | (static_cast<unsigned>(bytes[1]) << 8);
}

bool HoldsTableEnd(const TableRule& rule, const unsigned char* place) {
    if (place[rule.EndOffset()] != 0x00 || place[rule.EndOffset() + 1] != 0x08) {
        return false;
    }
    for (std::size_t i = 0; i < rule.tail; ++i) {
        if (!rule.isTableByte(place[i])) {
            return false;
        }
    }
    return true;
}

GameDate DateAt(const TableRule& rule, const unsigned char* place) {
    const unsigned char* date = place + rule.DateOffset();
    return GameDate{Value16(date), Value16(date + 2), Value16(date + 4)};
}

}  // namespace

bool IsPossibleDate(const GameDate& date) {
    return date.day >= 1 && date.day <= 7 && date.week >= 1 && date.week <= 4 && date.month >= 1;
}

std::string DateDigits(const GameDate& date) {
    return std::to_string(date.month) + std::to_string(date.week) + std::to_string(date.day);
}

std::optional<std::uint32_t> SaveMajorVersion(SaveStream& stream) {
    stream.Seek(0);
    const auto header = stream.Fetch(kMajorVersionOffset + 4);
    if (header.size() < kMajorVersionOffset + 4 ||
        std::memcmp(header.data(), kHeaderMagic.data(), kHeaderMagic.size()) != 0) {
        return std::nullopt;
    }
    const unsigned char* version = header.data() + kMajorVersionOffset;
    return static_cast<std::uint32_t>(version[0]) | (static_cast<std::uint32_t>(version[1]) << 8) |
           (static_cast<std::uint32_t>(version[2]) << 16) | (static_cast<std::uint32_t>(version[3]) << 24);
}

HeroTableFormat HeroTableFormatOf(SaveStream& stream) {
    const auto major = SaveMajorVersion(stream);
    return major && *major < kFirstCurrentMajorVersion ? HeroTableFormat::Older : HeroTableFormat::Current;
}

std::optional<GameDate> FindHeroTableDate(SaveStream& stream, CaptureFrontEnd& frontEnd, HeroTableFormat format) {
    const TableRule& rule = format == HeroTableFormat::Older ? kOlderTable : kCurrentTable;
    const std::size_t placeLength = rule.PlaceLength();
    std::optional<GameDate> found;
    std::uint64_t start = 0;
    std::uint64_t sincePump = 0;
    while (start < stream.Size()) {
        stream.Seek(start);
        const auto chunk = stream.Fetch(SaveStream::kDefaultBufferSize);
        const bool last = start + chunk.size() >= stream.Size();
        if (chunk.empty() || (!last && chunk.size() < placeLength)) {
            // Part of the data could not be read: a single date is no longer
            // known to be the only one.
            return std::nullopt;
        }
        // Every place that starts in this chunk and ends inside it; the next
        // chunk starts where the first place not wholly inside this one begins.
        if (chunk.size() >= placeLength) {
            const unsigned char* data = chunk.data();
            const std::size_t firstMark = rule.EndOffset() + 1;
            const std::size_t endMark = chunk.size() - placeLength + firstMark + 1;
            const unsigned char* mark = data + firstMark;
            while (mark < data + endMark) {
                mark = static_cast<const unsigned char*>(
                    std::memchr(mark, 0x08, static_cast<std::size_t>(data + endMark - mark)));
                if (mark == nullptr) {
                    break;
                }
                const unsigned char* place = mark - firstMark;
                if (HoldsTableEnd(rule, place)) {
                    const GameDate date = DateAt(rule, place);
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
        const std::uint64_t advance = chunk.size() - (placeLength - 1);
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

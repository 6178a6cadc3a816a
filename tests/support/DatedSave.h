// One real save of the game on other days, for the tests that write bursts of
// saves as the game does, natively and under Wine: the save's unpacked data
// with its date found after the date marker ("@" and 156 bytes 0xFF), and
// copies of it with another date, packed again by zlib.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "gzip/Gunzip.h"
#include "unit/GzipTestSupport.h"

namespace morvasket::testing {

struct GameDay {
    unsigned month;
    unsigned week;
    unsigned day;

    bool operator==(const GameDay&) const = default;
};

// The day after, as the game counts: seven days a week, four weeks a month.
inline GameDay NextDay(GameDay day) {
    if (++day.day > 7) {
        day.day = 1;
        if (++day.week > 4) {
            day.week = 1;
            ++day.month;
        }
    }
    return day;
}

// The date digits of a stored name: month, week, day.
inline std::string DigitsOf(const GameDay& day) {
    return std::to_string(day.month) + std::to_string(day.week) + std::to_string(day.day);
}

class DatedSave {
public:
    // `packed` as the game wrote it. Throws unless its data holds the date
    // marker once, with a date after it.
    explicit DatedSave(std::span<const unsigned char> packed) : unpacked_(gzip::GunzipBuffer(packed)) {
        std::vector<unsigned char> marker(kMarkerLength, 0xFF);
        marker[0] = '@';
        const auto found = std::search(unpacked_.begin(), unpacked_.end(), marker.begin(), marker.end());
        if (found == unpacked_.end() || std::search(found + 1, unpacked_.end(), marker.begin(), marker.end()) !=
                                            unpacked_.end()) {
            throw std::runtime_error("the save does not hold the date marker once");
        }
        at_ = static_cast<std::size_t>(found - unpacked_.begin());
        if (at_ + kMonthOffset + 1 >= unpacked_.size()) {
            throw std::runtime_error("the save ends before the date after its date marker");
        }
    }

    GameDay Day() const {
        return {Number(kMonthOffset), Number(kWeekOffset), Number(kDayOffset)};
    }

    // The same save on `day`, packed by zlib (so with a right CRC-32, which
    // the game's own saves lack).
    std::vector<unsigned char> On(const GameDay& day) const {
        std::vector<unsigned char> changed = unpacked_;
        SetNumber(changed, kDayOffset, day.day);
        SetNumber(changed, kWeekOffset, day.week);
        SetNumber(changed, kMonthOffset, day.month);
        return gzip::testing::PackWithZlib(changed);
    }

private:
    // From the marker's start: the day, the week and the month, each a
    // little-endian 16-bit number.
    static constexpr std::size_t kMarkerLength = 157;
    static constexpr std::size_t kDayOffset = 168;
    static constexpr std::size_t kWeekOffset = 170;
    static constexpr std::size_t kMonthOffset = 172;

    unsigned Number(std::size_t offset) const {
        return unpacked_[at_ + offset] | static_cast<unsigned>(unpacked_[at_ + offset + 1]) << 8;
    }

    void SetNumber(std::vector<unsigned char>& data, std::size_t offset, unsigned value) const {
        data[at_ + offset] = static_cast<unsigned char>(value & 0xFF);
        data[at_ + offset + 1] = static_cast<unsigned char>(value >> 8);
    }

    std::vector<unsigned char> unpacked_;
    std::size_t at_ = 0;
};

}  // namespace morvasket::testing

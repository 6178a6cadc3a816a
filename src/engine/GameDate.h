// The in-game date a save is named by, and the second way of finding it: the
// date the game keeps right after its hero table, for saves whose date marker
// is missing or stands at the wrong place, and for saves of the older format,
// which have no date marker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/SaveStream.h"
#include "platform/CaptureFrontEnd.h"

namespace morvasket {

struct GameDate {
    unsigned day = 0;
    unsigned week = 0;
    unsigned month = 0;
};

// Day 1 to 7, week 1 to 4, month 1 or more.
bool IsPossibleDate(const GameDate& date);

// The name's date digits: month, week and day in decimal, with nothing between.
std::string DateDigits(const GameDate& date);

// What stands before the 00 08 that ends the hero table. `Current`: a run of
// at least 16 bytes of 0x80 or more, the end of an array that is all 0xFF.
// `Older`, the format of Restoration of Erathia, which the Steam HD Edition
// still writes: no such array, only the owner byte of each of its 128 heroes,
// 0 to 7 (a player), 0x40 or 0xFF (none).
enum class HeroTableFormat { Current, Older };

// Saves whose header gives a major version below this one are of the older format.
inline constexpr std::uint32_t kFirstCurrentMajorVersion = 42;

// The major version from the header of the unpacked save: "H3SV" at the
// start, the version as a 32-bit little-endian value at offset 8. None when
// the data does not start so or its first 12 bytes cannot be read.
std::optional<std::uint32_t> SaveMajorVersion(SaveStream& stream);

// `Older` for a header that gives a major version below 42, `Current` for
// any other data, a header or not.
HeroTableFormat HeroTableFormatOf(SaveStream& stream);

// Looks through the whole data for the hero table's end: the table bytes of
// `format`, then 00 08, then 9 bytes, then day, week and month as 16-bit
// little-endian values. Gives the date only when exactly one place in the
// data holds a possible one, wholly inside the data; nothing when there is
// none, more than one, or part of the data cannot be read. Lets pending events
// run after every few MiB so long data keeps the front end responsive.
std::optional<GameDate> FindHeroTableDate(SaveStream& stream, CaptureFrontEnd& frontEnd, HeroTableFormat format);

}  // namespace morvasket

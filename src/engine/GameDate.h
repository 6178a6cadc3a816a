// The in-game date a save is named by, and the second way of finding it: the
// date the game keeps right after its hero table, for saves whose date marker
// is missing or stands at the wrong place.
#pragma once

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

// Looks through the whole data for the hero table's end: a run of at least 16
// bytes of 0x80 or more, then 00 08, then 9 bytes, then day, week and month as
// 16-bit little-endian values. Gives the date only when exactly one place in
// the data holds a possible one, wholly inside the data; nothing when there is
// none, more than one, or part of the data cannot be read. Lets pending events
// run after every few MiB so long data keeps the front end responsive.
std::optional<GameDate> FindHeroTableDate(SaveStream& stream, CaptureFrontEnd& frontEnd);

}  // namespace morvasket

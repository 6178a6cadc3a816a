// The save scanner and the archive name: reads the player numbers and the
// in-game date out of the unpacked save and builds the name it is stored under,
// "<prefix> <date digits>[ [<player>]...]<source extension>".
#pragma once

#include <cstddef>
#include <string>

#include "platform/ReadOnlyFile.h"
#include "platform/CaptureFrontEnd.h"

namespace morvasket {

// The game has eight players: a damaged save with more player markers gives
// the tags of the first eight found, and no more.
inline constexpr std::size_t kMostPlayerTags = 8;

// The longest name core before the source extension, whatever the data: nine
// date digits (three values of at most three digits) and eight player tags of
// at most " [256]". A damaged save can never make a name longer than that.
inline constexpr std::size_t kLongestNameCoreBeforeExtension = 9 + kMostPlayerTags * 6;

// Scans the unpacked save at `unpackedPath` and gives the name core: the date
// digits, one player tag per player marker, for the first eight (the last of
// them first), and the source extension. A save whose header names the older
// format takes its date from the hero table alone (GameDate.h). Opens the file, shared with nobody, before it touches the
// front end (a file that cannot be opened raises FileOpenError and leaves the
// status text alone), sets the status texts, lets pending events run right
// after each of them and then before a window of data once 10 ms have passed
// since they last ran, and closes the file on every way out.
// `dateRead`, when given, tells whether the name core holds a date that can
// be (day 1 to 7, week 1 to 4, month 1 or more): digits of date bytes that
// hold none still go into the name, but they tell no day apart from another.
std::string ScanUnpackedSave(const std::string& unpackedPath, const std::string& sourceExtension,
                             FileOpener& files, CaptureFrontEnd& frontEnd, bool* dateRead = nullptr);

// `ArchiveName`: the prefix, one blank, the name core.
std::string ComposeArchiveName(const std::string& prefix, const std::string& nameCore);

}  // namespace morvasket

// The save scanner and the archive name: reads the player numbers and the
// in-game date out of the unpacked save and builds the name it is stored under,
// "<prefix> <date digits>[ [<player>]...]<source extension>".
#pragma once

#include <string>

#include "platform/ReadOnlyFile.h"
#include "platform/CaptureFrontEnd.h"

namespace morvasket {

// Scans the unpacked save at `unpackedPath` and gives the name core: the date
// digits, one player tag per player marker (the last found first) and the
// source extension. Opens the file, shared with nobody, before it touches the
// front end (a file that cannot be opened raises FileOpenError and leaves the
// status text alone), sets the status texts, lets pending events run right
// after each of them and then before a window of data once 10 ms have passed
// since they last ran, and closes the file on every way out.
std::string ScanUnpackedSave(const std::string& unpackedPath, const std::string& sourceExtension,
                             FileOpener& files, CaptureFrontEnd& frontEnd);

// `ArchiveName`: the text of `Prefix` as it reads now, one blank, the name core.
std::string ComposeArchiveName(const std::string& nameCore, const CaptureFrontEnd& frontEnd);

}  // namespace morvasket

// Whether a save file holds one whole gzip stream yet. The game writes its
// saves packed, from the first byte to the 8-byte trailer, so a stream that
// still ends inside its data is a save the game is still writing.
#pragma once

#include "platform/ReadOnlyFile.h"

namespace morvasket {

enum class SaveStreamState {
    Whole,   // the deflate data ends and the trailer follows (its CRC-32 may be wrong, as the game's is)
    Short,   // gzip so far, but it ends before its trailer: more is to come
    NoGzip,  // not gzip, or gzip that is damaged: no wait mends it, and the unpack tells why
};

// Reads the whole file through `file` and inflates it without keeping what
// comes out. Data that would unpack past the gzip companion's bound counts as
// whole: the unpack refuses it with its own message.
SaveStreamState CheckSaveStream(ReadOnlyFile& file);

}  // namespace morvasket

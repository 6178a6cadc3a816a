// How the capture cycle has the moved save unpacked: "temp.gz" of the save's
// folder becomes "temp.gm" beside it, and "temp.gz" stays as it was. The
// Windows program does it with its companions (CompanionUnpacker); another
// front end may do it in its own process.
#pragma once

#include <string>
#include <vector>

#include "platform/Errors.h"

namespace morvasket {

class SaveUnpacker {
public:
    virtual ~SaveUnpacker() = default;

    // Asked before capture is switched on. The files the unpack needs that
    // must be there by then (the companions beside the program); none for an
    // unpack in the program's own process.
    virtual std::vector<std::string> NeededFiles() { return {}; }
    // False for a save folder where the unpack cannot work at all.
    virtual bool WorksIn(const std::string& /*saveFolder*/) { return true; }

    // Looks up what the unpack will need, before the cycle takes the save in
    // hand: an error here leaves the save where the game wrote it.
    virtual void Prepare() {}

    // Unpacks `saveFolder` + "temp.gz" into `saveFolder` + "temp.gm" and
    // returns once that is done. A failed unpack leaves no "temp.gm" and
    // raises CaptureError naming its cause (damaged data, a full disk, a work
    // file another program holds; UnpackedTooLargeError for one refused for
    // its size) and where the save stays; so does an unpack that cannot be
    // started or cannot be seen to end. Where the cause cannot be learnt, the
    // scan's open of the missing "temp.gm" reports the failure.
    virtual void Unpack(const std::string& saveFolder) = 0;
};

// The error of an unpack refused because the save would unpack to more than
// the gzip companion's bound; the save stays in `packedPath`.
CaptureError UnpackedTooLargeError(const std::string& packedPath);

}  // namespace morvasket

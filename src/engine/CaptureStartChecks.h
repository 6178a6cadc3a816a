// What Start checks before it switches capture on: each fault that would
// halt the capture at the first save, usually behind a full-screen game, is
// told at once instead, and capture stays off. The capture itself checks
// again when it takes a save, since the disk can change after Start.
#pragma once

#include <cstddef>

#include "engine/SaveUnpacker.h"
#include "platform/CaptureFrontEnd.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/SystemOps.h"

namespace morvasket {

// Capture cannot start: the message says why and what to do.
class CaptureStartError : public Error {
public:
    using Error::Error;
};

// Raises CaptureStartError for the first of these that holds: no source file
// is chosen (capture would watch nothing, and seem to work); the save folder
// is a network folder where the unpack cannot work; the save folder does not
// exist; the source file is a symbolic link; the prefix holds a character
// that file names cannot hold; the prefix, or the save folder's path alone,
// could make a stored save's name or path longer than the system allows (the
// name's limit asked of the save folder); a file that the unpack needs is
// missing. Errors of the front end or the unpacker (the program's own path)
// pass through as they are.
void RefuseCaptureThatWouldHalt(const CaptureFrontEnd& frontEnd, SystemOps& system, SaveUnpacker& unpacker,
                                const CodePage& codePage);

}  // namespace morvasket

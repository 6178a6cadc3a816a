// The message of an unpack refused for its size, the same from every unpacker.
#include "engine/SaveUnpacker.h"

#include "engine/CaptureLimits.h"
#include "gzip/GzipLimits.h"

namespace morvasket {

CaptureError UnpackedTooLargeError(const std::string& packedPath) {
    return CaptureError("Cannot unpack the save " + Quoted(packedPath) + ": it would unpack to more than " +
                        gzip::ByteCountText(gzip::kMaxUnpackedBytes) +
                        ", far more than any save of the game, so it is damaged or is no save at all. The save "
                        "stays in " + Quoted(packedPath) + ".");
}

}  // namespace morvasket

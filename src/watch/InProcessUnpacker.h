// The unpack done in the watcher's own process with the gzip companion's code:
// "temp.gz" is unpacked into the scratch "temp.gzp", which is flushed to the
// disk and only then renamed to "temp.gm", as the companions' script does it
// (gzip -dcf: data that is not gzip is copied through as it is). No script,
// no companion files in the save's folder.
#pragma once

#include <string>

#include "engine/SaveUnpacker.h"

namespace morvasket::watch {

class InProcessUnpacker final : public SaveUnpacker {
public:
    // A failed unpack raises CaptureError with its cause (damaged data, a
    // full disk, a work file that cannot be made or renamed; the size bound
    // as UnpackedTooLargeError) and that the save stays in "temp.gz"; a
    // "temp.gz" that cannot be opened at all (gone, or a symbolic link, which
    // is never followed) raises FileOpenError for it. Neither leaves a
    // "temp.gm" or a "temp.gzp".
    void Unpack(const std::string& saveFolder) override;
};

}  // namespace morvasket::watch

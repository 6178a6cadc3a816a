// The unpack done in the watcher's own process with the gzip companion's code:
// "temp.gz" is unpacked into the scratch "temp.gzp", which is flushed to the
// disk and only then renamed to "temp.gm", as the companions' script does it
// (gzip -dcf: data that is not gzip is copied through as it is). No script,
// no companion files in the save's folder.
#pragma once

#include <functional>
#include <string>

#include "engine/SaveUnpacker.h"

namespace morvasket::posix {

class InProcessUnpacker final : public SaveUnpacker {
public:
    // `report` hears why an unpack failed; the capture itself learns of it
    // only by the missing "temp.gm", as with the script. A save that would
    // unpack past the gzip companion's bound is the capture's error itself
    // (UnpackedTooLargeError), as the script's exit status makes it on Windows.
    using Reporter = std::function<void(const std::string& message)>;
    explicit InProcessUnpacker(Reporter report = {}) : report_(std::move(report)) {}

    void Unpack(const std::string& saveFolder) override;

private:
    Reporter report_;
};

}  // namespace morvasket::posix

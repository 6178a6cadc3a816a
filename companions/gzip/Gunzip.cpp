// The in-memory gunzip: the streaming unpacker with a growing buffer as sink.
#include "Gunzip.h"

#include "GzipUnpacker.h"

namespace morvasket::gzip {

std::vector<unsigned char> GunzipBuffer(std::span<const unsigned char> data, bool* crcMismatch) {
    std::vector<unsigned char> out;
    GzipUnpacker unpacker([&out](std::span<const unsigned char> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); });
    unpacker.Feed(data);
    const GunzipReport report = unpacker.Finish();
    if (report.trailingGarbage) {
        throw GzipError("trailing garbage after the gzip data");
    }
    if (crcMismatch != nullptr) {
        *crcMismatch = report.crcMismatch;
    }
    return out;
}

}  // namespace morvasket::gzip

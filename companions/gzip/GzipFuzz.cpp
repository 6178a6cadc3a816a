// libFuzzer target of the gzip unpacker: any input either unpacks or raises
// GzipError, and the streaming form fed in pieces agrees with the in-memory one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "Gunzip.h"
#include "GzipUnpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvasket::gzip;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the piece size of the streaming run.
    const std::size_t piece = 1 + data[0] % 64;
    const std::span<const unsigned char> input(data + 1, size - 1);

    std::optional<std::vector<unsigned char>> whole;
    bool wholeCrc = false;
    try {
        whole = GunzipBuffer(input, &wholeCrc);
    } catch (const GzipError&) {
    }

    std::vector<unsigned char> streamed;
    std::optional<GunzipReport> report;
    try {
        GzipUnpacker unpacker([&](std::span<const unsigned char> b) { streamed.insert(streamed.end(), b.begin(), b.end()); });
        for (std::size_t at = 0; at < input.size(); at += piece) {
            unpacker.Feed(input.subspan(at, std::min(piece, input.size() - at)));
        }
        report = unpacker.Finish();
    } catch (const GzipError&) {
    }

    // GunzipBuffer refuses trailing garbage that the streaming form only reports.
    const bool streamedOk = report && !report->trailingGarbage;
    if (streamedOk != whole.has_value()) {
        std::abort();
    }
    if (whole && (streamed != *whole || report->crcMismatch != wholeCrc || report->bytesOut != whole->size())) {
        std::abort();
    }
    return 0;
}

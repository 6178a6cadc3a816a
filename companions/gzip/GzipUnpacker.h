// Streaming gunzip: gzip data goes in chunk by chunk, the unpacked bytes come
// out through a sink as they are made, so a file never has to fit in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "Gunzip.h"
#include "GzipLimits.h"

namespace morvasket::gzip {

// What one run of the unpacker met, for the caller to report.
struct GunzipReport {
    std::uint64_t bytesOut = 0;    // everything handed to the sink
    unsigned members = 0;          // gzip members unpacked
    bool crcMismatch = false;      // a member's stored CRC-32 differs from its data
    bool passedThrough = false;    // data that is not gzip was copied unchanged
    bool trailingGarbage = false;  // bytes after the last member that are neither gzip nor zeros (dropped)
};

// Unpacks gzip data the way gzip does: member after member; after the last
// member, zero bytes are ignored and other bytes are trailing garbage. Every
// member's deflate stream and ISIZE must be right; a wrong CRC-32 is only
// reported. With `passThroughNonGzip` (gzip's -f with -c), data that does not
// start with the gzip magic, at the start or after a member, is copied to the
// sink unchanged. At most `maxBytesOut` bytes reach the sink, copied ones
// included: the piece that would go past them raises GzipTooLargeError
// instead. Errors are GzipError; the sink may already have had part of the
// data by then.
class GzipUnpacker {
public:
    using Sink = std::function<void(std::span<const unsigned char>)>;

    explicit GzipUnpacker(Sink sink, bool passThroughNonGzip = false,
                          std::uint64_t maxBytesOut = kMaxUnpackedBytes);
    ~GzipUnpacker();
    GzipUnpacker(const GzipUnpacker&) = delete;
    GzipUnpacker& operator=(const GzipUnpacker&) = delete;

    // Takes the next piece of input, of any size.
    void Feed(std::span<const unsigned char> chunk);

    // Ends the input. Throws GzipTruncatedError when it ended inside a member
    // or held nothing (without pass-through).
    GunzipReport Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace morvasket::gzip

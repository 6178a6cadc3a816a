// Unpacking gzip data the way the game's saves need it: the deflate stream and
// ISIZE are checked; a wrong CRC-32 (which every save the game writes carries)
// is reported, not treated as corruption.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace morvasket::gzip {

// Corrupt, truncated or inconsistent gzip data; the text says what was wrong.
class GzipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Data that ends inside a gzip member: cut short, or still being written.
class GzipTruncatedError : public GzipError {
public:
    GzipTruncatedError();
};

// Data that would unpack to more than the bound of GzipLimits.h (or the one
// an unpacker was given): refused, not damaged as far as anyone saw.
class GzipTooLargeError : public GzipError {
public:
    explicit GzipTooLargeError(std::uint64_t maxBytes);
};

// Unpacks a whole gzip file held in memory, every member of it; zero bytes
// after the last member are ignored. Throws GzipError when the data is not
// gzip, is corrupt or truncated, a member's ISIZE does not match, or other
// bytes follow the last member, or more than the bound would come out.
// `crcMismatch`, when given, tells whether a
// stored CRC-32 was wrong. GzipUnpacker.h has the streaming form.
std::vector<unsigned char> GunzipBuffer(std::span<const unsigned char> data, bool* crcMismatch = nullptr);

}  // namespace morvasket::gzip

// The stream the save scanner reads the unpacked save through: a 64-bit
// position that a seek may set beyond the end, served from a buffer of its own
// so the scan's many small reads cost memory work, not system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ReadOnlyFile.h"

namespace morvasket {

class SaveStream {
public:
    static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

    explicit SaveStream(ReadOnlyFile& file, std::size_t bufferSize = kDefaultBufferSize);

    std::uint64_t Size() const { return size_; }
    std::uint64_t Position() const { return position_; }
    void Seek(std::uint64_t position) { position_ = position; }

    // Up to `count` bytes from the position (at most the buffer size), viewed
    // in place until the next call, and the position advanced past them.
    // Fewer near the end; none at or past the end or when the file cannot be
    // read there, and then the position stays.
    std::span<const unsigned char> Fetch(std::size_t count);

private:
    ReadOnlyFile& file_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    std::vector<unsigned char> buffer_;
    std::uint64_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
};

// Longest window the scan reads at once.
inline constexpr std::size_t kWindowLength = 255;

// `ReadWindow`: up to 255 bytes from the position, the position advanced by
// their number, every 0x00 given as "0" so the window is one text without a
// zero byte. Empty at or past the end.
std::string ReadWindow(SaveStream& stream);
// The same window into `window`, whose storage a scan keeps from one window
// to the next: no allocation for each of its many windows.
void ReadWindow(SaveStream& stream, std::string& window);

// `ReadByte`: the byte at the position, the position advanced by one; 0 with
// the position unchanged when no byte can be read there.
unsigned char ReadByte(SaveStream& stream);

}  // namespace morvasket

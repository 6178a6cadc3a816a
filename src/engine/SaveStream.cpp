// The scanner's buffered stream and its two reads.
#include "engine/SaveStream.h"

#include <algorithm>

namespace morvasket {

// Serves small reads from one block of the file, refilled from the current position when a request
// is not wholly inside it. Both read helpers go through Fetch, which moves the position on by what
// it served. Seek leaves the buffer alone, so a jump within the block costs no read.
SaveStream::SaveStream(ReadOnlyFile& file, std::size_t bufferSize)
    : file_(file), size_(file.Size()), buffer_(std::max<std::size_t>(bufferSize, kWindowLength)) {}

std::span<const unsigned char> SaveStream::Fetch(std::size_t count) {
    if (position_ >= size_ || count == 0) {
        return {};
    }
    count = std::min(count, buffer_.size());
    // Clamped to the file's end, so the tail is served without a refill: with size 1000, position
    // 900 and count 255, this is 1000, not 1155.
    const std::uint64_t wantedEnd = position_ + std::min<std::uint64_t>(count, size_ - position_);
    const bool held = position_ >= bufferStart_ && wantedEnd <= bufferStart_ + bufferLength_;
    if (!held) {
        // Refill from the position on, so a scan that moves forward reads each
        // part of the file from the system about once.
        bufferStart_ = position_;
        bufferLength_ = file_.ReadAt(position_, buffer_.data(), buffer_.size());
    }
    const auto offset = static_cast<std::size_t>(position_ - bufferStart_);
    const std::size_t available = bufferLength_ > offset ? bufferLength_ - offset : 0;
    const std::size_t served = static_cast<std::size_t>(std::min<std::uint64_t>(
        {count, available, size_ - position_}));
    position_ += served;
    return {buffer_.data() + offset, served};
}

std::string ReadWindow(SaveStream& stream) {
    std::string window;
    ReadWindow(stream, window);
    return window;
}

void ReadWindow(SaveStream& stream, std::string& window) {
    const auto bytes = stream.Fetch(kWindowLength);
    window.resize(bytes.size());
    std::transform(bytes.begin(), bytes.end(), window.begin(),
                   [](unsigned char b) { return b == 0 ? '0' : static_cast<char>(b); });
}

unsigned char ReadByte(SaveStream& stream) {
    const auto bytes = stream.Fetch(1);
    // A zero byte in the file also gives 0; only the position tells the two apart.
    return bytes.empty() ? 0 : bytes[0];
}

}  // namespace morvasket

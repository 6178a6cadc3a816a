// The message of an unpack refused for its size, the same from every unpacker.
#include "engine/SaveUnpacker.h"

#include <cstdint>

#include "gzip/GzipLimits.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

// The bound as the companion words it, in whole MiB where it is some.
std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    return bytes >= kMiB && bytes % kMiB == 0 ? FormatText(TextId::SizeMiB, {std::to_string(bytes / kMiB)})
                                              : FormatText(TextId::SizeBytes, {std::to_string(bytes)});
}

}  // namespace

CaptureError UnpackedTooLargeError(const std::string& packedPath) {
    return CaptureError(FormatText(TextId::UnpackedTooLarge, {packedPath, SizeText(gzip::kMaxUnpackedBytes)}));
}

}  // namespace morvasket

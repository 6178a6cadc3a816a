// The most the gzip companion unpacks from one file, and the exit status by
// which it refuses more. The unpack script passes that status on as its own,
// and so the program learns why no "temp.gm" came.
#pragma once

#include <cstdint>
#include <string>

namespace morvasket::gzip {

// 256 MiB. The largest real save unpacks to 4.35 MB, and the largest maps
// the game has make saves of a few times that; sixty times the largest real
// save leaves room for any of them and for mods. A damaged file, or another
// file put in the save's place, can unpack to any size: a few hundred bytes
// of gzip give many megabytes of zeros. Without a bound it would fill the disk.
inline constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{256} << 20;

// The companion's exit status for data refused because it would unpack to
// more than the bound. gzip's own are 0, 1 and 2; a crash gives a negative one.
inline constexpr int kTooLargeExitStatus = 3;

// A size for messages: whole mebibytes as "256 MiB", any other as "1000 bytes".
inline std::string ByteCountText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    return bytes >= kMiB && bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                                              : std::to_string(bytes) + " bytes";
}

}  // namespace morvasket::gzip

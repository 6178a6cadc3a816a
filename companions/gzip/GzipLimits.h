// The most the gzip companion unpacks from one file, and the exit statuses by
// which it tells why it failed. The unpack script passes them on as its own,
// beside a few of its own, and so the program learns why no "temp.gm" came.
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

// gzip's status for an error: here, data that is damaged or cut short (or a
// command line it does not take, which the script never gives).
inline constexpr int kDataErrorExitStatus = 1;
// An input that cannot be opened or read.
inline constexpr int kReadErrorExitStatus = 4;
// Standard output that cannot take the data: most often a full disk.
inline constexpr int kWriteErrorExitStatus = 5;

// The unpack script's own statuses, for what goes wrong around the companion:
// no "gzip.exe" beside it; its scratch file "temp.gzp" cannot be cleared or
// made; "temp.gzp" cannot become "temp.gm" while another program holds it.
inline constexpr int kScriptNoCompanionStatus = 10;
inline constexpr int kScriptNoScratchStatus = 11;
inline constexpr int kScriptNotRenamedStatus = 12;
// About how long the script tries that rename before it gives up.
inline constexpr unsigned kScriptRenameSeconds = 5;

// A size for messages: whole mebibytes as "256 MiB", any other as "1000 bytes".
inline std::string ByteCountText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    return bytes >= kMiB && bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                                              : std::to_string(bytes) + " bytes";
}

}  // namespace morvasket::gzip

// The check inflates with the gzip companion's own unpacker, so the two never
// disagree on what a whole save is.
#include "engine/SaveStreamCheck.h"

#include <vector>

#include "gzip/GzipUnpacker.h"

namespace morvasket {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

SaveStreamState CheckSaveStream(ReadOnlyFile& file) {
    gzip::GzipUnpacker unpacker([](std::span<const unsigned char>) {});
    std::vector<unsigned char> chunk(kReadChunk);
    try {
        for (std::uint64_t offset = 0; offset < file.Size();) {
            const std::size_t read = file.ReadAt(offset, chunk.data(), chunk.size());
            if (read == 0) {
                // The file is shorter than it was when opened, or cannot be
                // read just now: the writer is at work on it.
                return SaveStreamState::Short;
            }
            unpacker.Feed({chunk.data(), read});
            offset += read;
        }
        unpacker.Finish();
    } catch (const gzip::GzipTruncatedError&) {
        return SaveStreamState::Short;
    } catch (const gzip::GzipTooLargeError&) {
        return SaveStreamState::Whole;
    } catch (const gzip::GzipError&) {
        return SaveStreamState::NoGzip;
    }
    return SaveStreamState::Whole;
}

}  // namespace morvasket

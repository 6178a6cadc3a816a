// A save the game could never finish: a real save whose first deflate block
// has the reserved block type, so inflate stops at its first byte with
// "invalid block type". Unlike a save cut short, which the capture waits for
// as one the game may still be writing, no wait mends it: it is taken at
// once, and the unpack fails on it.
#pragma once

namespace morvasket::testing {

// `save` is a whole gzip member of the game's (header of 10 bytes, no name).
template <typename Bytes>
Bytes Damaged(Bytes save) {
    // The low three bits of the first deflate byte: the last-block bit and
    // the block type, 11 being reserved.
    save[10] = static_cast<typename Bytes::value_type>(0x07);
    return save;
}

}  // namespace morvasket::testing

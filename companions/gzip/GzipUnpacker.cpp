// The streaming gunzip on zlib. zlib parses the gzip header and the deflate
// data; its own trailer check is switched off, because it would stop at the
// wrong CRC-32 that every save of the game carries before it looked at ISIZE.
// The CRC-32 and the length are compared here instead.
#include "GzipUnpacker.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <new>
#include <string>
#include <vector>

namespace morvasket::gzip {
namespace {

constexpr unsigned char kMagic0 = 0x1f;
constexpr unsigned char kMagic1 = 0x8b;
constexpr std::size_t kOutputChunk = 64 * 1024;

std::uint32_t LittleEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string ZlibText(const z_stream& z, int rc) {
    if (z.msg != nullptr) {
        return z.msg;
    }
    return "zlib error " + std::to_string(rc);
}

}  // namespace

struct GzipUnpacker::Impl {
    enum class State { Magic, Member, PassThrough, Trailing };

    Sink sink;
    bool passThroughNonGzip;
    std::uint64_t maxBytesOut;
    State state = State::Magic;
    GunzipReport report;

    // The first bytes of what may be the next member, until both magic bytes are in.
    std::array<unsigned char, 2> magic{};
    std::size_t magicHeld = 0;

    z_stream z{};
    bool zlibReady = false;
    std::vector<unsigned char> output = std::vector<unsigned char>(kOutputChunk);

    // The running check of the member being unpacked, and its last 8 input
    // bytes: when zlib reports the stream's end, those are the trailer.
    std::uint32_t crc = 0;
    std::uint64_t memberBytes = 0;
    std::array<unsigned char, 8> lastInput{};

    Impl(Sink s, bool passThrough, std::uint64_t maxBytes)
        : sink(std::move(s)), passThroughNonGzip(passThrough), maxBytesOut(maxBytes) {}

    ~Impl() {
        if (zlibReady) {
            inflateEnd(&z);
        }
    }

    // Refused before the sink sees the piece that goes past the bound, so
    // what it has is never more than the bound.
    void Emit(std::span<const unsigned char> bytes) {
        if (bytes.size() > maxBytesOut - report.bytesOut) {
            throw GzipTooLargeError(maxBytesOut);
        }
        if (!bytes.empty()) {
            report.bytesOut += bytes.size();
            sink(bytes);
        }
    }

    void StartMember() {
        const int rc = zlibReady ? inflateReset(&z) : inflateInit2(&z, 15 + 16);
        if (rc == Z_MEM_ERROR) {
            throw std::bad_alloc();
        }
        if (rc != Z_OK) {
            throw GzipError("cannot start zlib: " + ZlibText(z, rc));
        }
        zlibReady = true;
        inflateValidate(&z, 0);
        crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
        memberBytes = 0;
        state = State::Member;
    }

    void RememberInput(std::span<const unsigned char> consumed) {
        if (consumed.size() >= lastInput.size()) {
            std::copy(consumed.end() - lastInput.size(), consumed.end(), lastInput.begin());
        } else {
            std::shift_left(lastInput.begin(), lastInput.end(), static_cast<std::ptrdiff_t>(consumed.size()));
            std::copy(consumed.begin(), consumed.end(), lastInput.end() - consumed.size());
        }
    }

    void EndMember() {
        const std::uint32_t storedCrc = LittleEndian32(lastInput.data());
        const std::uint32_t storedSize = LittleEndian32(lastInput.data() + 4);
        const auto actualSize = static_cast<std::uint32_t>(memberBytes & 0xffffffffu);
        if (storedSize != actualSize) {
            throw GzipError("wrong length: the trailer gives " + std::to_string(storedSize) +
                            " bytes (modulo 2^32), the data holds " + std::to_string(memberBytes));
        }
        if (storedCrc != crc) {
            report.crcMismatch = true;
        }
        ++report.members;
        state = State::Magic;
        magicHeld = 0;
    }

    // Inflates what it can of `in`; returns how many bytes it used. Stops at
    // the end of the member, leaving what follows to the caller.
    std::size_t Inflate(std::span<const unsigned char> in) {
        const std::size_t offered = std::min<std::size_t>(in.size(), UINT_MAX);
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(offered);
        int rc = Z_OK;
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            rc = inflate(&z, Z_NO_FLUSH);
            const std::size_t produced = output.size() - z.avail_out;
            if (produced > 0) {
                crc = static_cast<std::uint32_t>(crc32(crc, output.data(), static_cast<uInt>(produced)));
                memberBytes += produced;
                Emit({output.data(), produced});
            }
            if (rc == Z_MEM_ERROR) {
                throw std::bad_alloc();
            }
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                throw GzipError("invalid compressed data: " + ZlibText(z, rc));
            }
        } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
        const std::size_t used = offered - z.avail_in;
        RememberInput(in.first(used));
        if (rc == Z_STREAM_END) {
            EndMember();
        }
        return used;
    }

    // Data that does not start with the gzip magic: at the start it is either
    // copied (pass-through) or not gzip at all; after a member it is copied,
    // or ignored as zeros or trailing garbage.
    void NotGzip(std::span<const unsigned char> bytes) {
        if (passThroughNonGzip) {
            report.passedThrough = true;
            state = State::PassThrough;
            Emit(bytes);
            return;
        }
        if (report.members == 0) {
            throw GzipError("not in gzip format");
        }
        state = State::Trailing;
        NoteTrailing(bytes);
    }

    void NoteTrailing(std::span<const unsigned char> bytes) {
        if (std::any_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b != 0; })) {
            report.trailingGarbage = true;
        }
    }

    std::size_t TakeMagic(std::span<const unsigned char> in) {
        const std::size_t taken = std::min(in.size(), magic.size() - magicHeld);
        std::copy_n(in.begin(), taken, magic.begin() + static_cast<std::ptrdiff_t>(magicHeld));
        magicHeld += taken;
        if (magicHeld == magic.size()) {
            if (magic[0] == kMagic0 && magic[1] == kMagic1) {
                StartMember();
                // Two bytes of a header cannot end a member, so zlib takes both.
                Inflate(magic);
            } else {
                NotGzip(magic);
            }
        }
        return taken;
    }

    void Feed(std::span<const unsigned char> chunk) {
        while (!chunk.empty()) {
            std::size_t used = chunk.size();
            switch (state) {
                case State::Magic:
                    used = TakeMagic(chunk);
                    break;
                case State::Member:
                    used = Inflate(chunk);
                    if (used == 0 && state == State::Member) {
                        throw GzipError("invalid compressed data: zlib took no input");
                    }
                    break;
                case State::PassThrough:
                    Emit(chunk);
                    break;
                case State::Trailing:
                    NoteTrailing(chunk);
                    break;
            }
            chunk = chunk.subspan(used);
        }
    }

    GunzipReport Finish() {
        if (state == State::Member) {
            throw GzipTruncatedError();
        }
        if (state == State::Magic) {
            const std::span<const unsigned char> held(magic.data(), magicHeld);
            if (magicHeld == 1 && magic[0] == kMagic0 && !passThroughNonGzip) {
                // The start of a member that never came.
                throw GzipTruncatedError();
            }
            if (magicHeld == 0 && report.members == 0 && !passThroughNonGzip) {
                throw GzipTruncatedError();
            }
            if (magicHeld > 0) {
                NotGzip(held);
            }
        }
        return report;
    }
};

GzipTruncatedError::GzipTruncatedError() : GzipError("unexpected end of file") {}

GzipTooLargeError::GzipTooLargeError(std::uint64_t maxBytes)
    : GzipError("refused: the data unpacks to more than " + ByteCountText(maxBytes) +
                ", more than any save of the game holds") {}

GzipUnpacker::GzipUnpacker(Sink sink, bool passThroughNonGzip, std::uint64_t maxBytesOut)
    : impl_(std::make_unique<Impl>(std::move(sink), passThroughNonGzip, maxBytesOut)) {}

GzipUnpacker::~GzipUnpacker() = default;

void GzipUnpacker::Feed(std::span<const unsigned char> chunk) { impl_->Feed(chunk); }

GunzipReport GzipUnpacker::Finish() { return impl_->Finish(); }

}  // namespace morvasket::gzip

// Reads "temp.gz" in large pieces through the streaming gunzip and writes the
// data to "temp.gzp", created exclusively and locked while it is written.
#include "platform/posix/InProcessUnpacker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "engine/CaptureLimits.h"
#include "engine/WorkFiles.h"
#include "gzip/GzipUnpacker.h"
#include "platform/Errors.h"
#include "platform/posix/PosixErrors.h"
#include "platform/posix/UniqueFd.h"
#include "texts/Texts.h"

namespace morvasket::posix {
namespace {

constexpr std::size_t kReadPiece = 256 * 1024;

// One step of the unpack that failed; the text names the step and the cause.
class UnpackFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(TextId what, const std::string& path) {
    throw UnpackFailure(FormatText(what, {path, SystemErrorText(errno)}));
}

void WriteAll(int fd, const unsigned char* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(TextId::WatchUnpackWriteFailed, path);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Removes the scratch file on every way out but the one that renamed it.
class ScratchGuard {
public:
    explicit ScratchGuard(std::string path) : path_(std::move(path)) {}
    ~ScratchGuard() {
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    ScratchGuard(const ScratchGuard&) = delete;
    ScratchGuard& operator=(const ScratchGuard&) = delete;
    void Keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

void UnpackInto(const std::string& packed, const std::string& scratch, const std::string& unpacked) {
    const UniqueFd in(::open(packed.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in) {
        Fail(TextId::WatchUnpackOpenFailed, packed);
    }
    // A scratch file left by anyone is no part of this unpack.
    if (::unlink(scratch.c_str()) != 0 && errno != ENOENT) {
        Fail(TextId::WatchUnpackDeleteFailed, scratch);
    }
    const UniqueFd out(::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!out) {
        Fail(TextId::WatchUnpackCreateFailed, scratch);
    }
    ScratchGuard guard(scratch);
    ::flock(out.get(), LOCK_EX | LOCK_NB);

    gzip::GzipUnpacker unpacker(
        [&](std::span<const unsigned char> bytes) { WriteAll(out.get(), bytes.data(), bytes.size(), scratch); },
        true);
    std::vector<unsigned char> buffer(kReadPiece);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(TextId::WatchUnpackReadFailed, packed);
        }
        if (got == 0) {
            break;
        }
        unpacker.Feed({buffer.data(), static_cast<std::size_t>(got)});
    }
    const gzip::GunzipReport report = unpacker.Finish();
    // The script takes gzip's warning status for trailing garbage as a failure.
    if (report.trailingGarbage) {
        throw UnpackFailure(FormatText(TextId::WatchUnpackTrailingGarbage, {packed}));
    }
    if (!FlushFile(out.get())) {
        Fail(TextId::WatchUnpackWriteFailed, scratch);
    }
    if (::rename(scratch.c_str(), unpacked.c_str()) != 0) {
        throw UnpackFailure(FormatText(TextId::WatchUnpackRenameFailed, {scratch, unpacked, SystemErrorText(errno)}));
    }
    guard.Keep();
}

}  // namespace

void InProcessUnpacker::Unpack(const std::string& saveFolder) {
    const std::string packed = saveFolder + kPackedWorkName;
    try {
        UnpackInto(packed, saveFolder + kScratchWorkName, saveFolder + kUnpackedWorkName);
    } catch (const UnpackFailure& failure) {
        if (report_) {
            report_(failure.what());
        }
    } catch (const gzip::GzipTooLargeError&) {
        // The capture's own error, as the Windows program gives it: the scan
        // would only find no "temp.gm", and say nothing of why.
        throw UnpackedTooLargeError(packed);
    } catch (const gzip::GzipError& error) {
        if (report_) {
            report_(FormatText(TextId::WatchUnpackFailed, {packed, error.what()}));
        }
    }
}

}  // namespace morvasket::posix

// Reads "temp.gz" in large pieces through the streaming gunzip and writes the
// data to "temp.gzp", created exclusively with the save's own permissions and
// locked while it is written. Every failure is the capture's error, with its
// cause; "temp.gz" is never changed, so the save stays there.
#include "watch/InProcessUnpacker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/WorkFiles.h"
#include "gzip/GzipUnpacker.h"
#include "platform/Errors.h"
#include "platform/posix/PosixErrors.h"
#include "platform/posix/UniqueFd.h"
#include "texts/Texts.h"

namespace morvasket::watch {
namespace {

constexpr std::size_t kReadPiece = 256 * 1024;

struct WorkPaths {
    std::string packed;
    std::string scratch;
    std::string unpacked;
};

[[noreturn]] void Fail(TextId message, std::initializer_list<std::string_view> places) {
    throw CaptureError(FormatText(message, places));
}

void WriteAll(int fd, const unsigned char* data, std::size_t size, const WorkPaths& paths) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(TextId::UnpackCannotWrite, {paths.packed, paths.scratch, posix::SystemErrorText(errno)});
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

void UnpackInto(const WorkPaths& paths) {
    // A link is not followed: the unpack would copy whatever file it points
    // to into the save's folder. That "temp.gz" cannot be opened at all is
    // said as it is, for then the save may not be there either.
    const posix::UniqueFd in(::open(paths.packed.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!in) {
        throw FileOpenError(paths.packed, posix::SystemErrorText(errno));
    }
    struct stat source {};
    if (::fstat(in.get(), &source) != 0) {
        Fail(TextId::UnpackCannotRead, {paths.packed, posix::SystemErrorText(errno)});
    }
    if (!S_ISREG(source.st_mode)) {
        throw FileOpenError(paths.packed, Text(TextId::WatchCauseNotRegularFile));
    }
    // A scratch file left by anyone is no part of this unpack.
    if (::unlink(paths.scratch.c_str()) != 0 && errno != ENOENT) {
        Fail(TextId::UnpackCannotMakeScratch, {paths.packed, paths.scratch, posix::SystemErrorText(errno)});
    }
    // With "--unpack" this file becomes the stored save: it may be read by
    // whoever may read the save, and by no one else.
    const posix::UniqueFd out(::open(paths.scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              source.st_mode & 0666));
    if (!out) {
        Fail(TextId::UnpackCannotMakeScratch, {paths.packed, paths.scratch, posix::SystemErrorText(errno)});
    }
    ScratchGuard guard(paths.scratch);
    ::flock(out.get(), LOCK_EX | LOCK_NB);

    gzip::GzipUnpacker unpacker(
        [&](std::span<const unsigned char> bytes) { WriteAll(out.get(), bytes.data(), bytes.size(), paths); },
        true);
    std::vector<unsigned char> buffer(kReadPiece);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(TextId::UnpackCannotRead, {paths.packed, posix::SystemErrorText(errno)});
        }
        if (got == 0) {
            break;
        }
        unpacker.Feed({buffer.data(), static_cast<std::size_t>(got)});
    }
    // Data after the last member is copied through, as the companion does
    // with -f: the unpack ends whole or with an error, never with a warning.
    unpacker.Finish();
    if (!posix::FlushFile(out.get())) {
        Fail(TextId::UnpackCannotWrite, {paths.packed, paths.scratch, posix::SystemErrorText(errno)});
    }
    if (::rename(paths.scratch.c_str(), paths.unpacked.c_str()) != 0) {
        Fail(TextId::UnpackCannotRename, {paths.packed, paths.scratch, paths.unpacked, posix::SystemErrorText(errno)});
    }
    guard.Keep();
}

}  // namespace

void InProcessUnpacker::Unpack(const std::string& saveFolder) {
    const WorkPaths paths{saveFolder + kPackedWorkName, saveFolder + kScratchWorkName, saveFolder + kUnpackedWorkName};
    try {
        UnpackInto(paths);
    } catch (const gzip::GzipTooLargeError&) {
        // The capture's own error, as the Windows program gives it.
        throw UnpackedTooLargeError(paths.packed);
    } catch (const gzip::GzipError& error) {
        throw CaptureError(FormatText(TextId::UnpackDataDamaged, {paths.packed, error.what()}));
    }
}

}  // namespace morvasket::watch

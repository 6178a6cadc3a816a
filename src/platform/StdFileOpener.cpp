// The portable file opener over std::FILE, with 64-bit offsets.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Errors.h"
#include "platform/ReadOnlyFile.h"

namespace morvasket {
namespace {

class StdReadOnlyFile final : public ReadOnlyFile {
public:
    StdReadOnlyFile(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
    ~StdReadOnlyFile() override { std::fclose(file_); }
    StdReadOnlyFile(const StdReadOnlyFile&) = delete;
    StdReadOnlyFile& operator=(const StdReadOnlyFile&) = delete;

    std::uint64_t Size() const override { return size_; }

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (offset >= size_ || count == 0) {
            return 0;
        }
        if (!Seek(offset)) {
            return 0;
        }
        const auto read = std::fread(buffer, 1, count, file_);
        if (read < count) {
            std::clearerr(file_);
        }
        return read;
    }

private:
    bool Seek(std::uint64_t offset) {
#if defined(_WIN32)
        return _fseeki64(file_, static_cast<long long>(offset), SEEK_SET) == 0;
#else
        return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
    }

    std::FILE* file_;
    std::uint64_t size_;
};

std::uint64_t SizeOf(std::FILE* file) {
#if defined(_WIN32)
    if (_fseeki64(file, 0, SEEK_END) != 0) return 0;
    const auto size = _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return 0;
    const auto size = ftello(file);
#endif
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

// The standard library has no say in sharing: both opens are one.
std::unique_ptr<ReadOnlyFile> StdFileOpener::OpenShared(const std::string& path) { return OpenExclusive(path); }

std::unique_ptr<ReadOnlyFile> StdFileOpener::OpenExclusive(const std::string& path) {
    // A folder opens as a stream of unreadable data with an absurd size on
    // some systems; it is no file to read.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        throw FileOpenError(path, std::strerror(EISDIR));
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw FileOpenError(path, std::strerror(errno));
    }
    return std::make_unique<StdReadOnlyFile>(file, SizeOf(file));
}

}  // namespace morvasket

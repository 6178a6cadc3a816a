// The file reader over CreateFileA and ReadFile with 64-bit offsets, exclusive or sharing all.
#include "platform/win32/Win32FileOpener.h"

#include <windows.h>

#include "platform/Errors.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/UniqueHandle.h"

namespace morvasket::win32 {
namespace {

// Owns the handle until it is destroyed, and with it the share mode of the open stays in force
// against other processes.
class Win32ReadOnlyFile final : public ReadOnlyFile {
public:
    Win32ReadOnlyFile(UniqueFile file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

    std::uint64_t Size() const override { return size_; }

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        // Checked against the size taken at the open: in a file of 100 bytes, offset 100 gives 0,
        // while 40 bytes asked at offset 90 go on to ReadFile, which gives the 10 that are left.
        if (offset >= size_ || count == 0) {
            return 0;
        }
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(offset);
        if (!::SetFilePointerEx(file_.get(), position, nullptr, FILE_BEGIN)) {
            return 0;
        }
        // ReadFile takes its count as a DWORD, so a 64-bit count is capped, not truncated:
        // 0x100000000 would otherwise become 0. The result can therefore be less than `count`.
        const DWORD wanted = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(count);
        DWORD read = 0;
        if (!::ReadFile(file_.get(), buffer, wanted, &read, nullptr)) {
            return 0;
        }
        return read;
    }

private:
    UniqueFile file_;
    std::uint64_t size_;
};

std::unique_ptr<ReadOnlyFile> Open(const std::string& path, DWORD shareMode) {
    UniqueFile file(
        ::CreateFileA(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // Taken before any other call can replace the thread's last error.
        const DWORD code = ::GetLastError();
        // Another process has the file open so that this open is refused
        // (without sharing, whenever anyone else holds it); it may let go soon.
        const bool inUse = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
        throw FileOpenError(path, SystemErrorText(code), inUse);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        throw FileOpenError(path, SystemErrorText(::GetLastError()));
    }
    return std::make_unique<Win32ReadOnlyFile>(std::move(file), static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace

std::unique_ptr<ReadOnlyFile> Win32FileOpener::OpenExclusive(const std::string& path) { return Open(path, 0); }

// Others may write meanwhile, but Size() keeps the length found at the open, and ReadAt gives 0
// for offsets from there on.
std::unique_ptr<ReadOnlyFile> Win32FileOpener::OpenShared(const std::string& path) {
    return Open(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

}  // namespace morvasket::win32

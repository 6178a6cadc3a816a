// Reading one file: either one that the program holds for itself, opened for
// reading only and shared with nobody while it is open, or one it only looks
// at, sharing everything; closed when the owner goes away. The Win32 layer
// sets the sharing; the portable form serves native tests and tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace morvasket {

class ReadOnlyFile {
public:
    virtual ~ReadOnlyFile() = default;  // closes the file

    // Size of the data in bytes, as it stood when the file was opened.
    virtual std::uint64_t Size() const = 0;

    // Reads up to `count` bytes from `offset` into `buffer` and gives how many
    // were read: fewer near the end, none at or past the end or when the read fails.
    virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;
};

class FileOpener {
public:
    virtual ~FileOpener() = default;
    // Opens `path` for reading, shared with nobody. Throws FileOpenError with
    // the full path and the system's text for the cause when it cannot, marked
    // as in use when another process holds the file open.
    virtual std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) = 0;

    // Opens `path` for reading while sharing reading, writing and deleting
    // with every other process: a look at a save the game may be writing,
    // which must never stand in the way of the game's next write. The file is
    // held only as long as the owner lives. Throws FileOpenError as
    // OpenExclusive does, marked as in use when another process shares no
    // reading of it.
    virtual std::unique_ptr<ReadOnlyFile> OpenShared(const std::string& path) = 0;
};

// Opens files with the C++ standard library. No sharing control: for native
// tests and tools, where no other process competes for the file.
class StdFileOpener final : public FileOpener {
public:
    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override;
    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string& path) override;
};

}  // namespace morvasket

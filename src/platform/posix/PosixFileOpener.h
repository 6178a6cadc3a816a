// The file reader on Linux: the file opened for reading, refused when it is a
// symbolic link or not a regular file, and for the exclusive open locked for
// this process alone (an advisory lock: it keeps out every other process that
// asks for the lock, such as a second watcher, not a program that reads
// without asking).
#pragma once

#include "platform/ReadOnlyFile.h"

namespace morvasket::posix {

class PosixFileOpener final : public FileOpener {
public:
    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override;
    // The same open without the lock: Linux has no sharing modes, so nothing
    // this look does can stand in another process's way.
    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string& path) override;
};

}  // namespace morvasket::posix

// The exclusive file reader on Linux: the file opened for reading, refused
// when it is a symbolic link or not a regular file, and locked for this
// process alone (an advisory lock: it keeps out every other process that asks
// for the lock, such as a second watcher, not a program that reads without
// asking).
#pragma once

#include "platform/ReadOnlyFile.h"

namespace morvasket::posix {

class PosixFileOpener final : public FileOpener {
public:
    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override;
};

}  // namespace morvasket::posix

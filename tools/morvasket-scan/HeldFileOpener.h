// Files the scan tool already holds, handed to the scanner in place of opening
// the path again: the open save itself, or its data unpacked in memory.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/ReadOnlyFile.h"

namespace morvasket::scantool {

// Unpacked data held in memory, read like a file.
class MemoryFile final : public ReadOnlyFile {
public:
    explicit MemoryFile(std::vector<unsigned char> data) : data_(std::move(data)) {}

    std::uint64_t Size() const override { return data_.size(); }

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (offset >= data_.size()) {
            return 0;
        }
        const auto start = static_cast<std::size_t>(offset);
        const std::size_t n = std::min(count, data_.size() - start);
        std::memcpy(buffer, data_.data() + start, n);
        return n;
    }

private:
    std::vector<unsigned char> data_;
};

// Gives the one file it holds to the first open, whatever the path.
class HeldFileOpener final : public FileOpener {
public:
    explicit HeldFileOpener(std::unique_ptr<ReadOnlyFile> file) : file_(std::move(file)) {}

    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string&) override {
        if (!file_) {
            throw std::logic_error("the held file was handed out already");
        }
        return std::move(file_);
    }
    // The tool only scans: it never looks at a file that another program writes.
    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string&) override {
        throw std::logic_error("the scan tool only scans the file it holds");
    }

private:
    std::unique_ptr<ReadOnlyFile> file_;
};

}  // namespace morvasket::scantool

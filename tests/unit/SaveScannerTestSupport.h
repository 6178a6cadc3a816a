// Test data for the save scanner: unpacked saves built from marker patches,
// a fake file that serves any size (zeros plus patches, no real data) and
// counts its reads, and a temp folder for real files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ReadOnlyFile.h"

namespace morvasket::testing {

using Bytes = std::vector<unsigned char>;

// Bytes to place at offsets of otherwise zero data.
class SaveLayout {
public:
    SaveLayout& Put(std::uint64_t offset, Bytes bytes) {
        patches_[offset] = std::move(bytes);
        return *this;
    }
    // "CK@" at `offset`, the player byte 54 bytes after it.
    SaveLayout& PlayerMarker(std::uint64_t offset, unsigned char player) {
        Put(offset, {'C', 'K', '@'});
        return Put(offset + 54, {player});
    }
    // "@" and 156 bytes 0xFF, without its date bytes.
    SaveLayout& DateMarkerOnly(std::uint64_t offset) {
        Bytes marker(157, 0xFF);
        marker[0] = '@';
        return Put(offset, std::move(marker));
    }
    // The marker with its date bytes at +168, +170 and +172.
    SaveLayout& DateMarker(std::uint64_t offset, unsigned char at168, unsigned char at170, unsigned char at172) {
        DateMarkerOnly(offset);
        Put(offset + 168, {at168});
        Put(offset + 170, {at170});
        return Put(offset + 172, {at172});
    }
    // The end of a hero table as the game writes it: `run` bytes 0xFE ending
    // at `tableEnd`, then 00 08, 9 bytes, then day, week and month as 16-bit
    // little-endian values.
    SaveLayout& HeroTable(std::uint64_t tableEnd, unsigned day, unsigned week, unsigned month, std::size_t run = 20) {
        Put(tableEnd - run, Bytes(run, 0xFE));
        Put(tableEnd, {0x00, 0x08, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99});
        return Put(tableEnd + 11, {Lo(day), Hi(day), Lo(week), Hi(week), Lo(month), Hi(month)});
    }

    // A save's header: "H3SVG", three zero bytes, the major version as a
    // 32-bit little-endian value, minor version 0.
    SaveLayout& Header(std::uint32_t major) {
        return Put(0, {'H', '3', 'S', 'V', 'G', 0, 0, 0, Lo(major), Hi(major), Lo(major >> 16), Hi(major >> 16), 0, 0,
                       0, 0});
    }
    // The end of a hero table of the older format: one owner byte for each of
    // its 128 heroes (all 0xFF unless given) ending at `tableEnd`, then 00 08,
    // 9 bytes, then day, week and month as 16-bit little-endian values.
    SaveLayout& OwnerTable(std::uint64_t tableEnd, unsigned day, unsigned week, unsigned month,
                           Bytes owners = Bytes(128, 0xFF)) {
        const std::uint64_t first = tableEnd - owners.size();
        Put(first, std::move(owners));
        Put(tableEnd, {0x00, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00});
        return Put(tableEnd + 11, {Lo(day), Hi(day), Lo(week), Hi(week), Lo(month), Hi(month)});
    }

    const std::map<std::uint64_t, Bytes>& Patches() const { return patches_; }

    // The smallest length that holds every byte placed.
    std::uint64_t End() const {
        std::uint64_t end = 0;
        for (const auto& [offset, bytes] : patches_) {
            end = std::max<std::uint64_t>(end, offset + bytes.size());
        }
        return end;
    }

    Bytes Build(std::uint64_t length) const {
        Bytes data(length, 0);
        Fill(0, data.data(), data.size());
        return data;
    }

    // Copies the placed bytes that fall into [offset, offset + count).
    void Fill(std::uint64_t offset, unsigned char* out, std::size_t count) const {
        const std::uint64_t end = offset + count;
        for (const auto& [at, bytes] : patches_) {
            const std::uint64_t from = std::max(at, offset);
            const std::uint64_t to = std::min<std::uint64_t>(at + bytes.size(), end);
            if (from < to) {
                std::memcpy(out + (from - offset), bytes.data() + (from - at), static_cast<std::size_t>(to - from));
            }
        }
    }

private:
    static unsigned char Lo(unsigned v) { return static_cast<unsigned char>(v & 0xFF); }
    static unsigned char Hi(unsigned v) { return static_cast<unsigned char>((v >> 8) & 0xFF); }

    std::map<std::uint64_t, Bytes> patches_;
};

// A file of any size that holds zeros except the layout's bytes. Reads at or
// after `failFrom` fail. Counts reads and tells when it is closed.
class SparseFile final : public ReadOnlyFile {
public:
    struct Record {
        int reads = 0;
        bool closed = false;
    };

    SparseFile(std::uint64_t size, SaveLayout layout, std::shared_ptr<Record> record = std::make_shared<Record>(),
               std::uint64_t failFrom = UINT64_MAX)
        : size_(size), layout_(std::move(layout)), record_(std::move(record)), failFrom_(failFrom) {}
    ~SparseFile() override { record_->closed = true; }

    std::uint64_t Size() const override { return size_; }

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        ++record_->reads;
        if (offset >= size_ || offset >= failFrom_) {
            return 0;
        }
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
        auto* out = static_cast<unsigned char*>(buffer);
        std::memset(out, 0, n);
        layout_.Fill(offset, out, n);
        return n;
    }

private:
    std::uint64_t size_;
    SaveLayout layout_;
    std::shared_ptr<Record> record_;
    std::uint64_t failFrom_;
};

// Hands out one sparse file for any path and notes the paths asked for.
class SparseOpener final : public FileOpener {
public:
    SparseOpener(std::uint64_t size, SaveLayout layout, std::uint64_t failFrom = UINT64_MAX)
        : size_(size), layout_(std::move(layout)), failFrom_(failFrom) {}

    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override {
        opened.push_back(path);
        return std::make_unique<SparseFile>(size_, layout_, record, failFrom_);
    }
    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string&) override {
        throw std::logic_error("the scan opens its file for itself alone");
    }

    std::shared_ptr<SparseFile::Record> record = std::make_shared<SparseFile::Record>();
    std::vector<std::string> opened;

private:
    std::uint64_t size_;
    SaveLayout layout_;
    std::uint64_t failFrom_;
};

// A folder of its own under the system's temp folder, removed with its contents.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("morvasket-scan-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }

    std::string Write(const std::string& name, const Bytes& data) const {
        const auto path = File(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return path;
    }

private:
    std::filesystem::path path_;
};

}  // namespace morvasket::testing

// Helpers of the gzip companion's tests, native and under Wine: the real saves
// as their README lists them, files as bytes, gzip data packed by zlib.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include "win32/WinePaths.h"
#endif

namespace morvasket::gzip::testing {

using Bytes = std::vector<unsigned char>;

// Under Wine the build's Unix path is reached through the Z: drive.
inline std::filesystem::path RealSavesFolder() {
#ifdef _WIN32
    return std::filesystem::path(morvasket::testing::WindowsPath(MORVASKET_FIXTURES_DIR)) / "real-saves";
#else
    return std::filesystem::path(MORVASKET_FIXTURES_DIR) / "real-saves";
#endif
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, std::span<const unsigned char> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One row of the real saves' README table.
struct RealSave {
    std::string file;
    std::size_t packedBytes = 0;
    std::size_t unpackedBytes = 0;
    std::string startsWith;
};

// Test names and messages show the save by its file name.
inline void PrintTo(const RealSave& save, std::ostream* os) { *os << save.file; }

// Every save the README's table lists: "| file | bytes | unpacked bytes | starts with | ... |".
inline std::vector<RealSave> ListedRealSaves() {
    std::ifstream readme(RealSavesFolder() / "README.md");
    std::vector<RealSave> saves;
    std::string line;
    while (std::getline(readme, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '|')) {
            const auto first = cell.find_first_not_of(' ');
            const auto last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        // cells[0] is the text before the first "|".
        if (cells.size() < 5 || cells[2].empty() || cells[2].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        saves.push_back({cells[1], std::stoul(cells[2]), std::stoul(cells[3]), cells[4]});
    }
    return saves;
}

// A readable test name for a save file: letters and digits only.
inline std::string TestNameOf(const std::string& file) {
    std::string name;
    for (char c : file) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// A gzip member packed by zlib, with a right CRC-32 and ISIZE.
inline Bytes PackWithZlib(std::span<const unsigned char> data, int level = Z_DEFAULT_COMPRESSION) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    return out;
}

// One gzip member of `count` zero bytes, packed a piece at a time: a few
// hundred KiB of gzip for hundreds of MiB of data, with no such buffer.
inline Bytes PackedZeros(std::uint64_t count) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    const Bytes zeros(1 << 20);
    Bytes out;
    Bytes piece(1 << 16);
    std::uint64_t left = count;
    int rc = Z_OK;
    do {
        const auto now = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
        left -= now;
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = now;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = piece.data();
            z.avail_out = static_cast<uInt>(piece.size());
            rc = deflate(&z, flush);
            out.insert(out.end(), piece.begin(), piece.end() - z.avail_out);
        } while (z.avail_out == 0);
    } while (left > 0);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    return out;
}

// Text that packs well but not trivially.
inline Bytes SampleText(std::size_t size) {
    Bytes text;
    text.reserve(size);
    for (std::size_t i = 0; text.size() < size; ++i) {
        const std::string word = "day " + std::to_string(i * 7919 % 1000) + " week " + std::to_string(i % 4) + ";\n";
        text.insert(text.end(), word.begin(), word.end());
    }
    text.resize(size);
    return text;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace morvasket::gzip::testing

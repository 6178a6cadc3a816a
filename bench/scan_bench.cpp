// The save scanner's cost: the scan of the largest real save (unpacked), of
// the real save whose date comes from the hero table pass, and of 256 MiB of
// data with no marker, each against one plain sequential pass over the same
// file that looks for both markers with memmem. Prints scan / plain ratios.
//
// The scan runs with a front end that does nothing, so its event pump before
// every window costs one empty virtual call here; in the program each pump
// also handles the pending window messages.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/SaveScanner.h"
#include "engine/SilentFrontEnd.h"
#include "gzip/Gunzip.h"
#include "platform/ReadOnlyFile.h"

namespace morvasket::bench {
namespace {

namespace fs = std::filesystem;

struct ScanCase {
    std::string label;
    std::string path;
    std::uint64_t bytes = 0;
};

std::vector<unsigned char> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const std::vector<unsigned char>& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Pseudo-random bytes with every "CK@" broken, so neither marker occurs.
std::vector<unsigned char> DataWithoutMarkers(std::size_t size) {
    std::vector<unsigned char> data(size);
    std::mt19937_64 random(20240611);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(data.data() + i, &word, 8);
    }
    for (std::size_t i = 0; i + 3 <= size; ++i) {
        if (data[i] == 'C' && data[i + 1] == 'K' && data[i + 2] == '@') {
            data[i + 2] = '#';
        }
    }
    return data;
}

// One sequential pass in 64 KiB pieces (overlapping by a marker's length less
// one) that counts the occurrences of both markers.
std::uint64_t PlainPass(const std::string& path) {
    static const std::string dateMarker = "@" + std::string(156, '\xFF');
    static constexpr char playerMarker[] = "CK@";
    constexpr std::size_t piece = 64 * 1024;
    constexpr std::size_t overlap = 156;
    StdFileOpener files;
    const auto file = files.OpenExclusive(path);
    std::vector<unsigned char> buffer(piece);
    std::uint64_t found = 0;
    std::uint64_t offset = 0;
    while (offset < file->Size()) {
        const std::size_t n = file->ReadAt(offset, buffer.data(), piece);
        if (n == 0) {
            break;
        }
        const bool last = offset + n >= file->Size();
        // Occurrences starting in the overlap are counted in the next piece.
        const std::size_t own = last ? n : n - overlap;
        for (const auto& [marker, length] :
             {std::pair<const char*, std::size_t>{playerMarker, 3}, {dateMarker.data(), dateMarker.size()}}) {
            const unsigned char* at = buffer.data();
            const unsigned char* end = buffer.data() + n;
            while (const void* hit = memmem(at, static_cast<std::size_t>(end - at), marker, length)) {
                const auto* byte = static_cast<const unsigned char*>(hit);
                if (static_cast<std::size_t>(byte - buffer.data()) >= own) {
                    break;
                }
                ++found;
                at = byte + 1;
            }
        }
        if (last) {
            break;
        }
        offset += own;
    }
    return found;
}

void RegisterCase(const ScanCase& c, int iterations) {
    auto* scan = benchmark::RegisterBenchmark(("Scan/" + c.label).c_str(), [c](benchmark::State& state) {
        StdFileOpener files;
        SilentFrontEnd frontEnd;
        for (auto _ : state) {
            benchmark::DoNotOptimize(ScanUnpackedSave(c.path, ".GM2", files, frontEnd));
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
    });
    auto* plain = benchmark::RegisterBenchmark(("PlainPass/" + c.label).c_str(), [c](benchmark::State& state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(PlainPass(c.path));
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
    });
    for (auto* b : {scan, plain}) {
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (iterations > 0) {
            b->Iterations(iterations);
        }
    }
}

// Shows every run as usual and keeps each one's real time per iteration.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> times;
};

}  // namespace
}  // namespace morvasket::bench

int main(int argc, char** argv) {
    using namespace morvasket::bench;
    benchmark::Initialize(&argc, argv);

    const fs::path folder = fs::temp_directory_path() / ("morvasket-scan-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    std::vector<ScanCase> cases;
    {
        // The largest real save by unpacked size, and the one whose date needs
        // the hero table pass after a full marker scan.
        const fs::path saves = fs::path(MORVASKET_FIXTURES_DIR) / "real-saves";
        ScanCase largest;
        std::vector<unsigned char> largestData;
        for (const auto& entry : fs::directory_iterator(saves)) {
            if (entry.path().extension() == ".md") {
                continue;
            }
            auto data = morvasket::gzip::GunzipBuffer(ReadFileBytes(entry.path()));
            const std::string name = entry.path().filename().string();
            if (data.size() > largestData.size()) {
                largest.label = name;
                largestData = data;
            }
            if (name == "mhoffmann1_244.GM2") {
                const auto path = folder / name;
                WriteFileBytes(path, data);
                cases.push_back({name + "(table-date)", path.string(), data.size()});
            }
        }
        const auto path = folder / largest.label;
        WriteFileBytes(path, largestData);
        cases.insert(cases.begin(), {largest.label + "(largest)", path.string(), largestData.size()});

        const auto noMarker = folder / "no-marker-256MiB";
        WriteFileBytes(noMarker, DataWithoutMarkers(std::size_t{256} << 20));
        cases.push_back({"256MiB-no-marker", noMarker.string(), std::uint64_t{256} << 20});
    }
    for (const auto& c : cases) {
        RegisterCase(c, c.bytes > (64u << 20) ? 2 : 0);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nScan / plain memmem pass over the same file, same run (real time; CPU time):\n");
    for (const auto& c : cases) {
        const auto scan = reporter.times.find("Scan/" + c.label);
        const auto plain = reporter.times.find("PlainPass/" + c.label);
        if (scan != reporter.times.end() && plain != reporter.times.end() && plain->second.real > 0 &&
            plain->second.cpu > 0) {
            const auto& s = scan->second;
            const auto& p = plain->second;
            std::printf("  %-36s %5.2f; %5.2f  (scan %.2f; %.2f ms, plain %.2f; %.2f ms, %llu bytes)\n",
                        c.label.c_str(), s.real / p.real, s.cpu / p.cpu, s.real, s.cpu, p.real, p.cpu,
                        static_cast<unsigned long long>(c.bytes));
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}

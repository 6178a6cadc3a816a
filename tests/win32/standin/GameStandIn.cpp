// A stand-in for the game in the end-to-end tests: it writes saves to the one
// file the game keeps overwriting, as the game writes its autosave.
//
//   morvasket-game-standin <save file> <report file> <pause ms> <data file> [<pause ms> <data file>]...
//
// For each pair it waits the pause, then writes the data file's bytes as the
// save: CreateFileW creating it anew and sharing it for reading only (as a
// game may hold its file), WriteFile in pieces of 32 KiB with a short pause
// between them, then CloseHandle. All data files are read before the first
// save. The report file gets one line per save: "closed <n> <ms>", with the
// time of the close on the performance counter in milliseconds, which every
// process of the machine shares; or "refused <n> open|write <error>" when the
// system refused the game's open or one of its writes, as it must never do
// because of Morvasket. Exit status 0 when nothing was refused, 1 when
// something was, 2 for a bad command line or a data file it cannot read.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kPieceBytes = 32 * 1024;
constexpr DWORD kBetweenPiecesMs = 15;

double NowMs() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

struct Save {
    DWORD pauseMs = 0;
    std::vector<char> bytes;
};

bool ReadAll(const wchar_t* path, std::vector<char>& bytes) {
    const HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER size{};
    bool read = ::GetFileSizeEx(file, &size) != FALSE;
    bytes.resize(read ? static_cast<std::size_t>(size.QuadPart) : 0);
    DWORD got = 0;
    read = read && ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
           got == bytes.size();
    ::CloseHandle(file);
    return read;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr || count < 5 || (count - 3) % 2 != 0) {
        std::fputs("usage: morvasket-game-standin <save> <report> <pause ms> <data> [<pause ms> <data>]...\n", stderr);
        return 2;
    }
    const wchar_t* savePath = args[1];
    std::FILE* report = ::_wfopen(args[2], L"w");
    if (report == nullptr) {
        return 2;
    }
    std::vector<Save> saves;
    for (int i = 3; i + 1 < count; i += 2) {
        Save save;
        save.pauseMs = static_cast<DWORD>(std::wcstoul(args[i], nullptr, 10));
        if (!ReadAll(args[i + 1], save.bytes)) {
            std::fprintf(report, "unreadable %d\n", static_cast<int>(saves.size()) + 1);
            std::fclose(report);
            return 2;
        }
        saves.push_back(std::move(save));
    }

    bool refused = false;
    for (std::size_t n = 1; n <= saves.size(); ++n) {
        const Save& save = saves[n - 1];
        ::Sleep(save.pauseMs);
        const HANDLE file =
            ::CreateFileW(savePath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            std::fprintf(report, "refused %zu open %lu\n", n, ::GetLastError());
            std::fflush(report);
            refused = true;
            continue;
        }
        for (std::size_t at = 0; at < save.bytes.size();) {
            if (at > 0) {
                ::Sleep(kBetweenPiecesMs);
            }
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(kPieceBytes, save.bytes.size() - at));
            DWORD written = 0;
            if (!::WriteFile(file, save.bytes.data() + at, piece, &written, nullptr) || written != piece) {
                std::fprintf(report, "refused %zu write %lu\n", n, ::GetLastError());
                refused = true;
                break;
            }
            at += piece;
        }
        ::CloseHandle(file);
        std::fprintf(report, "closed %zu %.3f\n", n, NowMs());
        std::fflush(report);
    }
    std::fclose(report);
    ::LocalFree(args);
    return refused ? 1 : 0;
}

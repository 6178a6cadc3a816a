// morvasket-scan FILE [EXT]: prints the name core the program would give a
// save, so a player can see how it would be named and anyone can check the
// scanner from outside. FILE is the save as the game wrote it (gzip) or its
// unpacked data.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "HeldFileOpener.h"
#include "engine/SaveScanner.h"
#include "engine/SilentFrontEnd.h"
#include "gzip/Gunzip.h"
#include "platform/Errors.h"
#include "platform/PathText.h"

#if defined(_WIN32)
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32FileOpener.h"
#endif

namespace morvasket::scantool {
namespace {

constexpr const char* kUsage =
    "usage: morvasket-scan FILE [EXT]\n"
    "Prints the name core (date digits, player tags, extension) that Morvasket\n"
    "gives the save FILE, packed as the game wrote it or unpacked. EXT is the\n"
    "source extension, e.g. .GM1; without it, the extension of FILE's name.\n";

bool IsGzip(ReadOnlyFile& file) {
    unsigned char magic[2] = {0, 0};
    return file.ReadAt(0, magic, sizeof magic) == sizeof magic && magic[0] == 0x1F && magic[1] == 0x8B;
}

std::vector<unsigned char> ReadWhole(ReadOnlyFile& file, const std::string& path) {
    std::vector<unsigned char> data(static_cast<std::size_t>(file.Size()));
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t read = file.ReadAt(done, data.data() + done, data.size() - done);
        if (read == 0) {
            throw Error("Cannot read file \"" + path + "\"");
        }
        done += read;
    }
    return data;
}

// The default source extension is taken from the file's name alone; "/" also
// separates folders here, since the tool is handed paths of both kinds.
std::string DefaultExtension(const std::string& path, const CodePage& codePage) {
    const auto slash = path.find_last_of('/');
    return SourceExtension(slash == std::string::npos ? path : path.substr(slash + 1), codePage);
}

int Run(const std::string& path, const std::string* extension) {
#if defined(_WIN32)
    win32::Win32FileOpener files;
    const win32::Win32CodePage codePage;
#else
    StdFileOpener files;
    const CodePage& codePage = DefaultCodePage();
#endif
    try {
        std::unique_ptr<ReadOnlyFile> file = files.OpenExclusive(path);
        if (IsGzip(*file)) {
            const auto packed = ReadWhole(*file, path);
            file.reset();
            file = std::make_unique<MemoryFile>(gzip::GunzipBuffer(packed));
        }
        HeldFileOpener held(std::move(file));
        SilentFrontEnd frontEnd;
        const std::string core =
            ScanUnpackedSave(path, extension ? *extension : DefaultExtension(path, codePage), held, frontEnd);
        std::cout << core << '\n';
        return 0;
    } catch (const gzip::GzipError& error) {
        std::cerr << "Corrupt gzip file \"" << path << "\": " << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
    }
    return 1;
}

}  // namespace
}  // namespace morvasket::scantool

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << morvasket::scantool::kUsage;
        return 2;
    }
    const std::string extension = argc == 3 ? argv[2] : "";
    return morvasket::scantool::Run(argv[1], argc == 3 ? &extension : nullptr);
}

// The files the capture cycle works with in the save's folder and beside the
// program, and the names under which it sets aside a save that an earlier
// cycle moved there and could not store. They lie beside the platform's seams
// so that the engine and each platform layer read the same names.
#pragma once

#include <string>

namespace morvasket {

// Work files in the save's folder.
inline constexpr const char* kPackedWorkName = "temp.gz";    // the moved source file
inline constexpr const char* kScratchWorkName = "temp.gzp";  // scratch, never holds a save
inline constexpr const char* kUnpackedWorkName = "temp.gm";  // what the script unpacks
inline constexpr const char* kGzipWorkName = "gzip.exe";
inline constexpr const char* kScriptWorkName = "unpack.bat";

// The companions beside the program's executable.
inline constexpr const char* kGzipCompanionName = "asc2exe.tmp";
inline constexpr const char* kScriptCompanionName = "asc2bat.tmp";

// True when `fileName` (a name after the folder part) names one of the work
// files of the save's folder as Windows resolves it: "/" taken for a separator,
// letter case ignored, trailing dots and blanks dropped.
bool IsWorkFileName(const std::string& fileName);

// "Morvasket unstored save <number><extension>", or with " (unpacked)" before
// the extension for a save that is left only in its unpacked form.
std::string UnstoredSaveName(unsigned number, const std::string& extension, bool unpacked);

}  // namespace morvasket

// The capture cycle's system operations over the Win32 file and process
// calls, in the ANSI code page, as the program's paths are.
#pragma once

#include <string>

#include "platform/SystemOps.h"
#include "platform/win32/UniqueHandle.h"

namespace morvasket::win32 {

class Win32SystemOps final : public SystemOps {
public:
    bool FileExists(const std::string& path) override;
    FileOpResult RemoveFile(const std::string& path) override;
    FileOpResult RenameFile(const std::string& from, const std::string& to) override;
    FileOpResult RenameReplacing(const std::string& from, const std::string& to) override;
    FileOpResult CopyReplacing(const std::string& from, const std::string& to) override;
    // Runs the script with the system's own cmd.exe, hidden, in the script's
    // folder; see ScriptCommandLine.
    FileOpResult RunScript(const std::string& scriptPath, const std::string& workingFolder) override;
    // Whether the cmd.exe of the last script started has ended.
    bool ScriptHasEnded() override;
    // Deletes the file's "Zone.Identifier" stream.
    FileOpResult RemoveDownloadMark(const std::string& path) override;
    // QueryUnbiasedInterruptTime: time asleep does not count.
    std::uint64_t MonotonicMs() override;
    void Pause(unsigned milliseconds) override;

    // GetFileAttributesExA's size and last-write time, without identity (see there).
    std::optional<FileRecord> RecordOf(const std::string& path) override;
    // FlushFileBuffers through an open for writing that shares everything.
    FileOpResult FlushFile(const std::string& path) override;

    // The script's job object: ended whole, and with the program.
    void EndScript() override;
    std::optional<std::uint32_t> ScriptExitStatus() override;

    // The token's TokenVirtualizationEnabled; the LOCALAPPDATA folder's
    // "VirtualStore"; a FindFirstFileA listing.
    bool ProcessIsVirtualized() override;
    std::string VirtualStoreFolder() override;
    std::vector<FolderEntry> FilesIn(const std::string& folder) override;

    // Asked at Start: the folder's attributes, and the limits of the ANSI
    // file calls without the long-path prefix.
    bool FolderExists(const std::string& path) override;
    std::size_t LongestPath() override;
    std::size_t LongestFileName(const std::string& folder) override;

private:
    // The job that holds the script's cmd.exe and all it starts, and ends
    // them when it is closed: with the next script, or with the program.
    // Empty when the system would not put the script in a job of its own.
    UniqueKernelHandle job_;
    UniqueKernelHandle script_;
};

// The command line that runs the script `scriptName` of cmd's working folder:
// the quoted path of cmd.exe, "/d" (no AutoRun command from the registry,
// which could change the folder or do anything else first), "/c" and
// ".\<scriptName>". The save folder's name is not part of it, so no character
// of it ("%", "&", "^", "!", blanks) can change what cmd does; the name must
// be plain (letters, digits, ".", "_", "-"), or none is given.
std::string ScriptCommandLine(const std::string& interpreterPath, const std::string& scriptName);

}  // namespace morvasket::win32

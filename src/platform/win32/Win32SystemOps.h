// The capture cycle's system operations over the Win32 file and shell calls,
// in the ANSI code page, as the program's paths are.
#pragma once

#include "platform/SystemOps.h"

namespace morvasket::win32 {

class Win32SystemOps final : public SystemOps {
public:
    bool FileExists(const std::string& path) override;
    FileOpResult RemoveFile(const std::string& path) override;
    FileOpResult RenameFile(const std::string& from, const std::string& to) override;
    FileOpResult RenameReplacing(const std::string& from, const std::string& to) override;
    FileOpResult CopyReplacing(const std::string& from, const std::string& to) override;
    FileOpResult RunScript(const std::string& scriptPath, const std::string& workingFolder) override;
    std::uint64_t MonotonicMs() override;
    void Pause(unsigned milliseconds) override;
};

}  // namespace morvasket::win32

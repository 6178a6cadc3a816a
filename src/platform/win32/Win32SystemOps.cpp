// FindFirstFileA, DeleteFileA, MoveFileA, MoveFileExA, CopyFileA and
// ShellExecuteA, each failure turned into an outcome with the system's text.
#include "platform/win32/Win32SystemOps.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/SystemText.h"
#include "platform/win32/UniqueHandle.h"

namespace morvasket::win32 {
namespace {

FileOpResult Outcome(BOOL succeeded) {
    if (succeeded) {
        return {};
    }
    const DWORD code = ::GetLastError();
    FileOpResult result;
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    // Also what a file pending deletion, or one held open without delete
    // sharing, gives; a read-only file gives it too and simply fails again.
    case ERROR_ACCESS_DENIED:
        result.outcome = FileOpResult::Outcome::InUse;
        break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        result.outcome = FileOpResult::Outcome::TargetExists;
        break;
    default:
        result.outcome = FileOpResult::Outcome::Failed;
        break;
    }
    result.systemText = SystemErrorText(code);
    return result;
}

}  // namespace

bool Win32SystemOps::FileExists(const std::string& path) {
    // FindFirstFileA would take "*" and "?" as wildcards and find some other file.
    if (path.find_first_of("*?") != std::string::npos) {
        return false;
    }
    WIN32_FIND_DATAA data{};
    const UniqueFind find(::FindFirstFileA(path.c_str(), &data));
    return find && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileOpResult Win32SystemOps::RemoveFile(const std::string& path) { return Outcome(::DeleteFileA(path.c_str())); }

FileOpResult Win32SystemOps::RenameFile(const std::string& from, const std::string& to) {
    return Outcome(::MoveFileA(from.c_str(), to.c_str()));
}

FileOpResult Win32SystemOps::RenameReplacing(const std::string& from, const std::string& to) {
    return Outcome(::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
}

FileOpResult Win32SystemOps::CopyReplacing(const std::string& from, const std::string& to) {
    return Outcome(::CopyFileA(from.c_str(), to.c_str(), FALSE));
}

FileOpResult Win32SystemOps::RunScript(const std::string& scriptPath, const std::string& workingFolder) {
    // Always by its full path: a relative one (a source path with no folder)
    // would let the shell's search find another script of that name.
    char fullPath[MAX_PATH];
    const DWORD length = ::GetFullPathNameA(scriptPath.c_str(), MAX_PATH, fullPath, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        FileOpResult result;
        result.outcome = FileOpResult::Outcome::Failed;
        result.systemText = SystemErrorText(length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE);
        return result;
    }
    const HINSTANCE started = ::ShellExecuteA(nullptr, "open", fullPath, nullptr,
                                              workingFolder.empty() ? nullptr : workingFolder.c_str(), SW_HIDE);
    // Values above 32 mean success. The value itself is a code of the shell's
    // own; the reason is in the thread's last error.
    const auto code = reinterpret_cast<INT_PTR>(started);
    if (code > 32) {
        return {};
    }
    const DWORD error = ::GetLastError();
    FileOpResult result;
    result.outcome = FileOpResult::Outcome::Failed;
    result.systemText = error != 0 ? SystemErrorText(error)
                                   : "The script could not be started (shell code " + std::to_string(code) + ")";
    return result;
}

std::uint64_t Win32SystemOps::MonotonicMs() { return ::GetTickCount64(); }

void Win32SystemOps::Pause(unsigned milliseconds) { ::Sleep(milliseconds); }

}  // namespace morvasket::win32

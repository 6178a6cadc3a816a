// FindFirstFileA, DeleteFileA, MoveFileA, MoveFileExA, CopyFileA,
// CreateProcessA of cmd.exe in a job object, GetFileAttributesExA and
// FlushFileBuffers, each failure turned into an outcome with the system's
// text; the token's virtualization and the virtual store's folder; the
// unbiased interrupt time for the capture's clock.
#include "platform/win32/Win32SystemOps.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/win32/SystemText.h"
#include "texts/Texts.h"

namespace morvasket::win32 {
namespace {

FileOpResult OutcomeOf(DWORD code) {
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
    result.denied = code == ERROR_ACCESS_DENIED;
    return result;
}

FileOpResult Outcome(BOOL succeeded) { return succeeded ? FileOpResult{} : OutcomeOf(::GetLastError()); }

FileOpResult Failure(const std::string& text) { return {FileOpResult::Outcome::Failed, text}; }

// How long the script's processes may take to go once ended, and its cmd.exe
// to end once it has deleted its file (its very last act): both take
// milliseconds; the bounds only keep a system that hangs from holding the
// program for good.
constexpr DWORD kEndWaitMs = 5000;
constexpr DWORD kExitWaitMs = 2000;
// The exit status the script's processes get when they are ended.
constexpr UINT kEndedExitStatus = 1;

// A job whose processes all end when its last handle is closed; empty when
// the system makes none.
UniqueKernelHandle KillOnCloseJob() {
    UniqueKernelHandle job(::CreateJobObjectA(nullptr, nullptr));
    if (!job) {
        return job;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        job.reset();
    }
    return job;
}

bool JobHasProcesses(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    return ::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                       nullptr) &&
           accounting.ActiveProcesses > 0;
}

// The full path of `path`, through GetFullPathNameA; empty when there is none.
std::string FullPath(const std::string& path, DWORD& error) {
    char full[MAX_PATH];
    const DWORD length = ::GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        error = length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        return {};
    }
    return std::string(full, length);
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

}  // namespace

std::string ScriptCommandLine(const std::string& interpreterPath, const std::string& scriptName) {
    if (!IsPlainName(scriptName)) {
        return {};
    }
    return "\"" + interpreterPath + "\" /d /c .\\" + scriptName;
}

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

// The script is started by cmd.exe of the system folder itself, not through
// the shell: the shell would check the zone of a script unpacked from a
// downloaded zip and could hold it behind a security prompt, and it would
// look up which program opens ".bat" files. No handle is inherited; the
// script's window is hidden, and its console has none.
FileOpResult Win32SystemOps::RunScript(const std::string& scriptPath, const std::string& workingFolder) {
    script_.reset();
    // Whatever the script before left running ends here, with its job.
    job_.reset();
    // Full paths: a script path without a folder (a source path without one)
    // stands for the current folder, never for a search.
    DWORD error = 0;
    const std::string script = FullPath(scriptPath, error);
    if (script.empty()) {
        return OutcomeOf(error);
    }
    std::string folder = FullPath(workingFolder.empty() ? "." : workingFolder, error);
    if (folder.empty()) {
        return OutcomeOf(error);
    }
    if (folder.back() != '\\') {
        folder += '\\';
    }
    const std::string name = script.substr(script.find_last_of('\\') + 1);
    if (script != folder + name) {
        return Failure(FormatText(TextId::ScriptOutsideFolder, {script, folder}));
    }
    const std::string interpreter = [] {
        char system[MAX_PATH];
        const UINT length = ::GetSystemDirectoryA(system, MAX_PATH);
        return length == 0 || length >= MAX_PATH ? std::string() : std::string(system, length) + "\\cmd.exe";
    }();
    std::string commandLine = ScriptCommandLine(interpreter, name);
    if (interpreter.empty() || commandLine.empty()) {
        return Failure(FormatText(TextId::ScriptNoInterpreter, {script}));
    }
    // cmd.exe runs in no network folder (\\server\share): it would go to the
    // Windows folder instead and look for the script there.
    if (folder.rfind("\\\\", 0) == 0) {
        return Failure(FormatText(TextId::ScriptNetworkFolder, {folder}));
    }
    // cmd.exe would start all the same and end at once with a message no one sees.
    if (!FileExists(script)) {
        return OutcomeOf(ERROR_FILE_NOT_FOUND);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    // Started suspended and put in the job before it runs, so that every
    // process it starts is in the job too, and is ended with it. Windows 7
    // puts no process in a second job: a program that was itself started in
    // a job (by some launchers) has its script run as before, without one.
    UniqueKernelHandle job = KillOnCloseJob();
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(interpreter.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, folder.c_str(), &startup, &process)) {
        return OutcomeOf(::GetLastError());
    }
    const UniqueKernelHandle thread(process.hThread);
    UniqueKernelHandle started(process.hProcess);
    if (job && !::AssignProcessToJobObject(job.get(), started.get())) {
        job.reset();
    }
    if (::ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        const DWORD error = ::GetLastError();
        ::TerminateProcess(started.get(), kEndedExitStatus);
        return OutcomeOf(error);
    }
    job_ = std::move(job);
    script_ = std::move(started);
    return {};
}

bool Win32SystemOps::ScriptHasEnded() { return script_ && ::WaitForSingleObject(script_.get(), 0) == WAIT_OBJECT_0; }

FileOpResult Win32SystemOps::RemoveDownloadMark(const std::string& path) {
    if (::DeleteFileA((path + ":Zone.Identifier").c_str())) {
        return {};
    }
    const DWORD code = ::GetLastError();
    // No mark there, or a file system without streams (FAT): nothing to remove.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME) {
        return {};
    }
    return OutcomeOf(code);
}

// Without a job only cmd.exe itself can be ended; what it started runs on.
void Win32SystemOps::EndScript() {
    if (job_) {
        ::TerminateJobObject(job_.get(), kEndedExitStatus);
        const ULONGLONG deadline = ::GetTickCount64() + kEndWaitMs;
        while (JobHasProcesses(job_.get()) && ::GetTickCount64() < deadline) {
            ::Sleep(10);
        }
    } else if (script_) {
        ::TerminateProcess(script_.get(), kEndedExitStatus);
        ::WaitForSingleObject(script_.get(), kEndWaitMs);
    }
}

std::optional<std::uint32_t> Win32SystemOps::ScriptExitStatus() {
    DWORD status = 0;
    if (!script_ || ::WaitForSingleObject(script_.get(), kExitWaitMs) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(script_.get(), &status)) {
        return std::nullopt;
    }
    return status;
}

// A token that cannot be asked (Windows before Vista has no virtualization)
// counts as not virtualized: the script then runs in the save's folder, as it
// always did.
bool Win32SystemOps::ProcessIsVirtualized() {
    UniqueKernelHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) {
        return false;
    }
    DWORD enabled = 0;
    DWORD size = 0;
    return ::GetTokenInformation(token.get(), TokenVirtualizationEnabled, &enabled, sizeof enabled, &size) &&
           enabled != 0;
}

// Windows keeps the twins under the user's local application data, which
// every session since Vista names in LOCALAPPDATA.
std::string Win32SystemOps::VirtualStoreFolder() {
    char folder[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    std::string root(folder, length);
    if (root.back() != '\\') {
        root += '\\';
    }
    return root + "VirtualStore\\";
}

std::vector<FolderEntry> Win32SystemOps::FilesIn(const std::string& folder) {
    std::vector<FolderEntry> files;
    // A folder name holds no wildcard; one that did would list another folder.
    if (folder.find_first_of("*?") != std::string::npos) {
        return files;
    }
    WIN32_FIND_DATAA data{};
    const UniqueFind find(::FindFirstFileA((folder + "*").c_str(), &data));
    if (!find) {
        return files;
    }
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            const auto lastWrite = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                   data.ftLastWriteTime.dwLowDateTime;
            files.push_back({data.cFileName, lastWrite});
        }
    } while (::FindNextFileA(find.get(), &data));
    return files;
}

// Time asleep does not count: a laptop shut in the middle of a capture wakes
// to a wait that goes on, not to one found past its bound at once. The
// unbiased interrupt time leaves out sleep and hibernation; it counts 100 ns.
std::uint64_t Win32SystemOps::MonotonicMs() {
    ULONGLONG units = 0;
    ::QueryUnbiasedInterruptTime(&units);
    return units / 10000;
}

void Win32SystemOps::Pause(unsigned milliseconds) { ::Sleep(milliseconds); }

// The attributes are read without a handle of ours, so the game's own opens,
// its exclusive ones included, never meet a sharing conflict. No identity: it
// would take an open of the file, and a handle of ours, however short, can
// make the game's delete and new create of its save fail; and NTFS's
// last-write time, to 100 ns, already changes with every new file.
std::optional<FileRecord> Win32SystemOps::RecordOf(const std::string& path) {
    // Wildcards name no one file.
    if (path.find_first_of("*?") != std::string::npos) {
        return std::nullopt;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    FileRecord record;
    record.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    record.lastWrite = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                       data.ftLastWriteTime.dwLowDateTime;
    return record;
}

// FlushFileBuffers needs a handle with write access; sharing everything, it
// stands in the way of no other program that has the file open, and only a
// program that shares no writing stands in its way (InUse, tried again).
// A read-only file cannot be opened so, and needs no flush: nothing has
// written it since it became read-only (the game cannot write its save so),
// and the system has long written what was written before.
FileOpResult Win32SystemOps::FlushFile(const std::string& path) {
    const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY) {
            return {};
        }
        return OutcomeOf(error);
    }
    return Outcome(::FlushFileBuffers(file.get()));
}

// A trailing separator is taken: "C:\Games\" is the folder "C:\Games".
bool Win32SystemOps::FolderExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// MAX_PATH counts the terminating zero.
std::size_t Win32SystemOps::LongestPath() { return MAX_PATH - 1; }

// What NTFS and FAT's long names allow for one name in a folder.
std::size_t Win32SystemOps::LongestFileName(const std::string& /*folder*/) { return 255; }

}  // namespace morvasket::win32

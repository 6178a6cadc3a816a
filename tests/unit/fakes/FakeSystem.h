// An in-memory file system for the capture cycle's tests, with a fake unpack
// script and a fake clock. Paths are compared with letter case ignored, as on
// Windows. Every operation is appended, as one line, to a log that a test can
// share with the RecordingWindow ("exists: <path>", "rename: <a> -> <b>", ...),
// so one list shows the order of a whole tick. It can play Windows' file
// virtualization for a protected folder, the script's exit status and its
// end from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ReadOnlyFile.h"
#include "platform/SystemOps.h"

namespace morvasket::testing {

class FakeSystem final : public SystemOps, public FileOpener {
public:
    static constexpr const char* kNotFoundText = "The system cannot find the file specified.\r\n";
    static constexpr const char* kInUseText =
        "The process cannot access the file because it is being used by another process.\r\n";
    static constexpr const char* kExistsText = "Cannot create a file when that file already exists.\r\n";
    static constexpr const char* kBadNameText = "The filename, directory name, or volume label syntax is incorrect.\r\n";
    static constexpr const char* kAccessDeniedText = "Access is denied.\r\n";

    // `log` receives the operations; without one they go to `ownLog`.
    explicit FakeSystem(std::vector<std::string>* log = nullptr);
    // For tests that choose files anywhere: every folder is there but those
    // of `missingFolders`.
    struct EveryFolderThere {};
    explicit FakeSystem(EveryFolderThere) : FakeSystem() { everyFolderExists = true; }

    void PutFile(const std::string& path, const std::string& content);
    // The test's own removal, as the game or the player makes it: not logged,
    // and never refused.
    void EraseFile(const std::string& path);
    void PutFolder(const std::string& path);
    bool HasFile(const std::string& path) const;
    // The content of a file; a test failure and "" when there is none.
    std::string ContentOf(const std::string& path) const;
    // The bare names of the files in `folder` (with its trailing "\"), sorted.
    std::vector<std::string> FileNamesIn(const std::string& folder) const;

    // Another process holds `path` open: deleting it, renaming it, renaming
    // over it or opening it fails as in use the next `times` times (-1: for good).
    void HoldOpen(const std::string& path, int times = -1);

    // Another process writes the file (and goes on writing it under a new
    // name after a rename): it is open for writing at the next `times`
    // questions, or at every one when `times` is negative.
    void WriteOn(const std::string& path, int times = -1);
    static constexpr const char* kWriterText = "Process 4242 (heroes3.exe) has it open for writing";

    // How the script ends once started: it writes "temp.gm" from "temp.gz"
    // through `unpack` and deletes itself; deletes itself without writing
    // anything; writes "temp.gm" and ends, but its delete of itself fails; or
    // never ends.
    enum class ScriptEnding { Unpacks, FailsToUnpack, UnpacksButStays, NeverEnds };
    ScriptEnding scriptEnding = ScriptEnding::Unpacks;
    // Whether ScriptHasEnded tells the script's end, as a system that holds the
    // script's process does.
    bool tellsScriptEnd = true;
    // The system's text for a start that fails although the script is there.
    std::string scriptStartFailure;
    // Existence tests of the running script that still find it before it ends.
    int scriptPolls = 2;
    std::function<std::string(const std::string&)> unpack = [](const std::string& packed) {
        return "unpacked:" + packed;
    };
    int scriptRuns = 0;

    // The clock: `now` in ms; each existence test costs `msPerExistenceTest`, a pause its length.
    std::uint64_t now = 0;
    unsigned msPerExistenceTest = 0;
    void Advance(unsigned milliseconds) { now += milliseconds; }

    std::vector<std::string> ownLog;

    // A failure no caller expects (the system out of memory, say): the next
    // `recordOfFailures` questions for a file's record throw std::runtime_error.
    int recordOfFailures = 0;

    // The program is ended from outside: the operation that would come after
    // `operations` more of them throws ProcessKilled instead of running (-1: never).
    struct ProcessKilled {};
    int operationsBeforeKill = -1;
    // Operations done since the fake was made; a count for choosing kill points.
    int operations = 0;
    // What the game or another process does right as an operation is logged,
    // before the operation itself: a writer that opens the save just before
    // the move, say. Given the operation's log line.
    std::function<void(const std::string&)> onOperation;
    // A script that was running when its program was ended goes on to its end,
    // as the real one does.
    void FinishOrphanScript();

    // Windows' file virtualization. With `virtualized`, what this process
    // writes under `protectedFolder` goes to that folder's twin under
    // `virtualStoreFolder`, and what it reads there is found in the twin
    // first, as a legacy 32-bit program sees it; a file of the protected
    // folder itself it may read, but neither move nor delete ("access
    // denied", as Windows refuses it). The script, like cmd.exe,
    // and the test's own PutFile and HasFile see the folders as they are.
    // The questions whether the process is virtualized, where the store is
    // and how the script ended are not logged: they change nothing, and a
    // tick's log stays the list of what it does. A folder's listing ("list:")
    // and the script's end from outside ("end script") are.
    bool virtualized = false;
    std::string virtualStoreFolder;
    std::string protectedFolder;

    // When a file was last written, for FilesIn; 0 unless set.
    void SetLastWrite(const std::string& path, std::uint64_t stamp);

    // The exit status the script ends with; EndScript gives it 1, as the
    // system gives the processes it ends.
    std::uint32_t scriptExitStatus = 0;
    int scriptsEnded = 0;

    bool FileExists(const std::string& path) override;
    // A folder exists when it was put, or when a file lies in it or below;
    // with `everyFolderExists`, unless it is one of `missingFolders` (as
    // asked, with its trailing separator). Each question is noted.
    bool FolderExists(const std::string& path) override;
    bool everyFolderExists = false;
    std::set<std::string> missingFolders;
    std::vector<std::string> foldersAsked;
    std::size_t LongestPath() override { return longestPath; }
    // Each folder asked is noted; one of `fileNameLimits` has its own limit.
    std::size_t LongestFileName(const std::string& folder) override;
    // The limits the fake reports: those of Windows by default.
    std::size_t longestPath = 259;
    std::size_t longestFileName = 255;
    std::map<std::string, std::size_t> fileNameLimits;
    std::vector<std::string> fileNameLimitsAsked;
    // Paths that are symbolic links (as given, letter case ignored).
    std::set<std::string> symbolicLinks;
    bool IsSymbolicLink(const std::string& path) override;
    FileOpResult RemoveFile(const std::string& path) override;
    FileOpResult RenameFile(const std::string& from, const std::string& to) override;
    FileOpResult RenameReplacing(const std::string& from, const std::string& to) override;
    FileOpResult CopyReplacing(const std::string& from, const std::string& to) override;
    FileOpResult RunScript(const std::string& scriptPath, const std::string& workingFolder) override;
    bool ScriptHasEnded() override;
    FileOpResult RemoveDownloadMark(const std::string& path) override;
    std::uint64_t MonotonicMs() override { return now; }
    void Pause(unsigned milliseconds) override;
    void EndScript() override;
    std::optional<std::uint32_t> ScriptExitStatus() override;
    bool ProcessIsVirtualized() override { return virtualized; }
    std::string VirtualStoreFolder() override { return virtualStoreFolder; }
    std::vector<FolderEntry> FilesIn(const std::string& folder) override;
    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override;
    // A look that shares everything: never refused by a file held open
    // (HoldOpen), since the holder shares reading, but by a symbolic link,
    // which it does not follow. Logged as "look: PATH".
    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string& path) override;

    // The record of a file and the flush to the disk. A file's last-write time
    // is a count of the writes of the whole system, its file number is given
    // when it is made and kept through renames. A flush fails as in use while
    // the file is held open, and with the text of `flushFailures` for its path.
    std::optional<FileRecord> RecordOf(const std::string& path) override;
    FileOpResult FlushFile(const std::string& path) override;
    // Logged as "writers: PATH".
    FileOpResult CheckClosedForWriting(const std::string& path) override;
    std::map<std::string, std::string> flushFailures;

private:
    struct File {
        std::string path;  // as first written
        std::string content;
        std::uint64_t lastWrite = 0;
        std::uint64_t fileNumber = 0;
    };

    // The path an operation of this process reaches: under the protected
    // folder of a virtualized process, its twin's file, for a read when the
    // twin has it and for a write always.
    std::string Seen(const std::string& path) const;
    bool InProtectedFolderItself(const std::string& path) const;
    std::string Written(const std::string& path) const;

    static std::string Key(const std::string& path);
    // Logs one operation; throws ProcessKilled when the kill comes before it.
    void Log(const std::string& line);
    bool TakeHeldOpen(const std::string& path);
    void Move(const std::string& from, const std::string& to);
    void FinishScript();

    std::vector<std::string>* log_;
    std::map<std::string, File> files_;
    std::set<std::string> folders_;
    std::map<std::string, int> heldOpen_;
    std::map<std::string, int> writers_;
    std::uint64_t writes_ = 0;
    std::uint64_t filesMade_ = 0;

    bool scriptRunning_ = false;
    bool scriptEnded_ = false;
    std::string scriptPath_;
    std::string scriptFolder_;
    int scriptPollsLeft_ = 0;
    std::optional<std::uint32_t> exitStatus_;
};

}  // namespace morvasket::testing

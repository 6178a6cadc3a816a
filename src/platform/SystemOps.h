// The system operations of the capture cycle: the file tests and moves it makes
// in the save's folder, the run of the unpack script, and a clock for its time
// limits. Win32 implements it over the file and shell calls; tests use a fake.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FolderQuery.h"

namespace morvasket {

// How a file operation ended.
struct FileOpResult {
    enum class Outcome {
        Done,
        InUse,          // another process holds a file open; trying again later may succeed
        TargetExists,   // the new name is taken (only operations that never replace)
        Failed,         // anything else, e.g. a name that file names cannot hold
    };

    Outcome outcome = Outcome::Done;
    std::string systemText;  // the system's description of the failure; empty when done
    // The system refused access to the file, as it refuses a program the
    // files of a folder it may not change. Windows gives the same refusal for
    // a file about to be deleted, so such a failure is tried again all the same.
    bool denied = false;

    bool Succeeded() const { return outcome == Outcome::Done; }
};

// What a look at a file finds: enough to tell whether it changed between two
// looks. The last-write time is in the system's own units; only equality counts.
struct FileRecord {
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;
    // Which file it is, whatever its name (device and file number), where the
    // system gives it without disturbing the program that writes the file.
    std::optional<std::uint64_t> device;
    std::optional<std::uint64_t> fileNumber;

    bool operator==(const FileRecord&) const = default;
};

// A file of a folder listing: its bare name and when it was last written, in
// the system's own units (only comparisons count).
struct FolderEntry {
    std::string name;
    std::uint64_t lastWrite = 0;
};

class SystemOps : public FolderQuery {
public:
    virtual ~SystemOps() = default;

    // True when a file of that path exists; false for nothing, a folder, or a
    // path with wildcards (which names no one file).
    virtual bool FileExists(const std::string& path) = 0;

    // What Start asks before capture is switched on, besides FolderExists:
    // the longest path the file calls take, and the longest name of a file
    // in `folder` (empty for the current folder), in characters (bytes where
    // the system counts bytes). The name's limit is the folder's file
    // system's own: some allow fewer than the system's general limit.
    virtual std::size_t LongestPath() = 0;
    virtual std::size_t LongestFileName(const std::string& folder) = 0;

    // True when `path` itself is a symbolic link, whatever it points to (or
    // whether it points to anything). The capture never takes a linked
    // source: what it would copy is the file the link points to, which may be
    // any file of the user's. A system whose programs meet no such links
    // keeps the default.
    virtual bool IsSymbolicLink(const std::string& /*path*/) { return false; }

    virtual FileOpResult RemoveFile(const std::string& path) = 0;

    // Renames a file; fails with TargetExists when `to` is taken, never replacing it.
    virtual FileOpResult RenameFile(const std::string& from, const std::string& to) = 0;

    // Renames a file over `to` in one step: an older file of that name is
    // replaced by the new one, never deleted before the new one is in place.
    virtual FileOpResult RenameReplacing(const std::string& from, const std::string& to) = 0;

    // Copies a file, replacing a file already at `to`.
    virtual FileOpResult CopyReplacing(const std::string& from, const std::string& to) = 0;

    // Starts the script `scriptPath`, which lies in `workingFolder`, hidden,
    // with that folder as its working folder, and returns at once without
    // waiting for it to end. A script that cannot be started fails here, with
    // the system's text for the cause.
    virtual FileOpResult RunScript(const std::string& scriptPath, const std::string& workingFolder) = 0;

    // True once the script last started by RunScript is known to have ended.
    // A system that cannot tell keeps the default, and the cycle then goes by
    // the script's own sign of its end alone.
    virtual bool ScriptHasEnded() { return false; }

    // Removes the mark that a file came from another computer (on Windows the
    // "Zone.Identifier" stream that a downloaded zip passes on to what is
    // unpacked and copied from it). A file without a mark is no failure; a
    // system without such marks keeps the default.
    virtual FileOpResult RemoveDownloadMark(const std::string& /*path*/) { return {}; }

    // The script's end from outside, and its exit status. A system that
    // cannot tell or end it keeps the defaults.

    // Ends the script last started by RunScript, with every process it
    // started, and returns once they are gone or a short while has passed.
    virtual void EndScript() {}

    // The exit status of the script last started, once its process has ended;
    // waits a short while for that end, as the script's process ends just
    // after its sign of its end. None when it has not ended by then, or the
    // system cannot tell.
    virtual std::optional<std::uint32_t> ScriptExitStatus() { return std::nullopt; }

    // Windows' file virtualization, the "virtual store". Windows redirects
    // what a legacy 32-bit program, started without administrator rights,
    // writes into a protected folder (Program Files and the like) to a twin
    // folder in the user's profile; the program sees both as one. Programs
    // that are not virtualized, cmd.exe among them, see only the real folder.
    // A system without it keeps the defaults.

    // True when this process's writes to protected folders are redirected.
    virtual bool ProcessIsVirtualized() { return false; }

    // The folder under which the twins lie, "%LOCALAPPDATA%\VirtualStore\",
    // with its trailing separator; empty when it cannot be told.
    virtual std::string VirtualStoreFolder() { return {}; }

    // The files (not folders) of `folder`, which ends with its separator;
    // none when it does not exist or cannot be listed.
    virtual std::vector<FolderEntry> FilesIn(const std::string& /*folder*/) { return {}; }

    // Milliseconds of a clock that never goes back; only differences count.
    virtual std::uint64_t MonotonicMs() = 0;

    // Sleeps, letting nothing run: for retries where no event may run.
    virtual void Pause(unsigned milliseconds) = 0;

    // The save's state on the disk: whether the game has finished writing it,
    // and its data written through before its only other copy goes.

    // The record of the regular file at `path`, found without opening it in
    // a way that could stand in the way of the program writing it; nothing
    // when no regular file is there.
    virtual std::optional<FileRecord> RecordOf(const std::string& path) = 0;

    // InUse while another process holds the file open for writing, with a
    // text that names that process: the game may still be writing the save.
    // A system whose moves and opens already fail on a file that another
    // process writes (Windows' sharing modes) keeps the default.
    virtual FileOpResult CheckClosedForWriting(const std::string& /*path*/) { return {}; }

    // Writes the file's data through to the disk: a power cut after a later
    // rename or delete must not leave a name over data that never got there.
    // InUse when another process holds the file so that it cannot be opened.
    virtual FileOpResult FlushFile(const std::string& path) = 0;
};

}  // namespace morvasket

// The in-memory file system and fake script of the capture cycle's tests.
#include "fakes/FakeSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Errors.h"
#include "platform/VirtualStore.h"

namespace morvasket::testing {
namespace {

// Plays a file system, a clock and an unpacking script in memory, so that a capture cycle runs
// without disk or waiting. A logged operation first passes through Log, which may end it as if the
// process were killed; then Seen or Written turns the given path into the one really used, the
// refusals are checked, and last the maps change. RunScript merely starts the script: later
// FileExists questions about its path carry it to its end. Most refusals come back as a
// FileOpResult, but the two open methods throw FileOpenError.
FileOpResult Fail(FileOpResult::Outcome outcome, const char* text) { return {outcome, text}; }

// Windows' "access denied", which the Windows layer takes for a file in use.
FileOpResult Denied() {
    FileOpResult result{FileOpResult::Outcome::InUse, FakeSystem::kAccessDeniedText};
    // The outcome is the same as for a file held open, so this flag is what tells the two apart.
    result.denied = true;
    return result;
}

// Characters no Windows file name can hold (":" after the drive letter aside).
bool HoldsBadCharacter(const std::string& path) { return path.find_first_of("?*|<>\"") != std::string::npos; }

// Holds its own copy of the bytes, so a file changed, renamed or deleted after the opening still
// reads as it was.
class MemoryFile final : public ReadOnlyFile {
public:
    explicit MemoryFile(std::string data) : data_(std::move(data)) {}
    std::uint64_t Size() const override { return data_.size(); }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        // This test comes before the subtraction below, which would wrap around for an offset past
        // the end.
        if (offset >= data_.size()) {
            return 0;
        }
        // A read near the end is cut short: with 10 bytes, offset 8 and count 4 it gives 2.
        const std::size_t n = std::min<std::size_t>(count, data_.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, data_.data() + offset, n);
        return n;
    }

private:
    std::string data_;
};

}  // namespace

// A log passed in is written to directly and must outlive this object; with null the lines go to
// ownLog.
FakeSystem::FakeSystem(std::vector<std::string>* log) : log_(log ? log : &ownLog) {}

// Folds A to Z alone, so names that differ in the case of other letters count as different files.
// The length does not change, which lets callers cut the original path at a position measured on
// the key.
std::string FakeSystem::Key(const std::string& path) {
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

void FakeSystem::Log(const std::string& line) {
    // The value is the number of operations still let through: with 2, two run and the third
    // throws, neither logged nor counted. Going to -1 turns the kill off, so a test can carry on
    // with the files as they were left. Operations call Log before they change anything, so the
    // killed one has no effect.
    if (operationsBeforeKill == 0) {
        operationsBeforeKill = -1;
        throw ProcessKilled{};
    }
    if (operationsBeforeKill > 0) {
        --operationsBeforeKill;
    }
    ++operations;
    log_->push_back(line);
    // A copy: the hook may put itself away while it runs.
    if (const auto hook = onOperation) {
        // The operation has not done its work yet, so a hook can change the files it is about to
        // meet.
        hook(line);
    }
}

void FakeSystem::PutFile(const std::string& path, const std::string& content) {
    auto& file = files_[Key(path)];
    // An empty path marks an entry just made by the lookup. Writing to a known file keeps its
    // number and the spelling it was first given.
    if (file.path.empty()) {
        file.path = path;
        file.fileNumber = ++filesMade_;
    }
    file.content = content;
    // The stamp is a running count, not a time, so a later write has a higher one unless
    // SetLastWrite steps in.
    file.lastWrite = ++writes_;
}

void FakeSystem::EraseFile(const std::string& path) { files_.erase(Key(path)); }

// Renames compare their target with this key exactly, so give the folder without a backslash at
// its end.
void FakeSystem::PutFolder(const std::string& path) { folders_.insert(Key(path)); }

bool FakeSystem::HasFile(const std::string& path) const { return files_.count(Key(path)) != 0; }

std::string FakeSystem::ContentOf(const std::string& path) const {
    const auto it = files_.find(Key(path));
    if (it == files_.end()) {
        // Fails the test but does not stop it; the caller goes on with an empty text.
        ADD_FAILURE() << "no file " << path;
        return {};
    }
    return it->second.content;
}

std::vector<std::string> FakeSystem::FileNamesIn(const std::string& folder) const {
    std::vector<std::string> names;
    const std::string prefix = Key(folder);
    for (const auto& [key, file] : files_) {
        // The folder must be given with its closing backslash. For "C:\g\" the file "C:\g\a.gm1"
        // gives "a.gm1", while "C:\g\sub\b.gm1" is passed over for its further backslash.
        if (key.rfind(prefix, 0) == 0 && key.find('\\', prefix.size()) == std::string::npos) {
            names.push_back(file.path.substr(folder.size()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A positive number is how many attempts find the file in use; a negative one is not used up, so
// the file stays held.
void FakeSystem::HoldOpen(const std::string& path, int times) { heldOpen_[Key(path)] = times; }

void FakeSystem::WriteOn(const std::string& path, int times) { writers_[Key(path)] = times; }

// Writers are kept apart from heldOpen_: a file still being written is reported here, but can be
// renamed, deleted or opened all the same.
FileOpResult FakeSystem::CheckClosedForWriting(const std::string& path) {
    Log("writers: " + path);
    const auto it = writers_.find(Key(Seen(path)));
    if (it == writers_.end() || it->second == 0) {
        return {};
    }
    if (it->second > 0) {
        --it->second;
    }
    return Fail(FileOpResult::Outcome::InUse, kWriterText);
}

// Asking uses up one of the file's held times, so callers make sure first that the file exists.
bool FakeSystem::TakeHeldOpen(const std::string& path) {
    const auto it = heldOpen_.find(Key(path));
    if (it == heldOpen_.end() || it->second == 0) {
        return false;
    }
    if (it->second > 0) {
        --it->second;
    }
    return true;
}

std::string FakeSystem::Written(const std::string& path) const {
    // Outside the protected folder, or without virtualization, a write lands where it was asked
    // to. The comparison ignores case, and the rest of the path keeps its spelling behind the
    // twin's folder.
    if (!virtualized || protectedFolder.empty() || Key(path).rfind(Key(protectedFolder), 0) != 0) {
        return path;
    }
    return VirtualStoreTwin(protectedFolder, virtualStoreFolder) + path.substr(protectedFolder.size());
}

// What a virtualized process reaches of the protected folder itself (its
// twin lacking the file) it may read but neither move nor delete, as Windows
// refuses it: "access denied", which the Windows layer takes for a file in use.
bool FakeSystem::InProtectedFolderItself(const std::string& path) const {
    return virtualized && !protectedFolder.empty() && Key(path).rfind(Key(protectedFolder), 0) == 0;
}

// Reads prefer the twin once there is one, so a virtualized process sees its own writes, and
// otherwise fall back to the path as given.
std::string FakeSystem::Seen(const std::string& path) const {
    const std::string twin = Written(path);
    return HasFile(twin) ? twin : path;
}

void FakeSystem::SetLastWrite(const std::string& path, std::uint64_t stamp) {
    const auto it = files_.find(Key(path));
    // ASSERT leaves this function on failure, so the end iterator is not followed below.
    ASSERT_NE(it, files_.end()) << "no file " << path;
    it->second.lastWrite = stamp;
}

bool FakeSystem::FileExists(const std::string& given) {
    Log("exists: " + given);
    const std::string path = Seen(given);
    // Each question costs time on the fake clock, so a loop that does nothing but ask can still
    // reach its time limit.
    now += msPerExistenceTest;
    if (scriptRunning_ && Key(path) == Key(scriptPath_)) {
        // With scriptPolls at 2, the first two questions find the script running and the third
        // ends it. The answer is worked out after that, so the same question can already find the
        // script's file gone.
        if (scriptPollsLeft_ <= 0) {
            FinishScript();
        } else {
            --scriptPollsLeft_;
        }
    }
    return HasFile(path);
}

// Questions that change nothing, and are not logged.
std::size_t FakeSystem::LongestFileName(const std::string& folder) {
    fileNameLimitsAsked.push_back(folder);
    // The folder is looked up as spelled, not by Key, so a test must set the limit under the
    // spelling the code uses.
    const auto limit = fileNameLimits.find(folder);
    return limit != fileNameLimits.end() ? limit->second : longestFileName;
}

bool FakeSystem::IsSymbolicLink(const std::string& path) {
    return std::any_of(symbolicLinks.begin(), symbolicLinks.end(),
                       [&](const std::string& link) { return Key(link) == Key(path); });
}

bool FakeSystem::FolderExists(const std::string& path) {
    Log("folder exists: " + path);
    foldersAsked.push_back(path);
    // In this mode the stored folders and files do not count, and missingFolders is compared
    // letter for letter.
    if (everyFolderExists) {
        return missingFolders.count(path) == 0;
    }
    std::string folder = Key(path);
    // Both "C:\g" and "C:\g\" ask about the same folder; a path of nothing but backslashes names
    // none.
    while (!folder.empty() && folder.back() == '\\') {
        folder.pop_back();
    }
    if (folder.empty()) {
        return false;
    }
    if (folders_.count(folder) != 0) {
        return true;
    }
    // The backslash keeps "C:\game" from being found through "C:\game2\a.gm1". A folder needs no
    // entry of its own if something lies under it.
    const std::string inside = folder + '\\';
    const auto under = [&](const std::string& key) { return key.rfind(inside, 0) == 0; };
    return std::any_of(files_.begin(), files_.end(), [&](const auto& entry) { return under(entry.first); }) ||
           std::any_of(folders_.begin(), folders_.end(), under);
}

// The script's own end: "temp.gm" and the delete of itself, as chosen.
void FakeSystem::FinishScript() {
    // The script stays running, so EndScript or a new RunScript is what clears it.
    if (scriptEnding == ScriptEnding::NeverEnds) {
        return;
    }
    scriptRunning_ = false;
    scriptEnded_ = true;
    exitStatus_ = scriptExitStatus;
    const std::string packed = scriptFolder_ + "temp.gz";
    // The working folder is put in front as it is, so it must end with a backslash. Without a
    // packed file nothing is unpacked, yet the script still ends with its chosen status.
    if (scriptEnding != ScriptEnding::FailsToUnpack && HasFile(packed)) {
        PutFile(scriptFolder_ + "temp.gm", unpack(ContentOf(packed)));
    }
    // With UnpacksButStays the script's file remains, so waiting for it to vanish does not show
    // the end.
    if (scriptEnding != ScriptEnding::UnpacksButStays) {
        files_.erase(Key(scriptPath_));
    }
}

// Ends a running script at once, without a question about its file and without a line in the log.
void FakeSystem::FinishOrphanScript() {
    if (scriptRunning_) {
        FinishScript();
    }
}

// Ended from outside, the script leaves its files as they are.
void FakeSystem::EndScript() {
    Log("end script");
    // Counts the calls, even those that find no script running.
    ++scriptsEnded;
    if (scriptRunning_) {
        scriptRunning_ = false;
        scriptEnded_ = true;
        exitStatus_ = 1;
    }
}

std::optional<std::uint32_t> FakeSystem::ScriptExitStatus() {
    // With tellsScriptEnd off there is no status even after the end, and the caller has to judge
    // by the files.
    return tellsScriptEnd && scriptEnded_ ? exitStatus_ : std::nullopt;
}

std::vector<FolderEntry> FakeSystem::FilesIn(const std::string& folder) {
    Log("list: " + folder);
    std::vector<FolderEntry> entries;
    for (const std::string& name : FileNamesIn(folder)) {
        // The name was just taken from the same map, so at() finds it.
        entries.push_back({name, files_.at(Key(folder + name)).lastWrite});
    }
    return entries;
}

bool FakeSystem::ScriptHasEnded() {
    Log("script ended?");
    return tellsScriptEnd && scriptEnded_;
}

FileOpResult FakeSystem::RemoveDownloadMark(const std::string& given) {
    Log("unmark: " + given);
    const std::string path = Seen(given);
    // No mark is kept here; the file's presence alone decides the result.
    return HasFile(path) ? FileOpResult{} : Fail(FileOpResult::Outcome::Failed, kNotFoundText);
}

FileOpResult FakeSystem::RemoveFile(const std::string& given) {
    Log("delete: " + given);
    const std::string path = Seen(given);
    if (!HasFile(path)) {
        return Fail(FileOpResult::Outcome::Failed, kNotFoundText);
    }
    // This refusal comes before the held-open test, so it does not use up a held time.
    if (InProtectedFolderItself(path)) {
        return Denied();
    }
    if (TakeHeldOpen(path)) {
        return Fail(FileOpResult::Outcome::InUse, kInUseText);
    }
    files_.erase(Key(path));
    return {};
}

FileOpResult FakeSystem::RenameFile(const std::string& givenFrom, const std::string& givenTo) {
    Log("rename: " + givenFrom + " -> " + givenTo);
    const std::string from = Seen(givenFrom);
    // The source is what the process can see, but the target is where its writes go, so a rename
    // may carry a file into the twin folder.
    const std::string to = Written(givenTo);
    if (HoldsBadCharacter(to)) {
        return Fail(FileOpResult::Outcome::Failed, kBadNameText);
    }
    if (!HasFile(from)) {
        return Fail(FileOpResult::Outcome::Failed, kNotFoundText);
    }
    // The comparison ignores case, so a rename from "a.gm1" to "A.GM1" in one folder is refused as
    // well.
    if (HasFile(to) || folders_.count(Key(to)) != 0) {
        return Fail(FileOpResult::Outcome::TargetExists, kExistsText);
    }
    if (InProtectedFolderItself(from)) {
        return Denied();
    }
    if (TakeHeldOpen(from)) {
        return Fail(FileOpResult::Outcome::InUse, kInUseText);
    }
    Move(from, to);
    return {};
}

FileOpResult FakeSystem::RenameReplacing(const std::string& givenFrom, const std::string& givenTo) {
    Log("replace: " + givenFrom + " -> " + givenTo);
    const std::string from = Seen(givenFrom);
    const std::string to = Written(givenTo);
    if (HoldsBadCharacter(to)) {
        return Fail(FileOpResult::Outcome::Failed, kBadNameText);
    }
    if (!HasFile(from)) {
        return Fail(FileOpResult::Outcome::Failed, kNotFoundText);
    }
    if (folders_.count(Key(to)) != 0 || InProtectedFolderItself(from)) {
        return Denied();
    }
    // If the source is held, the test stops there and the target keeps its held times for the next
    // attempt.
    if (TakeHeldOpen(from) || (HasFile(to) && TakeHeldOpen(to))) {
        return Fail(FileOpResult::Outcome::InUse, kInUseText);
    }
    // The replaced file goes with its number, so the name afterwards shows the number and
    // last-write stamp of the source.
    files_.erase(Key(to));
    Move(from, to);
    return {};
}

// A rename keeps the file's data, last-write time and number; only its name changes.
void FakeSystem::Move(const std::string& from, const std::string& to) {
    // The entry is copied out before the erase, which would otherwise take the data with it. Held
    // times in heldOpen_ stay with the old name, unlike the writers below.
    File file = files_[Key(from)];
    files_.erase(Key(from));
    file.path = to;
    files_[Key(to)] = file;
    // A writer's descriptor follows the file, whatever its name.
    if (const auto writer = writers_.find(Key(from)); writer != writers_.end()) {
        writers_[Key(to)] = writer->second;
        writers_.erase(Key(from));
    }
}

FileOpResult FakeSystem::CopyReplacing(const std::string& givenFrom, const std::string& givenTo) {
    Log("copy: " + givenFrom + " -> " + givenTo);
    const std::string from = Seen(givenFrom);
    const std::string to = Written(givenTo);
    if (!HasFile(from)) {
        return Fail(FileOpResult::Outcome::Failed, kNotFoundText);
    }
    if (HasFile(to) && TakeHeldOpen(to)) {
        return Fail(FileOpResult::Outcome::InUse, kInUseText);
    }
    // Unlike a rename, a copy gets a new last-write stamp, and an existing target keeps its own
    // file number.
    PutFile(to, ContentOf(from));
    return {};
}

FileOpResult FakeSystem::RunScript(const std::string& scriptPath, const std::string& workingFolder) {
    Log("run: " + scriptPath + " in " + workingFolder);
    // The state of an earlier script is cleared before anything can fail, so a refused start does
    // not report the old end or exit status.
    scriptRunning_ = false;
    scriptEnded_ = false;
    exitStatus_.reset();
    if (!HasFile(scriptPath)) {
        return Fail(FileOpResult::Outcome::Failed, kNotFoundText);
    }
    // A start refused here is not counted in scriptRuns.
    if (!scriptStartFailure.empty()) {
        return {FileOpResult::Outcome::Failed, scriptStartFailure};
    }
    ++scriptRuns;
    scriptRunning_ = true;
    scriptPath_ = scriptPath;
    scriptFolder_ = workingFolder;
    scriptPollsLeft_ = scriptPolls;
    return {};
}

void FakeSystem::Pause(unsigned milliseconds) {
    Log("pause: " + std::to_string(milliseconds));
    // No real time passes; the clock is moved on by the whole pause.
    now += milliseconds;
}

std::unique_ptr<ReadOnlyFile> FakeSystem::OpenExclusive(const std::string& given) {
    Log("open: " + given);
    const std::string path = Seen(given);
    const auto it = files_.find(Key(path));
    if (it == files_.end()) {
        throw FileOpenError(path, kNotFoundText);
    }
    if (TakeHeldOpen(path)) {
        // The true is passed for a held file alone, which sets this error apart from a missing
        // one.
        throw FileOpenError(path, kInUseText, true);
    }
    return std::make_unique<MemoryFile>(it->second.content);
}

// Held times are neither checked nor used up, so this can look into a file that OpenExclusive
// would refuse.
std::unique_ptr<ReadOnlyFile> FakeSystem::OpenShared(const std::string& given) {
    Log("look: " + given);
    const std::string path = Seen(given);
    const auto it = files_.find(Key(path));
    if (it == files_.end()) {
        throw FileOpenError(path, kNotFoundText);
    }
    // A link is not followed, as on Linux.
    if (IsSymbolicLink(given)) {
        throw FileOpenError(path, "Too many levels of symbolic links");
    }
    return std::make_unique<MemoryFile>(it->second.content);
}

std::optional<FileRecord> FakeSystem::RecordOf(const std::string& given) {
    Log("record: " + given);
    // A positive count makes that many calls throw, whether or not the file exists. A missing file
    // by itself is no error and gives an empty result.
    if (recordOfFailures > 0) {
        --recordOfFailures;
        throw std::runtime_error("the record of " + given + " cannot be read");
    }
    const std::string path = Seen(given);
    const auto it = files_.find(Key(path));
    if (it == files_.end()) {
        return std::nullopt;
    }
    FileRecord record;
    record.size = it->second.content.size();
    record.lastWrite = it->second.lastWrite;
    // All files share one device, so the file number alone tells them apart; it follows a file
    // through a rename.
    record.device = 1;
    record.fileNumber = it->second.fileNumber;
    return record;
}

FileOpResult FakeSystem::FlushFile(const std::string& given) {
    Log("flush: " + given);
    const std::string path = Seen(given);
    if (!HasFile(path)) {
        return Fail(FileOpResult::Outcome::Failed, kNotFoundText);
    }
    if (TakeHeldOpen(path)) {
        return Fail(FileOpResult::Outcome::InUse, kInUseText);
    }
    // The failure is looked up by the path as seen and spelled, with its case, and after the
    // held-open test.
    if (const auto failure = flushFailures.find(path); failure != flushFailures.end()) {
        return {FileOpResult::Outcome::Failed, failure->second};
    }
    return {};
}

}  // namespace morvasket::testing

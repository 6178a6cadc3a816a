// The files of a protected folder that this virtualized process may not
// change. Windows shows a legacy 32-bit program the files of a protected
// folder (Program Files) merged with those of its twin in the virtual store;
// a file of the protected folder itself, left there by a run as
// administrator, shows through the merged view, but the program may neither
// move nor delete it there. The capture passes over such a file for as long
// as it stays as it is, instead of halting on it, and notes each once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/SystemOps.h"

namespace morvasket {

class ProtectedFolderFiles {
public:
    ProtectedFolderFiles(SystemOps& system, const CodePage& codePage) : system_(system), codePage_(codePage) {}

    // The twin of the save's folder; empty when this process is not virtualized.
    std::string TwinOf(const std::string& saveFolder);

    // Passes over `path` when it lies only in the protected folder and the
    // operation on it was refused access (`failure.denied`): true then, and a
    // note for the player is kept.
    bool PassOver(const std::string& path, const FileOpResult& failure);

    // Whether `path` is a file passed over that is still as it was.
    bool IsPassedOver(const std::string& path);

    // The notes of the files passed over since the last call, for the player.
    std::vector<std::string> TakeNotes();

private:
    // Whether the file at `path` is seen through the merged view only because
    // the protected folder itself holds it.
    bool LiesOnlyInProtectedFolder(const std::string& path);

    SystemOps& system_;
    const CodePage& codePage_;
    // Files passed over, as they were then.
    std::map<std::string, FileRecord> passedOver_;
    std::vector<std::string> notes_;
};

}  // namespace morvasket

// The work files an earlier capture left in the save's folder: scratch is
// cleared, a save that was moved aside and never stored is set aside under a
// name of its own, and a taken file that held no save is put back where the
// game wrote it. No save is ever deleted here.
#pragma once

#include <optional>
#include <string>

#include "engine/BusyFileRetry.h"
#include "engine/ProtectedFolderFiles.h"
#include "platform/CaptureFrontEnd.h"
#include "platform/SystemOps.h"

namespace morvasket {

class LeftoverWorkFiles {
public:
    LeftoverWorkFiles(SystemOps& system, CaptureFrontEnd& frontEnd, BusyFileRetry& retry,
                      ProtectedFolderFiles& protectedFiles)
        : system_(system), frontEnd_(frontEnd), retry_(retry), protectedFiles_(protectedFiles) {}

    // Before a save is moved aside: "temp.gz" of `saveFolder` is only ever a
    // save an earlier capture did not store, and is set aside (as is a
    // "temp.gm" alone, its only copy); the scratch goes. `storedCopy`, a work
    // file that holds a copy of a save already stored, goes as scratch. No
    // event runs here.
    void Clear(const std::string& saveFolder, const std::string& extension,
               const std::optional<std::string>& storedCopy);

    // The unpack gave no data: the empty "temp.gm" goes, and "temp.gz" goes
    // back to `sourcePath`. The record of the file put back, so that it can be
    // passed over until the game writes it anew; none when the game has
    // written a new file there meanwhile, and "temp.gz" was set aside instead.
    std::optional<FileRecord> PutBack(const std::string& sourcePath, const std::string& saveFolder,
                                      const std::string& extension);

private:
    // What becomes of a file of the protected folder that this process may
    // not change: passed over with a note, or the capture's error like any other.
    enum class ProtectedFile { PassOver, Halt };

    // Renames `path` to the first free "Morvasket unstored save N"; an empty
    // file holds no save and goes instead.
    void SetAside(const std::string& path, const std::string& saveFolder, const std::string& extension,
                  bool unpacked, ProtectedFile protectedFile);
    // Removes `path` while it is there, trying again on any failure within
    // the bound for busy files; events do not run.
    void Remove(const std::string& path, ProtectedFile protectedFile);
    // Clearing that passes over a file of the protected folder passed over
    // before, or refused now, instead of halting on it.
    void RemoveOrPassOver(const std::string& path);
    // Whether a failure on `path` is passed over rather than raised.
    bool PassedOver(const std::string& path, const FileOpResult& failure, ProtectedFile protectedFile);

    SystemOps& system_;
    CaptureFrontEnd& frontEnd_;
    BusyFileRetry& retry_;
    ProtectedFolderFiles& protectedFiles_;
};

}  // namespace morvasket

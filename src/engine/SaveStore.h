// Storing a capture's save: the work file that holds it, written through to
// the disk, renamed to the archive name in the save's folder. A save whose
// date was read takes the place of an older save of that name; one without a
// date never replaces a file, and takes the first free name of "<name>",
// "<name> (2)", "<name> (3)"...
#pragma once

#include <optional>
#include <string>

#include "engine/BusyFileRetry.h"
#include "platform/CaptureFrontEnd.h"
#include "platform/CodePage.h"
#include "platform/SystemOps.h"

namespace morvasket {

class SaveStore {
public:
    SaveStore(SystemOps& system, CaptureFrontEnd& frontEnd, BusyFileRetry& retry, const CodePage& codePage)
        : system_(system), frontEnd_(frontEnd), retry_(retry), codePage_(codePage) {}

    // Stores the save of `saveFolder`'s work files, "temp.gm" with
    // `unpackSaves`, else "temp.gz", under `archiveName` (its extension
    // `extension`), and removes the other work file; gives the name it was
    // stored under. A failure raises CaptureError naming the work file the
    // save stays in.
    std::string Store(const std::string& saveFolder, const std::string& archiveName, const std::string& extension,
                      bool unpackSaves, bool dated);

    // Once a tick, before anything else, and without waiting: a work file
    // that still holds a copy of a stored save (another process held it when
    // the save was stored) goes as soon as whatever held it lets go.
    void RemoveStoredCopy();

    // When such a copy is one of the work files of `saveFolder`: its path,
    // which is forgotten here, for the caller to clear as scratch. It is
    // never to be kept as a save that was not stored.
    std::optional<std::string> TakeStoredCopyIn(const std::string& saveFolder);

private:
    // A file the store knows more about than its name tells.
    struct KnownFile {
        std::string path;
        FileRecord record;  // as it was then; another record is another file
    };

    // Renames the stored work file to the first free numbered name; empty
    // when every one is taken.
    std::string StoreUnderFreeName(const std::string& saveFolder, const std::string& archiveName,
                                   const std::string& extension, const std::string& stored);
    // Writes a work file's data through to the disk, tried again while
    // another process holds it.
    void FlushToDisk(const std::string& path, const std::string& saveStaysIn);

    SystemOps& system_;
    CaptureFrontEnd& frontEnd_;
    BusyFileRetry& retry_;
    const CodePage& codePage_;
    std::optional<KnownFile> storedCopy_;
};

}  // namespace morvasket

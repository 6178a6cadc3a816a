// Opens a file for reading with no sharing (CreateFileA, share mode 0), so no
// other process can open it while the program reads it, or sharing all, for a
// look that no other process may notice. A file that another process holds
// so that the open is refused fails as in use.
#pragma once

#include "platform/ReadOnlyFile.h"

namespace morvasket::win32 {

class Win32FileOpener final : public FileOpener {
public:
    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override;
    // Shares reading, writing and deleting: the game may open, rewrite,
    // rename or delete the file while the program looks at it.
    std::unique_ptr<ReadOnlyFile> OpenShared(const std::string& path) override;
};

}  // namespace morvasket::win32

// Opens a file for reading with no sharing (CreateFileA, share mode 0), so no
// other process can open it while the program reads it. A file that another
// process holds open fails as in use.
#pragma once

#include "platform/ReadOnlyFile.h"

namespace morvasket::win32 {

class Win32FileOpener final : public FileOpener {
public:
    std::unique_ptr<ReadOnlyFile> OpenExclusive(const std::string& path) override;
};

}  // namespace morvasket::win32

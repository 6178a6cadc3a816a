// Whether a folder is there: what Start and Browse ask of the system before
// they take a save folder. SystemOps gives it to the capture; the settings
// need nothing else of the system.
#pragma once

#include <string>

namespace morvasket {

class FolderQuery {
public:
    virtual ~FolderQuery() = default;

    // True when a folder of that path exists; the path may end in a folder
    // separator. False for a file, for nothing, and for an empty path.
    virtual bool FolderExists(const std::string& path) = 0;
};

}  // namespace morvasket

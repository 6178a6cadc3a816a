// Paths for tests that run under Wine: the build hands them Unix paths, which
// Wine reaches through its Z: drive.
#pragma once

#include <string>

namespace morvasket::testing {

// "/srv/x/y" becomes "Z:\srv\x\y"; a path that already has a drive stays.
inline std::string WindowsPath(const std::string& unixPath) {
    if (unixPath.size() >= 2 && unixPath[1] == ':') {
        return unixPath;
    }
    std::string out = "Z:";
    for (char c : unixPath) {
        out += (c == '/') ? '\\' : c;
    }
    return out;
}

}  // namespace morvasket::testing

// For the Windows builds' tests: the names of the files in a folder, as the
// program sees them through FindFirstFileA.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/UniqueHandle.h"

namespace morvasket::testing {

// The names of the files (not folders) in `folder`, which ends with its
// separator, sorted.
inline std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    const win32::UniqueFind find(::FindFirstFileA((folder + "*").c_str(), &data));
    if (!find) {
        return names;
    }
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.emplace_back(data.cFileName);
        }
    } while (::FindNextFileA(find.get(), &data));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace morvasket::testing

// Where Windows' file virtualization keeps a protected folder's twin: the
// folder's path without its drive, under "%LOCALAPPDATA%\VirtualStore\". The
// capture looks there for its work files, and Browse for the game's saves.
#pragma once

#include <string>

#include "platform/SystemOps.h"

namespace morvasket {

// The twin of `folder` (a full path with its trailing separator, such as
// "C:\Program Files (x86)\Heroes 3\Games\") under `virtualStoreFolder` (with
// its trailing separator): "<virtualStoreFolder>Program Files (x86)\Heroes
// 3\Games\". Empty when either is empty, or `folder` starts with no drive
// letter: Windows virtualizes no network folder, and no relative path.
std::string VirtualStoreTwin(const std::string& folder, const std::string& virtualStoreFolder);

// The twin of `folder` where this process's writes to it go; empty when the
// process is not virtualized, or the folder has no twin.
std::string TwinOfThisProcess(const std::string& folder, SystemOps& system);

}  // namespace morvasket

// The names the game gives its save files, for whatever looks for saves in a
// folder: the Linux watcher's search, and Browse's look at a folder's twin in
// the virtual store.
#pragma once

#include <string_view>

namespace morvasket {

// True for a name ending in .GM1 to .GM8 (the scenario games, one extension
// for each kind of game) or .CGM (campaigns), in any letter case.
bool IsSaveFileName(std::string_view name);

}  // namespace morvasket

// The whole text of a small file, read with plain system calls. The kernel's
// files under /proc refuse a read once their process has ended (ESRCH), and a
// launcher's file on a failing disk can refuse one too: the stream library
// would throw from deep inside an iterator, ending the watcher, where the
// callers only want to know that the text is not there.
#pragma once

#include <optional>
#include <string>

namespace morvasket::posix {

// The file's bytes, or nothing when it cannot be opened or read to its end.
std::optional<std::string> WholeFile(const std::string& path);

}  // namespace morvasket::posix

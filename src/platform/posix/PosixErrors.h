// The system's texts for errno values, and the folder of a path as the file
// system sees it, for the POSIX layer's calls.
#pragma once

#include <string>

namespace morvasket::posix {

// strerror's text for `error`, safe to call from any thread.
std::string SystemErrorText(int error);

// The folder that holds `path`: its text before the last "/", "/" for a path
// right under the root, "." for a bare name.
std::string ContainingFolder(const std::string& path);

// Writes the data of the open file to the disk; false with errno set when it
// cannot. The caller decides whether that failure matters.
bool FlushFile(int fd);

// Writes the folder's entries (a rename or a new name in it) to the disk. Best
// effort: some file systems cannot flush a folder, and the change is made
// whether or not its flush succeeds.
void FlushFolder(const std::string& folder);

}  // namespace morvasket::posix

// Path text rules shared by the capture cycle and the settings: the folder part
// of a path (kept with its trailing separator), the source extension, and the
// refusal of a path that the system's code page could not hold.
#pragma once

#include <string>

#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace morvasket {

// The text up to and including the last folder separator ("\" or ":" by
// default); empty when the path holds none.
std::string FolderPart(const std::string& path, const CodePage& codePage = DefaultCodePage());

// The text from the last "." to the end, dot included, when that dot comes
// after the last folder separator; empty otherwise.
std::string SourceExtension(const std::string& path, const CodePage& codePage = DefaultCodePage());

// The number of characters of `text`: a double-byte character counts once.
std::size_t CharacterCount(const std::string& text, const CodePage& codePage = DefaultCodePage());

// True for a Windows path that begins with two folder separators: a network
// folder (\\server\share), or one of the other forms that begin so. The
// system's cmd.exe runs no script in any of them.
bool IsNetworkPath(const std::string& path);

// The program takes paths through the system's ANSI code page. A character of
// a folder or file name that the code page cannot hold comes back from the
// system as "?", and a "?" can stand in no Windows file name: such a path
// names no file the program could ever reach.
bool LostInCodePage(const std::string& path);

// Where a path comes from, for the message that refuses it.
enum class PathOrigin {
    ChosenFile,      // the open dialog
    RememberedFile,  // "MorvasketLastName" in the registry
    ProgramFile,     // the program's own executable, beside which the companions lie
};

// A path refused because the system's code page could not hold it. The
// message names the path, says why, and what the player can do.
class LostInCodePageError : public Error {
public:
    LostInCodePageError(PathOrigin origin, const std::string& path);
};

// Raises LostInCodePageError for a path that LostInCodePage tells; else nothing.
void RefuseLostInCodePage(PathOrigin origin, const std::string& path);

}  // namespace morvasket

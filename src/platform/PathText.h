// Path text rules shared by the capture cycle and the settings: the folder part
// of a path (kept with its trailing separator) and the source extension.
#pragma once

#include <string>

#include "platform/CodePage.h"

namespace morvasket {

// The text up to and including the last folder separator ("\" or ":" by
// default); empty when the path holds none.
std::string FolderPart(const std::string& path, const CodePage& codePage = DefaultCodePage());

// The text from the last "." to the end, dot included, when that dot comes
// after the last folder separator; empty otherwise.
std::string SourceExtension(const std::string& path, const CodePage& codePage = DefaultCodePage());

}  // namespace morvasket

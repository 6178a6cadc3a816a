// Which table of texts the Windows program shows, from the system's answer,
// and the conversion of the tables' UTF-8 into the ANSI code page that the
// program's "A" calls take.
#pragma once

#include <string>
#include <string_view>

#include "texts/Texts.h"

namespace morvasket::win32 {

// Russian where the user's interface language is Russian and the code page
// for non-Unicode programs is 1251, which holds its letters; English
// everywhere else.
Language SystemLanguage();

// `utf8` in the system's ANSI code page; a character the code page lacks
// becomes the system's default character.
std::string AnsiFromUtf8(std::string_view utf8);

// Picks the system's language for the program's texts, once at start.
void UseSystemLanguage();

}  // namespace morvasket::win32

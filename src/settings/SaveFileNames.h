// The names the game gives its save files, for whatever looks for saves in a
// folder (the Linux watcher's search, Browse's look at a folder's twin in the
// virtual store), and the name of its autosave, the file of each game type
// that it writes over and over.
#pragma once

#include <string_view>

#include "platform/CodePage.h"

namespace morvasket {

// True for a name ending in .GM1 to .GM8 (the scenario games, one extension
// for each kind of game), .CGM (campaigns) or .TGM (the tutorial), in any
// letter case.
bool IsSaveFileName(std::string_view name);

// True for the game's autosave: "AUTOSAVE", or "АВТОСОХРАНЕНИЕ" in Russian
// builds, with a save file extension, in any letter case ("AUTOSAVE.GM1",
// "autosave.cgm", "АвтоСохранение.TGM"). `fileName` is a bare file name, spelt
// as `codePage` says: on Windows in the system's ANSI code page, where a
// Russian build's name has the bytes of code page 1251 whatever the system's
// code page (both programs pass the bytes on as they are); on Linux in UTF-8,
// where Wine spells that name in Cyrillic letters, or, in a Western locale
// (code page 1252), in the Latin letters of the same bytes ("ÀÂÒÎÑÎÕÐÀÍÅÍÈÅ").
bool IsAutosaveName(std::string_view fileName, const CodePage& codePage);

}  // namespace morvasket

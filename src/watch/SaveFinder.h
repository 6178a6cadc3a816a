// --find's printout: the saves that the walk found in the usual places or
// under given folders, newest first with their age, and under the newest
// autosave of each save folder the launch options that wrap the game in this
// program.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "watch/WatchOptions.h"

namespace morvasket::watch {

// Whether --find prints launch options for the save: the game's autosave,
// the file it writes over and over (IsAutosaveName of SaveFileNames.h).
bool IsAutosave(const std::filesystem::path& save);

// "12 s ago", "5 min ago", "3 h ago", "4 days ago".
std::string AgeText(std::chrono::seconds age);

// The lines --find prints under an autosave `save`: the launch line, or why
// there is none. `program` is this program's path. For a save of Flatpak
// Steam (`flatpakSteam` is then Flatpak Steam's folder, else empty), whose
// launch options run in a sandbox that sees no program of the home folder,
// the line names the program's copy in ".local/bin" of that folder, after a
// line that says so and the one command that makes the copy, unless
// `program` lies in that folder already. Paths are given as
// PrintableShellWord gives them. After a launch line comes the note that it
// keeps the autosaves of every game type in the save's folder.
std::vector<std::string> LaunchAdvice(const std::string& save, const std::string& program,
                                      const std::filesystem::path& flatpakSteam);

// Runs --find: prints the saves, the newest autosave of each folder with the
// launch options that wrap the game in this program, and gives the exit
// status (0 some found, 1 none). Names are printed through TerminalText.
// Throws UsageError for a given folder that does not exist. With --verbose
// it names on `err` each place it searches, and each folder and launcher's
// file it passes over.
int RunFind(const WatchOptions& options, std::FILE* out, std::FILE* err);

}  // namespace morvasket::watch

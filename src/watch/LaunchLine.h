// The launch options that --find prints for a game's autosave: a line to
// paste into the game's Properties in Steam (or Lutris's and Heroic's wrapper
// settings), which the launcher runs through /bin/sh.
#pragma once

#include <string>
#include <string_view>

namespace morvasket::watch {

// `text` as one word of /bin/sh: in single quotes, each ' inside written as
// '\'' (close, an escaped quote, open again). Nothing inside single quotes is
// special to the shell: not blanks, &, ", $, ` or \.
std::string ShellQuoted(std::string_view text);

// "'<program>' --prefix Game '<save>' -- %command%", both paths quoted.
std::string LaunchLine(std::string_view program, std::string_view saveFile);

// The absolute path of the running program (/proc/self/exe), so that the
// launcher finds it whatever its PATH; "morvasket-watch" when /proc cannot
// tell it.
std::string RunningProgramPath();

}  // namespace morvasket::watch

// The launch options that --find prints for a game's autosave: a line to
// paste into the game's Properties in Steam (or Lutris's and Heroic's wrapper
// settings), which the launcher runs through /bin/sh; and how --find shows
// names on a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvasket::watch {

// `text` for a terminal: a control character (C0, DEL or C1), or a byte that
// is no part of well-formed UTF-8, becomes a backslash escape, "\t", "\n",
// "\r" or three octal digits ("\033" for ESC), so that a folder's name can
// neither move the cursor nor change the terminal. Anything else stays.
std::string TerminalText(std::string_view text);

// `text` as one word of /bin/sh: in single quotes, each ' inside written as
// '\'' (close, an escaped quote, open again). Nothing inside single quotes is
// special to the shell: not blanks, &, ", $, ` or \.
std::string ShellQuoted(std::string_view text);

// `text` as one word of /bin/sh that holds only printable characters, so
// that it survives being copied from a terminal and pasted: single quotes as
// ShellQuoted, and each character that TerminalText escapes made by printf
// from its octal code, "$(printf '\033')". None for a text with a line break,
// which "$(...)" would drop and launch options cannot hold.
std::optional<std::string> PrintableShellWord(std::string_view text);

// "'<program>' --prefix Game '<save>' -- %command%", both paths as
// PrintableShellWord gives them; none when one of them cannot be given so.
std::optional<std::string> LaunchLine(std::string_view program, std::string_view saveFile);

// The absolute path of the running program (/proc/self/exe), so that the
// launcher finds it whatever its PATH; "morvasket-watch" when /proc cannot
// tell it.
std::string RunningProgramPath();

}  // namespace morvasket::watch

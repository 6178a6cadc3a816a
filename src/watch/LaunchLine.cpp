// The prefix "Game" gives every stored save of the line the names of the
// guide's examples; the player edits it in the pasted line if they like.
#include "watch/LaunchLine.h"

#include <unistd.h>

#include <vector>

namespace morvasket::watch {

std::string ShellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string LaunchLine(std::string_view program, std::string_view saveFile) {
    return ShellQuoted(program) + " --prefix Game " + ShellQuoted(saveFile) + " -- %command%";
}

std::string RunningProgramPath() {
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return "morvasket-watch";
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace morvasket::watch

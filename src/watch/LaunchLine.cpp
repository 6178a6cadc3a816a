// The prefix "Game" gives every stored save of the line the names of the
// guide's examples; the player edits it in the pasted line if they like.
#include "watch/LaunchLine.h"

#include <unistd.h>

#include <vector>

namespace morvasket::watch {
namespace {

// The length of the printable UTF-8 character that `text` starts with; 0 when
// its first byte is a control character (C0 or DEL), starts the C1 controls
// U+0080 to U+009F, or is no part of a well-formed character (a stray or
// missing continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t PrintableCharacterAt(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x20 || lead == 0x7F) {
        return 0;
    }
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    char32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(i) & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) || point <= 0x9F) {
        return 0;
    }
    return length;
}

std::string Octal(unsigned char byte) {
    return {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
            static_cast<char>('0' + (byte & 7))};
}

}  // namespace

std::string TerminalText(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = PrintableCharacterAt(text.substr(at)); length > 0) {
            shown.append(text.substr(at, length));
            at += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at++]);
        switch (byte) {
        case '\t':
            shown += "\\t";
            break;
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        default:
            shown += Octal(byte);
            break;
        }
    }
    return shown;
}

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

std::optional<std::string> PrintableShellWord(std::string_view text) {
    std::string word;
    std::string run;  // printable characters still to be quoted
    const auto quoteRun = [&] {
        if (!run.empty()) {
            word += ShellQuoted(run);
            run.clear();
        }
    };
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = PrintableCharacterAt(text.substr(at)); length > 0) {
            run.append(text.substr(at, length));
            at += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at++]);
        if (byte == '\n') {
            return std::nullopt;
        }
        quoteRun();
        word += "\"$(printf '" + Octal(byte) + "')\"";
    }
    quoteRun();
    return word.empty() ? ShellQuoted("") : word;
}

std::optional<std::string> LaunchLine(std::string_view program, std::string_view saveFile) {
    const auto programWord = PrintableShellWord(program);
    const auto saveWord = PrintableShellWord(saveFile);
    if (!programWord || !saveWord) {
        return std::nullopt;
    }
    return *programWord + " --prefix Game " + *saveWord + " -- %command%";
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

// The Run value's command, the program it names, the comparison of paths, and
// the value's reading and switching through the user's registry store.
#include "settings/StartWithWindows.h"

#include <vector>

#include "platform/Errors.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

constexpr char kStartSwitches[] = " /tray /capture";
constexpr std::string_view kProgramEnding = ".EXE";

// The path's folders and name, upper case, with "/" read as "\", empty and
// "." parts dropped and each ".." taking the part before it along; a drive or
// the "\\" of a network path stays at the front as it is.
std::vector<std::string> PartsOf(const std::string& path, const CodePage& codePage) {
    const std::string upper = codePage.UpperCase(path);
    std::vector<std::string> parts;
    std::string part;
    const auto endPart = [&] {
        if (part == "..") {
            // Never above the root or the drive.
            if (parts.size() > 1 && parts.back().back() != ':') {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    // Where the path starts from: "\\" for a network path, "\" for the root of
    // the current drive, nothing for a path that starts with a drive or a name.
    std::string::size_type i = 0;
    std::string root;
    while (i < upper.size() && (upper[i] == '\\' || upper[i] == '/') && root.size() < 2) {
        root += '\\';
        ++i;
    }
    parts.push_back(root);
    for (; i < upper.size(); ++i) {
        const auto byte = static_cast<unsigned char>(upper[i]);
        if (codePage.IsLeadByte(byte) && i + 1 < upper.size()) {
            part += upper[i];
            part += upper[++i];  // a trail byte that looks like "\" is no separator
        } else if (upper[i] == '\\' || upper[i] == '/') {
            endPart();
        } else {
            part += upper[i];
        }
    }
    endPart();
    return parts;
}

// The error of a Run value that could not be written or removed: the store's
// own message when the system gave no cause.
Error SwitchError(TextId text, const RegistryError& error) {
    const std::string cause = error.Cause().empty() ? std::string(error.what()) : error.Cause();
    return Error(FormatText(text, {kRunValueName, kRunKeyShown, cause}));
}

}  // namespace

std::string RunCommand(const std::string& programPath) { return "\"" + programPath + "\"" + kStartSwitches; }

std::string ProgramOfCommand(const std::string& command) {
    const auto start = command.find_first_not_of(' ');
    if (start == std::string::npos) {
        return {};
    }
    if (command[start] == '"') {
        const auto close = command.find('"', start + 1);
        return command.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    }
    const std::string upper = DefaultCodePage().UpperCase(command);
    for (auto ending = upper.find(kProgramEnding, start); ending != std::string::npos;
         ending = upper.find(kProgramEnding, ending + 1)) {
        const auto end = ending + kProgramEnding.size();
        if (end == command.size() || command[end] == ' ') {
            return command.substr(start, end - start);
        }
    }
    const auto blank = command.find(' ', start);
    return command.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
}

bool SamePath(const std::string& a, const std::string& b, const CodePage& codePage) {
    return PartsOf(a, codePage) == PartsOf(b, codePage);
}

StartWithWindows::StartWithWindows(RegistryStore& userRegistry, const CaptureFrontEnd& frontEnd,
                                   const CodePage& codePage)
    : registry_(userRegistry), frontEnd_(frontEnd), codePage_(codePage) {}

bool StartWithWindows::IsOn() {
    std::string command;
    try {
        const auto access = registry_.CreateAccess();
        if (!access->OpenKey(kRunKey, KeyOpening::ExistingForReading)) {
            return false;
        }
        command = access->ReadString(kRunValueName);
        access->CloseKey();
    } catch (const RegistryError&) {
        // Data of another kind than a command starts nothing; checking the
        // item writes this program's command in its place.
        return false;
    }
    const std::string program = ProgramOfCommand(command);
    return !program.empty() && SamePath(program, frontEnd_.ExecutablePath(), codePage_);
}

void StartWithWindows::Switch(bool on) {
    // The program's own path first: a path the code page cannot hold is
    // refused before anything is written.
    const std::string command = on ? RunCommand(frontEnd_.ExecutablePath()) : std::string();
    const auto access = registry_.CreateAccess();
    access->OpenKey(kRunKey, KeyOpening::CreatingForWriting);
    try {
        if (on) {
            access->WriteString(kRunValueName, command);
        } else {
            access->DeleteValue(kRunValueName);
        }
    } catch (const RegistryError& error) {
        throw SwitchError(on ? TextId::RunValueNotWritten : TextId::RunValueNotRemoved, error);
    }
    access->CloseKey();
}

}  // namespace morvasket

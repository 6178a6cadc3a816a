// The start with Windows: the value "Morvasket" under the current user's Run
// key, which starts this program at every logon in the tray with capture on.
// Whether it is there and names this very program, and switching it.
#pragma once

#include <string>

#include "platform/CaptureFrontEnd.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"
#include "platform/RegistryStore.h"

namespace morvasket {

// The user's Run key, as the store takes it and as a message names it.
inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunKeyShown[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValueName[] = "Morvasket";

// What the value holds for the program at `programPath`: the path in quotes,
// since it may hold blanks, then the switches of a start in the tray with
// capture on.
std::string RunCommand(const std::string& programPath);

// The program a command of the Run key starts: the text inside the quotes
// when it begins with one; else, as Windows reads a path with blanks left
// unquoted, the text up to the first ".exe" that ends at a blank or at the
// end; else the text up to the first blank.
std::string ProgramOfCommand(const std::string& command);

// Whether two paths name one file as far as their texts tell: alike once
// "/" is read as "\", repeated separators are taken as one, "." and ".."
// are resolved, and letter case is ignored as the code page knows it.
bool SamePath(const std::string& a, const std::string& b, const CodePage& codePage);

class StartWithWindows {
public:
    // `userRegistry` is a store under the current user's root; the front end
    // gives the full path of this program's own file.
    StartWithWindows(RegistryStore& userRegistry, const CaptureFrontEnd& frontEnd,
                     const CodePage& codePage = DefaultCodePage());

    // Whether the value is there and starts this very program. A value that
    // names another copy, or whose data cannot be read as a command, does not.
    bool IsOn();
    // Points the value at this program, or removes it. A value that cannot
    // be written or removed raises an Error naming the value, the key and the
    // system's cause.
    void Switch(bool on);

private:
    RegistryStore& registry_;
    const CaptureFrontEnd& frontEnd_;
    const CodePage& codePage_;
};

}  // namespace morvasket

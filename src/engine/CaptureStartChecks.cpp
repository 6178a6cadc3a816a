// The checks at Start, each refusal one whole message that names what is
// wrong and says what to do.
#include "engine/CaptureStartChecks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/CaptureLimits.h"
#include "engine/SaveScanner.h"
#include "platform/PathText.h"

namespace morvasket {
namespace {

constexpr const char* kAgain = ", then start the capture again.";

// Characters no Windows file name can hold; the watcher's stored names must
// be names the Windows program can use too.
bool HoldsForbiddenCharacter(const std::string& text, const CodePage& codePage) {
    constexpr std::string_view kForbidden = "\\/:*?\"<>|";
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (codePage.IsLeadByte(byte)) {
            ++i;  // its trail byte may look like "\" or "|" and is no character of its own
            continue;
        }
        if (byte < 0x20 || kForbidden.find(text[i]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

void RefuseNetworkFolder(const std::string& sourcePath) {
    throw CaptureStartError("Cannot start capture: the save file " + Quoted(sourcePath) +
                            " is in a network folder, where the unpack script cannot run. Choose a save file on a "
                            "drive of this computer, or reach the network folder through a drive letter (Map network "
                            "drive)" + kAgain);
}

void RefuseMissingFolder(const std::string& saveFolder) {
    throw CaptureStartError("Cannot start capture: the folder " + Quoted(saveFolder) +
                            " does not exist, so the game's save can never appear in it. Choose the save file again "
                            "with Browse, in a folder whose path has only letters of Windows' \"Language for "
                            "non-Unicode programs\" (Latin letters and digits always do)" + kAgain);
}

void RefuseForbiddenCharacter(const std::string& prefix) {
    throw CaptureStartError("Cannot start capture: the prefix " + Quoted(prefix) +
                            " holds a character that file names cannot hold (\\ / : * ? \" < > | or a control "
                            "character). Type a prefix without it" + kAgain);
}

void RefuseLongPrefix(const std::string& prefix, std::size_t length, std::size_t room, const std::string& folder) {
    throw CaptureStartError("Cannot start capture: the prefix " + Quoted(prefix) + " has " + std::to_string(length) +
                            " characters, but for saves in " + Quoted(folder) + " it can have at most " +
                            std::to_string(room) +
                            ", or a stored save's name could be longer than the system allows. Type a shorter "
                            "prefix, or choose a save file in a folder with a shorter path" + kAgain);
}

void RefuseLongPath(const std::string& sourcePath) {
    throw CaptureStartError("Cannot start capture: the path of the save file " + Quoted(sourcePath) +
                            " is so long that a save stored beside it could have a longer name or path than the "
                            "system allows. Choose a save file in a folder with a shorter path" + kAgain);
}

void RefuseMissingFile(const std::string& path) {
    throw CaptureStartError("Cannot start capture: " + Quoted(path) +
                            " is missing. Morvasket unpacks the saves with its companions asc2exe.tmp and "
                            "asc2bat.tmp, which must stay beside the program: put them back from the zip" + kAgain);
}

// The prefix's room: the stored save's name is the prefix, a blank and the
// name core, and its path the save folder and that name.
void RefuseLongName(const std::string& sourcePath, const std::string& saveFolder, const std::string& prefix,
                    SystemOps& system, const CodePage& codePage) {
    const std::size_t rest =
        1 + kLongestNameCoreBeforeExtension + CharacterCount(SourceExtension(sourcePath, codePage), codePage);
    const std::size_t folder = CharacterCount(saveFolder, codePage);
    const std::size_t nameLimit = system.LongestFileName();
    const std::size_t pathLimit = system.LongestPath();
    if (rest > nameLimit || folder + rest > pathLimit) {
        RefuseLongPath(sourcePath);
    }
    const std::size_t room = std::min(nameLimit - rest, pathLimit - folder - rest);
    const std::size_t length = CharacterCount(prefix, codePage);
    if (length > room) {
        RefuseLongPrefix(prefix, length, room, saveFolder);
    }
}

}  // namespace

void RefuseCaptureThatWouldHalt(const CaptureFrontEnd& frontEnd, SystemOps& system, SaveUnpacker& unpacker,
                                const CodePage& codePage) {
    const std::string sourcePath = frontEnd.SourcePath();
    if (sourcePath.empty()) {
        return;
    }
    const std::string saveFolder = FolderPart(sourcePath, codePage);
    if (!unpacker.WorksIn(saveFolder)) {
        RefuseNetworkFolder(sourcePath);
    }
    // A bare file name stands for the current folder, which exists.
    if (!saveFolder.empty() && !system.FolderExists(saveFolder)) {
        RefuseMissingFolder(saveFolder);
    }
    const std::string prefix = frontEnd.PrefixText();
    if (HoldsForbiddenCharacter(prefix, codePage)) {
        RefuseForbiddenCharacter(prefix);
    }
    RefuseLongName(sourcePath, saveFolder, prefix, system, codePage);
    for (const std::string& needed : unpacker.NeededFiles()) {
        if (!system.FileExists(needed)) {
            RefuseMissingFile(needed);
        }
    }
}

}  // namespace morvasket

// The checks at Start, each refusal one whole message that names what is
// wrong and says what to do.
#include "engine/CaptureStartChecks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/CaptureLimits.h"
#include "engine/SaveScanner.h"
#include "platform/PathText.h"
#include "platform/WorkFiles.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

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
    throw CaptureStartError(FormatText(TextId::RefuseNetworkFolder, {sourcePath}));
}

void RefuseMissingFolder(const std::string& saveFolder) {
    throw CaptureStartError(FormatText(TextId::RefuseMissingFolder, {saveFolder}));
}

void RefuseForbiddenCharacter(const std::string& prefix) {
    throw CaptureStartError(FormatText(TextId::RefuseForbiddenCharacter, {prefix}));
}

void RefuseLongPrefix(const std::string& prefix, std::size_t length, std::size_t room, const std::string& folder) {
    throw CaptureStartError(
        FormatText(TextId::RefuseLongPrefix, {prefix, std::to_string(length), folder, std::to_string(room)}));
}

// The shortest name a save can be stored under: the prefix, a blank and the
// extension alone (no date, no player). Windows drops a name's trailing blanks
// and dots, so for a source without an extension it may name a work file.
void RefuseWorkFilePrefix(const std::string& sourcePath, const std::string& prefix, const CodePage& codePage) {
    const std::string shortest = ComposeArchiveName(prefix, SourceExtension(sourcePath, codePage));
    if (IsWorkFileName(shortest)) {
        throw CaptureStartError(FormatText(TextId::RefuseWorkFilePrefix, {prefix, shortest}));
    }
}

void RefuseNoSourceFile() { throw CaptureStartError(Text(TextId::RefuseNoSourceFile)); }

void RefuseSymbolicLink(const std::string& sourcePath) {
    throw CaptureStartError(FormatText(TextId::RefuseSymbolicLink, {sourcePath}));
}

void RefuseLongPath(const std::string& sourcePath) {
    throw CaptureStartError(FormatText(TextId::RefuseLongPath, {sourcePath}));
}

void RefuseMissingFile(const std::string& path) {
    throw CaptureStartError(FormatText(TextId::RefuseMissingCompanion, {path}));
}

// The prefix's room: the stored save's name is the prefix, a blank and the
// name core, and its path the save folder and that name.
void RefuseLongName(const std::string& sourcePath, const std::string& saveFolder, const std::string& prefix,
                    SystemOps& system, const CodePage& codePage) {
    const std::size_t rest =
        1 + kLongestNameCoreBeforeExtension + CharacterCount(SourceExtension(sourcePath, codePage), codePage);
    const std::size_t folder = CharacterCount(saveFolder, codePage);
    const std::size_t nameLimit = system.LongestFileName(saveFolder);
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
        RefuseNoSourceFile();
    }
    const std::string saveFolder = FolderPart(sourcePath, codePage);
    if (!unpacker.WorksIn(saveFolder)) {
        RefuseNetworkFolder(sourcePath);
    }
    // A bare file name stands for the current folder, which exists.
    if (!saveFolder.empty() && !system.FolderExists(saveFolder)) {
        RefuseMissingFolder(saveFolder);
    }
    if (system.IsSymbolicLink(sourcePath)) {
        RefuseSymbolicLink(sourcePath);
    }
    const std::string prefix = frontEnd.PrefixText();
    if (HoldsForbiddenCharacter(prefix, codePage)) {
        RefuseForbiddenCharacter(prefix);
    }
    RefuseWorkFilePrefix(sourcePath, prefix, codePage);
    RefuseLongName(sourcePath, saveFolder, prefix, system, codePage);
    for (const std::string& needed : unpacker.NeededFiles()) {
        if (!system.FileExists(needed)) {
            RefuseMissingFile(needed);
        }
    }
}

}  // namespace morvasket

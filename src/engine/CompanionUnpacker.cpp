// The companions' unpack: copy, run where cmd.exe sees the copies, a bounded
// wait for the script's end that lets events run and the processor rest
// between its tests, and the script's word on why it made no "temp.gm".
#include "engine/CompanionUnpacker.h"

#include <cstdio>

#include "engine/CaptureLimits.h"
#include "platform/WorkFiles.h"
#include "gzip/GzipLimits.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/SystemOps.h"
#include "platform/VirtualStore.h"
#include "texts/Texts.h"

namespace morvasket {
namespace {

// An exit status as the player can look it up: a crash's, an NTSTATUS such
// as 0xC0000005, in hexadecimal as Windows gives those; any other in decimal.
std::string StatusText(std::uint32_t status) {
    if (status < 0x80000000u) {
        return std::to_string(status);
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(status));
    return text;
}

}  // namespace

CompanionUnpacker::CompanionUnpacker(CaptureFrontEnd& frontEnd, SystemOps& system, const CodePage& codePage)
    : frontEnd_(frontEnd), system_(system), codePage_(codePage) {}

std::vector<std::string> CompanionUnpacker::NeededFiles() {
    const std::string programFolder = FolderPart(frontEnd_.ExecutablePath(), codePage_);
    return {programFolder + kGzipCompanionName, programFolder + kScriptCompanionName};
}

bool CompanionUnpacker::WorksIn(const std::string& saveFolder) { return !IsNetworkPath(saveFolder); }

void CompanionUnpacker::Prepare() { programFolder_ = FolderPart(frontEnd_.ExecutablePath(), codePage_); }

// The copies are not checked, as ever: an older copy left in the save's
// folder serves, and a missing script shows when it cannot be started.
void CompanionUnpacker::Unpack(const std::string& saveFolder) {
    const std::string gzip = saveFolder + kGzipWorkName;
    system_.CopyReplacing(programFolder_ + kGzipCompanionName, gzip);
    system_.CopyReplacing(programFolder_ + kScriptCompanionName, saveFolder + kScriptWorkName);
    // Companions unpacked from a downloaded zip carry its mark, and so do
    // their copies. The script's start does not depend on it; the copies are
    // only made to look like what they are, files of this computer. A mark
    // that stays does no harm here, so the results are not checked.
    system_.RemoveDownloadMark(gzip);
    system_.RemoveDownloadMark(saveFolder + kScriptWorkName);

    const std::string scriptFolder = ScriptFolder(saveFolder);
    const std::string script = scriptFolder + kScriptWorkName;
    const FileOpResult started = system_.RunScript(script, scriptFolder);
    if (!started.Succeeded()) {
        throw CaptureError(SaveStaysMessage(TextId::ScriptNotStarted, TextId::ScriptNotStartedSaveStays, scriptFolder,
                                            script, TrimSystemText(started.systemText)));
    }
    WaitForScript(scriptFolder);
    RaiseScriptFailure(scriptFolder);
}

// The scan would only find no "temp.gm" and say nothing of why. A status
// that cannot be told, or a "temp.gm" that is there after all, leaves it to
// the scan as before; so does a "temp.gz" that is gone, since the message
// could not say where the save is.
void CompanionUnpacker::RaiseScriptFailure(const std::string& folder) {
    const auto status = system_.ScriptExitStatus();
    if (!status || *status == 0) {
        return;
    }
    const std::string packed = folder + kPackedWorkName;
    if (*status == static_cast<std::uint32_t>(gzip::kTooLargeExitStatus)) {
        throw UnpackedTooLargeError(packed);
    }
    if (system_.FileExists(folder + kUnpackedWorkName) || !system_.FileExists(packed)) {
        return;
    }
    const std::string scratch = folder + kScratchWorkName;
    const std::string companion = FormatText(TextId::UnpackCauseCompanionStatus, {StatusText(*status)});
    switch (static_cast<int>(*status)) {
    case gzip::kDataErrorExitStatus:
        throw CaptureError(FormatText(TextId::UnpackDataDamaged, {packed, companion}));
    case gzip::kReadErrorExitStatus:
        throw CaptureError(FormatText(TextId::UnpackCannotRead, {packed, companion}));
    case gzip::kWriteErrorExitStatus:
        throw CaptureError(FormatText(TextId::UnpackCannotWrite, {packed, scratch, companion}));
    case gzip::kScriptNoCompanionStatus:
        throw CaptureError(FormatText(TextId::UnpackCompanionMissing, {packed, folder + kGzipWorkName}));
    case gzip::kScriptNoScratchStatus:
        throw CaptureError(
            FormatText(TextId::UnpackCannotMakeScratch, {packed, scratch, Text(TextId::UnpackCauseScratchHeld)}));
    case gzip::kScriptNotRenamedStatus:
        throw CaptureError(FormatText(
            TextId::UnpackCannotRename,
            {packed, scratch, folder + kUnpackedWorkName,
             FormatText(TextId::UnpackCauseUnpackedHeld, {std::to_string(gzip::kScriptRenameSeconds)})}));
    default:
        throw CaptureError(
            FormatText(TextId::UnpackScriptStatus, {packed, folder + kScriptWorkName, StatusText(*status)}));
    }
}

// A virtualized program's new files in a protected folder land in the twin;
// where the twin lacks any of them, they landed in the folder itself (one the
// user may write to), and the script runs there as anywhere else.
std::string CompanionUnpacker::ScriptFolder(const std::string& saveFolder) {
    if (!system_.ProcessIsVirtualized()) {
        return saveFolder;
    }
    const std::string twin = VirtualStoreTwin(saveFolder, system_.VirtualStoreFolder());
    if (twin.empty()) {
        return saveFolder;
    }
    for (const char* name : {kPackedWorkName, kScriptWorkName, kGzipWorkName}) {
        if (!system_.FileExists(twin + name)) {
            return saveFolder;
        }
    }
    return twin;
}

// Each pass tests first, then lets events run and sleeps until the next event
// or a short while, so the window stays responsive and the processor idle.
// A script that has ended without deleting itself (its delete failed, or it
// was ended from outside) has done all it will do: the wait ends then too,
// and the scan finds "temp.gm" complete or not at all, since the script makes
// it in one rename. A script past the bound is ended with all it started: a
// process of it left running would hold its files, and the next capture
// could neither clear nor copy them.
void CompanionUnpacker::WaitForScript(const std::string& scriptFolder) {
    const std::string script = scriptFolder + kScriptWorkName;
    const auto deadline = system_.MonotonicMs() + CaptureLimits::kScriptMs;
    while (system_.FileExists(script)) {
        if (system_.ScriptHasEnded()) {
            // The next capture copies it anew in any case.
            system_.RemoveFile(script);
            return;
        }
        if (system_.MonotonicMs() >= deadline) {
            system_.EndScript();
            throw CaptureError(SaveStaysMessage(TextId::ScriptDidNotEnd, TextId::ScriptDidNotEndSaveStays,
                                                scriptFolder, script, std::to_string(CaptureLimits::kScriptMs / 1000)));
        }
        frontEnd_.ProcessPendingEvents();
        frontEnd_.WaitForEvents(CaptureLimits::kWaitSliceMs);
    }
}

std::string CompanionUnpacker::SaveStaysMessage(TextId bare, TextId saveStays, const std::string& folder,
                                                const std::string& script, const std::string& cause) {
    const std::string packed = folder + kPackedWorkName;
    return system_.FileExists(packed) ? FormatText(saveStays, {script, cause, packed})
                                      : FormatText(bare, {script, cause});
}

}  // namespace morvasket

// The companions' unpack: copy, run, and a bounded wait for the script's end
// that lets events run and the processor rest between its tests.
#include "engine/CompanionUnpacker.h"

#include "engine/CaptureLimits.h"
#include "engine/WorkFiles.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/SystemOps.h"

namespace morvasket {

CompanionUnpacker::CompanionUnpacker(CaptureFrontEnd& frontEnd, SystemOps& system, const CodePage& codePage)
    : frontEnd_(frontEnd), system_(system), codePage_(codePage) {}

void CompanionUnpacker::Prepare() { programFolder_ = FolderPart(frontEnd_.ExecutablePath(), codePage_); }

// The copies are not checked, as ever: an older copy left in the save's
// folder serves, and a missing script shows when it cannot be started.
void CompanionUnpacker::Unpack(const std::string& saveFolder) {
    const std::string gzip = saveFolder + kGzipWorkName;
    const std::string script = saveFolder + kScriptWorkName;
    system_.CopyReplacing(programFolder_ + kGzipCompanionName, gzip);
    system_.CopyReplacing(programFolder_ + kScriptCompanionName, script);
    // Companions unpacked from a downloaded zip carry its mark, and so do
    // their copies. The script's start does not depend on it; the copies are
    // only made to look like what they are, files of this computer. A mark
    // that stays does no harm here, so the results are not checked.
    system_.RemoveDownloadMark(gzip);
    system_.RemoveDownloadMark(script);

    const FileOpResult started = system_.RunScript(script, saveFolder);
    if (!started.Succeeded()) {
        throw CaptureError("Cannot start the unpack script " + Quoted(script) + ". " +
                           TrimSystemText(started.systemText) + StaysIn(saveFolder));
    }
    WaitForScript(saveFolder);
}

// Each pass tests first, then lets events run and sleeps until the next event
// or a short while, so the window stays responsive and the processor idle.
// A script that has ended without deleting itself (its delete failed, or it
// was ended from outside) has done all it will do: the wait ends then too,
// and the scan finds "temp.gm" complete or not at all, since the script makes
// it in one rename.
void CompanionUnpacker::WaitForScript(const std::string& saveFolder) {
    const std::string script = saveFolder + kScriptWorkName;
    const auto deadline = system_.MonotonicMs() + CaptureLimits::kScriptMs;
    while (system_.FileExists(script)) {
        if (system_.ScriptHasEnded()) {
            // The next capture copies it anew in any case.
            system_.RemoveFile(script);
            return;
        }
        if (system_.MonotonicMs() >= deadline) {
            throw CaptureError("The unpack script " + Quoted(script) + " did not end within " +
                               Seconds(CaptureLimits::kScriptMs) + StaysIn(saveFolder));
        }
        frontEnd_.ProcessPendingEvents();
        frontEnd_.WaitForEvents(CaptureLimits::kWaitSliceMs);
    }
}

std::string CompanionUnpacker::StaysIn(const std::string& saveFolder) {
    const std::string packed = saveFolder + kPackedWorkName;
    return system_.FileExists(packed) ? ". The save stays in " + Quoted(packed) + "." : std::string();
}

}  // namespace morvasket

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

void CompanionUnpacker::Unpack(const std::string& saveFolder) {
    system_.CopyReplacing(programFolder_ + kGzipCompanionName, saveFolder + kGzipWorkName);
    system_.CopyReplacing(programFolder_ + kScriptCompanionName, saveFolder + kScriptWorkName);
    // By its full path, so no search can find another "unpack.bat".
    system_.RunScript(saveFolder + kScriptWorkName, saveFolder);
    WaitForScript(saveFolder);
}

// Each pass tests first, then lets events run and sleeps until the next event
// or a short while, so the window stays responsive and the processor idle.
void CompanionUnpacker::WaitForScript(const std::string& saveFolder) {
    const std::string script = saveFolder + kScriptWorkName;
    const auto deadline = system_.MonotonicMs() + CaptureLimits::kScriptMs;
    while (system_.FileExists(script)) {
        if (system_.MonotonicMs() >= deadline) {
            const std::string packed = saveFolder + kPackedWorkName;
            std::string message = "The unpack script " + Quoted(script) + " did not end within " +
                                  Seconds(CaptureLimits::kScriptMs);
            if (system_.FileExists(packed)) {
                message += ". The save stays in " + Quoted(packed) + ".";
            }
            throw CaptureError(message);
        }
        frontEnd_.ProcessPendingEvents();
        frontEnd_.WaitForEvents(CaptureLimits::kWaitSliceMs);
    }
}

}  // namespace morvasket

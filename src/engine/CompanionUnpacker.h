// The unpack by the companions: "asc2exe.tmp" and "asc2bat.tmp" beside the
// program are copied into the save's folder as "gzip.exe" and "unpack.bat",
// the script is started hidden there, and the unpack has ended once
// "unpack.bat" is gone or the script is known to have ended. A script past
// its time bound is ended; its exit status tells why no "temp.gm" came.
#pragma once

#include <string>

#include "engine/SaveUnpacker.h"
#include "platform/CaptureFrontEnd.h"
#include "platform/CodePage.h"
#include "texts/TextId.h"

namespace morvasket {

class SystemOps;

class CompanionUnpacker final : public SaveUnpacker {
public:
    CompanionUnpacker(CaptureFrontEnd& frontEnd, SystemOps& system, const CodePage& codePage);

    // "asc2exe.tmp" and "asc2bat.tmp" beside the program.
    std::vector<std::string> NeededFiles() override;
    // cmd.exe runs no script in a network folder.
    bool WorksIn(const std::string& saveFolder) override;

    // Works out the program's folder, where the companions lie.
    void Prepare() override;
    void Unpack(const std::string& saveFolder) override;

    // Where the script runs for `saveFolder`, once the companions and the
    // moved save have been put there: the folder itself, or its twin in the
    // virtual store when this process is virtualized and the twin holds all
    // three. cmd.exe is never virtualized and sees only the twin's files.
    std::string ScriptFolder(const std::string& saveFolder);

private:
    // The script's own sign of its end is that "unpack.bat" is gone.
    void WaitForScript(const std::string& scriptFolder);

    // Raises the capture's error for an unpack that failed, by the script's
    // exit status (GzipLimits.h): the companion's cause, or the script's
    // own, and that the save stays in "temp.gz".
    void RaiseScriptFailure(const std::string& folder);

    // The message `bare` of the script and the cause, or `saveStays`, which
    // also says where the save stays, when "<folder>temp.gz" is there.
    std::string SaveStaysMessage(TextId bare, TextId saveStays, const std::string& folder, const std::string& script,
                                 const std::string& cause);

    CaptureFrontEnd& frontEnd_;
    SystemOps& system_;
    const CodePage& codePage_;
    std::string programFolder_;
};

}  // namespace morvasket

// The unpack by the companions: "asc2exe.tmp" and "asc2bat.tmp" beside the
// program are copied into the save's folder as "gzip.exe" and "unpack.bat",
// the script is started hidden there, and the unpack has ended once
// "unpack.bat" is gone or the script is known to have ended.
#pragma once

#include <string>

#include "engine/SaveUnpacker.h"
#include "platform/CaptureFrontEnd.h"
#include "platform/CodePage.h"

namespace morvasket {

class SystemOps;

class CompanionUnpacker final : public SaveUnpacker {
public:
    CompanionUnpacker(CaptureFrontEnd& frontEnd, SystemOps& system, const CodePage& codePage);

    // Works out the program's folder, where the companions lie.
    void Prepare() override;
    void Unpack(const std::string& saveFolder) override;

private:
    // The script's own sign of its end is that "unpack.bat" is gone.
    void WaitForScript(const std::string& saveFolder);

    // ". The save stays in "<folder>temp.gz"." for an error message, when it does.
    std::string StaysIn(const std::string& saveFolder);

    CaptureFrontEnd& frontEnd_;
    SystemOps& system_;
    const CodePage& codePage_;
    std::string programFolder_;
};

}  // namespace morvasket

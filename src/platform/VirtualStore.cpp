// The virtual store's twin of a folder.
#include "platform/VirtualStore.h"

namespace morvasket {

std::string VirtualStoreTwin(const std::string& folder, const std::string& virtualStoreFolder) {
    if (virtualStoreFolder.empty() || folder.size() < 3) {
        return {};
    }
    // The length check above keeps the reads of characters 0 to 2 in range.
    const char drive = folder[0];
    const bool isDriveLetter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    if (!isDriveLetter || folder[1] != ':' || folder[2] != '\\') {
        return {};
    }
    // Three characters go, so "C:\Games\" adds "Games\"; a bare "C:\" gives the store folder
    // itself.
    return virtualStoreFolder + folder.substr(3);
}

// The system is asked for its store folder only when the process is virtualized.
std::string TwinOfThisProcess(const std::string& folder, SystemOps& system) {
    return system.ProcessIsVirtualized() ? VirtualStoreTwin(folder, system.VirtualStoreFolder()) : std::string();
}

}  // namespace morvasket
